// Reads Add.txt as a text stream, the same on every C runtime: the file is
// read in large binary blocks, a carriage return directly before a line feed
// is dropped, and a byte 0x1A ends the input. Lines come out as pieces of at
// most kAddPieceBytes bytes, each ending at its line feed if it has one. A
// stream whose size was known when it was opened must end exactly there.
#ifndef FERNHOLT_ADDLIST_ADD_TEXT_STREAM_H_
#define FERNHOLT_ADDLIST_ADD_TEXT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// One read takes at most 255 bytes of a line, its line feed included, so that
// the piece and a NUL fit the 256-byte line buffer.
constexpr size_t kAddLineBufferBytes = 256;
constexpr size_t kAddPieceBytes = kAddLineBufferBytes - 1;

// Readable bytes that follow every piece in the stream's buffer, so that the
// hot loops may read whole words past a piece's end.
constexpr size_t kAddPieceSlackBytes = 16;

// The bytes a stream holds from where it stands, taken as it is opened; a
// file system may announce more than it then serves (a file cut while it is
// read, a network folder that drops), or the file may grow.
// kUnknownStreamSize where the stream cannot tell (a pipe).
constexpr uint64_t kUnknownStreamSize = UINT64_MAX;
uint64_t streamSizeAtOpen(FILE* file);

struct AddTextStream {
  FILE* file = nullptr;
  std::vector<char> data;  // raw bytes; [begin, end) not yet handed out
  size_t begin = 0;
  size_t end = 0;
  uint64_t sizeAtOpen = kUnknownStreamSize;
  uint64_t bytesRead = 0;                       // raw, from the stream, 0x1A and past it included
  bool finished = false;                        // end of file, read error or 0x1A seen
  uint64_t eofMarkOffset = kUnknownStreamSize;  // raw offset of the 0x1A that ended the input
  // A read error, or an input that ended before its size at open or ran
  // past it: either way not the whole of what was opened.
  bool readError = false;
};

// Starts reading an open stream; the caller keeps ownership of the FILE.
// sizeAtOpen, where known, is where the input must end (streamSizeAtOpen).
void openAddTextStream(AddTextStream* stream, FILE* file, uint64_t sizeAtOpen = kUnknownStreamSize);

// The next piece of a line, without a terminating NUL, followed by
// kAddPieceSlackBytes readable bytes of no meaning. False at the end of the
// input. The bytes stay valid until the next call.
bool nextAddPiece(AddTextStream* stream, const char** piece, size_t* length);

// For a reader that finds its own line ends: the raw bytes not yet handed
// out, at least kAddRawWindowBytes of them unless the input ends sooner, cut
// at a 0x1A and followed by kAddPieceSlackBytes readable bytes. 0 at the end.
// A piece starts at bytes[0]; takeAddRawBytes(n) then hands out one that
// ends at a LF, or a CR LF, at raw offset n - 1.
constexpr size_t kAddRawWindowBytes = kAddPieceBytes + 1;  // a piece and a dropped CR
size_t peekAddRawBytes(AddTextStream* stream, const char** bytes);
inline void takeAddRawBytes(AddTextStream* stream, size_t count) { stream->begin += count; }

#endif  // FERNHOLT_ADDLIST_ADD_TEXT_STREAM_H_
