// Remaining size of a stdio stream, and seeking in it, in 64 bits on every C
// runtime.
#ifndef FERNHOLT_SAVEFILE_STREAM_SIZE_H_
#define FERNHOLT_SAVEFILE_STREAM_SIZE_H_

#include <cstdint>
#include <cstdio>

// Bytes between the current position and the end. False when the stream
// cannot seek (a pipe, a custom stream); the position is then unchanged.
bool streamBytesLeft(FILE* stream, uint64_t* left);

// Moves to offset bytes from the start. False when the stream cannot seek
// there.
bool seekStreamTo(FILE* stream, uint64_t offset);

#endif  // FERNHOLT_SAVEFILE_STREAM_SIZE_H_
