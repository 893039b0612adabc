// Streams over a fuzzer's input bytes, and the check that stops a run. The
// readers under test take a FILE*, and they take other branches when the
// stream cannot seek or reports an error, so the harnesses need all three.
#ifndef FERNHOLT_FUZZ_FUZZ_STREAMS_H_
#define FERNHOLT_FUZZ_FUZZ_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Prints what broke and aborts, so that libFuzzer saves the input.
void require(bool holds, const char* what);

// A seekable read-only stream over bytes[0, size); the bytes must outlive
// it. Works for size 0 too.
FILE* openMemoryForReading(const uint8_t* bytes, size_t size);

// What a custom stream serves: the bytes, at most maxRead of them per read,
// and a read error for every read at or after failAt (none when failAt is
// size or more). A seek to the end finds announced, where it is set, as a
// file system may announce a size it does not serve.
struct ByteSource {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t position = 0;
  size_t maxRead = SIZE_MAX;
  size_t failAt = SIZE_MAX;
  size_t announced = SIZE_MAX;
};

// A read-only stream over the source, which must outlive it. Without seek,
// ftell and fseek fail, as on a pipe.
FILE* openByteSource(ByteSource* source, bool seekable);

// An offset in [0, size) that depends on every byte, so that mutations move
// it around; 0 for an empty input.
size_t offsetFromBytes(const uint8_t* bytes, size_t size);

#endif  // FERNHOLT_FUZZ_FUZZ_STREAMS_H_
