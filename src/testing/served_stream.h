// A stream that serves given bytes and then ends or fails, and announces a
// size of its own to a seek to its end, as a file system may announce more
// than it serves (a file cut while it is read, a network folder that drops).
// Made with glibc's fopencookie: the Windows build of the tests has none.
#ifndef FERNHOLT_TESTING_SERVED_STREAM_H_
#define FERNHOLT_TESTING_SERVED_STREAM_H_

#if defined(__GLIBC__)
#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <string>

struct ServedSource {
  std::string bytes;
  bool breaks = false;     // a read error after the last byte, else its end
  int64_t announced = -1;  // the size a seek to the end finds; -1: cannot seek, as a pipe
  size_t at = 0;
};

inline ssize_t readServed(void* cookie, char* out, size_t size) {
  auto* source = static_cast<ServedSource*>(cookie);
  if (source->at >= source->bytes.size()) return source->breaks ? -1 : 0;
  const size_t count = std::min(size, source->bytes.size() - source->at);
  source->bytes.copy(out, count, source->at);
  source->at += count;
  return static_cast<ssize_t>(count);
}

inline int seekServed(void* cookie, off64_t* offset, int whence) {
  auto* source = static_cast<ServedSource*>(cookie);
  if (source->announced < 0) return -1;
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(source->at)
                                            : source->announced;
  if (base + *offset < 0) return -1;
  source->at = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(source->at);
  return 0;
}

// A read-only stream over the source, which must outlive it.
inline FILE* openServedStream(ServedSource* source) {
  return fopencookie(source, "rb", {readServed, nullptr, seekServed, nullptr});
}
#endif  // __GLIBC__

#endif  // FERNHOLT_TESTING_SERVED_STREAM_H_
