#include "addlist/add_text_stream.h"

#include <cstring>

namespace {

constexpr size_t kRawBlockBytes = size_t{64} * 1024;

// Drops every CR that is directly followed by LF in bytes[0, length) and
// returns the new length. A CR in the last byte is kept: the caller knows
// whether a LF may still follow it.
size_t dropCarriageReturnsBeforeLineFeeds(char* bytes, size_t length) {
  char* out = static_cast<char*>(std::memchr(bytes, '\r', length));
  if (!out) return length;
  const char* in = out;
  const char* const stop = bytes + length;
  while (in < stop) {
    const char* cr =
        static_cast<const char*>(std::memchr(in, '\r', static_cast<size_t>(stop - in)));
    const char* segmentEnd = cr ? cr : stop;
    const size_t segment = static_cast<size_t>(segmentEnd - in);
    std::memmove(out, in, segment);
    out += segment;
    in = segmentEnd;
    if (!cr) break;
    if (cr + 1 < stop && cr[1] == '\n') {
      in = cr + 1;  // the LF is copied with the next segment
    } else {
      *out++ = '\r';
      in = cr + 1;
    }
  }
  return static_cast<size_t>(out - bytes);
}

// Reads one raw block behind the bytes not yet handed out and translates it.
void refill(AddTextStream* s) {
  const size_t pending = s->end - s->begin;
  if (s->begin > 0 && pending > 0) std::memmove(s->data.data(), s->data.data() + s->begin, pending);
  s->begin = 0;
  s->end = pending;
  size_t start = pending;
  if (s->heldCarriageReturn) {
    s->data[start++] = '\r';
    s->heldCarriageReturn = false;
  }
  const size_t got = std::fread(s->data.data() + start, 1, kRawBlockBytes, s->file);
  if (got < kRawBlockBytes) {
    s->finished = true;
    s->readError = std::ferror(s->file) != 0;
  }
  size_t length = start + got - pending;  // raw bytes to translate, held CR included
  char* raw = s->data.data() + pending;
  if (const void* eof = std::memchr(raw, 0x1A, length)) {
    length = static_cast<size_t>(static_cast<const char*>(eof) - raw);
    s->finished = true;
  }
  if (!s->finished && length > 0 && raw[length - 1] == '\r') {
    // A LF may start the next block; decide then.
    --length;
    s->heldCarriageReturn = true;
  }
  s->end = pending + dropCarriageReturnsBeforeLineFeeds(raw, length);
}

}  // namespace

void openAddTextStream(AddTextStream* stream, FILE* file) {
  *stream = AddTextStream();
  stream->file = file;
  // Room for a partial piece carried over, a held CR and one raw block.
  stream->data.resize(kAddPieceBytes + 1 + kRawBlockBytes);
}

bool nextAddPiece(AddTextStream* s, const char** piece, size_t* length) {
  while (s->end - s->begin < kAddPieceBytes && !s->finished) refill(s);
  const size_t available = s->end - s->begin;
  if (available == 0) return false;
  const char* start = s->data.data() + s->begin;
  const size_t limit = available < kAddPieceBytes ? available : kAddPieceBytes;
  const void* lineFeed = std::memchr(start, '\n', limit);
  const size_t taken =
      lineFeed ? static_cast<size_t>(static_cast<const char*>(lineFeed) - start) + 1 : limit;
  *piece = start;
  *length = taken;
  s->begin += taken;
  return true;
}
