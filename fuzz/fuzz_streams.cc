#include "fuzz_streams.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

ssize_t readSource(void* cookie, char* buffer, size_t size) {
  auto* source = static_cast<ByteSource*>(cookie);
  // Tested before failAt, so a failAt at or past the end gives a plain end of file and no error.
  if (source->position >= source->size) return 0;
  if (source->position >= source->failAt) {
    errno = EIO;
    return -1;
  }
  size_t count = std::min(size, source->size - source->position);
  count = std::min(count, source->maxRead);
  // Stops short at failAt so the bytes before it still arrive: with size 50 and failAt 10, a first
  // read gives at most 10 bytes and the read at position 10 fails with EIO.
  if (source->failAt > source->position) count = std::min(count, source->failAt - source->position);
  std::memcpy(buffer, source->bytes + source->position, count);
  source->position += count;
  return static_cast<ssize_t>(count);
}

int seekSource(void* cookie, off64_t* offset, int whence) {
  auto* source = static_cast<ByteSource*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(source->position);
  if (whence == SEEK_END) {
    base = static_cast<off64_t>(source->announced != SIZE_MAX ? source->announced : source->size);
  }
  const off64_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  source->position = static_cast<size_t>(target);
  *offset = target;
  return 0;
}

int closeSource(void*) { return 0; }

}  // namespace

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

FILE* openMemoryForReading(const uint8_t* bytes, size_t size) {
  // fmemopen wants a writable pointer even for "r"; it never writes through
  // it in that mode. An empty input may come with a null pointer.
  static char emptyBuffer[1];
  void* buffer = size ? const_cast<uint8_t*>(bytes) : static_cast<void*>(emptyBuffer);
  FILE* stream = fmemopen(buffer, size, "r");
  require(stream != nullptr, "fmemopen failed");
  return stream;
}

FILE* openByteSource(ByteSource* source, bool seekable) {
  cookie_io_functions_t functions = {};
  functions.read = readSource;
  functions.seek = seekable ? seekSource : nullptr;
  functions.close = closeSource;
  FILE* stream = fopencookie(source, "r", functions);
  require(stream != nullptr, "fopencookie failed");
  return stream;
}

size_t offsetFromBytes(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
  return static_cast<size_t>(hash % size);
}
