#include <iconv.h>

#include "cp932.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opened once: a long list shows many characters, and opening is the cost.
iconv_t cp932Converter() {
  static const iconv_t converter = iconv_open("UTF-8", "CP932");
  return converter;
}

}  // namespace

bool appendCp932CharAsUtf8(const char* bytes, size_t length, std::string* utf8) {
  const iconv_t converter = cp932Converter();
  if (converter == kNoConverter || length == 0 || length > 2) return false;
  char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
  char* inAt = in;
  size_t inLeft = length;
  char out[8];
  char* outAt = out;
  size_t outLeft = sizeof out;
  const bool converted =
      iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // no state carried to the next call
  if (converted) utf8->append(out, static_cast<size_t>(outAt - out));
  return converted;
}
