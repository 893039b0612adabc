#include "addlist/add_text_stream.h"

#include <cstring>

#include "addlist/byte_blocks.h"
#include "savefile/stream_size.h"

namespace {

constexpr size_t kRawBlockBytes = size_t{64} * 1024;

// Reads one raw block behind the bytes not yet handed out.
void refill(AddTextStream* s) {
  const size_t pending = s->end - s->begin;
  if (s->begin > 0 && pending > 0) std::memmove(s->data.data(), s->data.data() + s->begin, pending);
  s->begin = 0;
  char* raw = s->data.data() + pending;
  size_t got = std::fread(raw, 1, kRawBlockBytes, s->file);
  const uint64_t before = s->bytesRead;
  s->bytesRead += got;
  if (got < kRawBlockBytes) {
    s->finished = true;
    s->readError = std::ferror(s->file) != 0;
  }
  // The bytes the reading rests on: up to and including a 0x1A, after which
  // nothing is read, or all of them. They must lie within the size at open,
  // and an end of file must come exactly there.
  uint64_t rested = s->bytesRead;
  if (const void* eof = std::memchr(raw, 0x1A, got)) {
    got = static_cast<size_t>(static_cast<const char*>(eof) - raw);
    s->finished = true;
    s->eofMarkOffset = before + got;
    rested = before + got + 1;
  } else if (s->finished && s->sizeAtOpen != kUnknownStreamSize && rested != s->sizeAtOpen) {
    s->readError = true;
  }
  if (rested > s->sizeAtOpen) {
    s->finished = true;
    s->readError = true;
  }
  s->end = pending + got;
}

// The first LF in start[0, window), or null. Most lines are short, so the
// first 16 bytes are looked at as one block before memchr is asked.
char* findLineFeed(char* start, size_t window) {
  const unsigned lineFeeds = bitMask16(bytesEqual16(loadBlock16(start), '\n'));
  if (lineFeeds != 0) {
    const size_t offset = lowestSetBit(lineFeeds);
    return offset < window ? start + offset : nullptr;
  }
  if (window <= 16) return nullptr;
  return static_cast<char*>(std::memchr(start + 16, '\n', window - 16));
}

}  // namespace

uint64_t streamSizeAtOpen(FILE* file) {
  uint64_t left = 0;
  return streamBytesLeft(file, &left) ? left : kUnknownStreamSize;
}

void openAddTextStream(AddTextStream* stream, FILE* file, uint64_t sizeAtOpen) {
  *stream = AddTextStream();
  stream->file = file;
  stream->sizeAtOpen = sizeAtOpen;
  // Room for a partial window carried over, one raw block and the slack.
  stream->data.resize(kAddRawWindowBytes + kRawBlockBytes + kAddPieceSlackBytes);
}

// The line ends are translated piece by piece rather than block by block: a
// CR can only be dropped directly before the LF that ends a piece, so one
// search for that LF finds both, and no pass over the block moves bytes.
size_t peekAddRawBytes(AddTextStream* s, const char** bytes) {
  while (s->end - s->begin < kAddRawWindowBytes && !s->finished) refill(s);
  *bytes = s->data.data() + s->begin;
  return s->end - s->begin;
}

bool nextAddPiece(AddTextStream* s, const char** piece, size_t* length) {
  const char* raw = nullptr;
  const size_t available = peekAddRawBytes(s, &raw);
  if (available == 0) return false;
  char* start = s->data.data() + s->begin;
  const size_t window = available < kAddRawWindowBytes ? available : kAddRawWindowBytes;
  char* lineFeed = findLineFeed(start, window);
  size_t taken = available < kAddPieceBytes ? available : kAddPieceBytes;
  size_t consumed = taken;
  if (lineFeed) {
    const size_t rawLength = static_cast<size_t>(lineFeed - start) + 1;
    if (lineFeed > start && lineFeed[-1] == '\r') {
      // CR LF: the LF takes the CR's place, and the piece still fits.
      lineFeed[-1] = '\n';
      taken = rawLength - 1;
      consumed = rawLength;
    } else if (rawLength <= kAddPieceBytes) {
      taken = consumed = rawLength;
    }
  }
  *piece = start;
  *length = taken;
  s->begin += consumed;
  return true;
}
