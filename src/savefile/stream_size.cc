#include "savefile/stream_size.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#if defined(_MSC_VER)
#define FERNHOLT_TELL _ftelli64
#define FERNHOLT_SEEK _fseeki64
#elif defined(_WIN32)
#define FERNHOLT_TELL ftello64
#define FERNHOLT_SEEK fseeko64
#else
#define FERNHOLT_TELL ftello
#define FERNHOLT_SEEK fseeko
#endif

#if defined(_WIN32)
#define FERNHOLT_FILENO _fileno
#define FERNHOLT_FSTAT _fstati64
using FileStatus = struct _stati64;
#define FERNHOLT_IS_REGULAR(mode) (((mode)&_S_IFMT) == _S_IFREG)
#else
#define FERNHOLT_FILENO fileno
#define FERNHOLT_FSTAT fstat
using FileStatus = struct stat;
#define FERNHOLT_IS_REGULAR(mode) S_ISREG(mode)
#endif

namespace {

// A regular file's size, from the file system. Seeking to its end instead
// makes the C runtime drop its buffer and fill it again (glibc even reads the
// last block on the way), which a reader of small sections pays each time.
bool regularFileSize(FILE* stream, uint64_t* size) {
  const int descriptor = FERNHOLT_FILENO(stream);
  if (descriptor < 0) return false;  // a memory or custom stream
  FileStatus status;
  if (FERNHOLT_FSTAT(descriptor, &status) != 0) return false;
  if (!FERNHOLT_IS_REGULAR(status.st_mode) || status.st_size < 0) return false;
  *size = static_cast<uint64_t>(status.st_size);
  return true;
}

}  // namespace

bool streamBytesLeft(FILE* stream, uint64_t* left) {
  const auto here = FERNHOLT_TELL(stream);
  if (here < 0) return false;
  uint64_t size = 0;
  if (regularFileSize(stream, &size)) {
    if (size < static_cast<uint64_t>(here)) return false;
    *left = size - static_cast<uint64_t>(here);
    return true;
  }
  if (FERNHOLT_SEEK(stream, 0, SEEK_END) != 0) return false;
  const auto end = FERNHOLT_TELL(stream);
  if (FERNHOLT_SEEK(stream, here, SEEK_SET) != 0 || end < here) return false;
  *left = static_cast<uint64_t>(end - here);
  return true;
}

bool seekStreamTo(FILE* stream, uint64_t offset) {
  return offset <= static_cast<uint64_t>(INT64_MAX) &&
         FERNHOLT_SEEK(stream, static_cast<int64_t>(offset), SEEK_SET) == 0;
}
