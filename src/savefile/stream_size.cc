#include "savefile/stream_size.h"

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

uint64_t streamPosition(FILE* stream) {
  const auto position = FERNHOLT_TELL(stream);
  return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool streamBytesLeft(FILE* stream, uint64_t* left) {
  const auto here = FERNHOLT_TELL(stream);
  if (here < 0) return false;
  if (FERNHOLT_SEEK(stream, 0, SEEK_END) != 0) return false;
  const auto end = FERNHOLT_TELL(stream);
  if (FERNHOLT_SEEK(stream, here, SEEK_SET) != 0 || end < here) return false;
  *left = static_cast<uint64_t>(end - here);
  return true;
}
