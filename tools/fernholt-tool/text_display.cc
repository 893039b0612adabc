#include "text_display.h"

#include <cstdio>

#include "cp932.h"
#include "main/sjis.h"

namespace {

bool isPrintableAscii(unsigned char b) { return b >= 0x20 && b < 0x7F; }

bool isHalfWidthKatakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

void appendEscape(unsigned char b, std::string* out) {
  // Room for four characters, such as \x83, and the terminating null.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", b);
  *out += escape;
}

// The code point of the UTF-8 sequence at bytes[i] and its length in bytes;
// false when none starts there (a stray byte, an overlong form, a surrogate,
// a sequence cut short).
bool decodeUtf8At(const std::string& bytes, size_t i, uint32_t* codePoint, size_t* length) {
  const unsigned char b = static_cast<unsigned char>(bytes[i]);
  size_t more = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  uint32_t value = b;
  if (b < 0x80) {
    more = 0;
  } else if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    value = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    value = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    value = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  if (more > bytes.size() - i - 1) return false;
  for (size_t k = 1; k <= more; ++k) {
    const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    value = (value << 6) | (c & 0x3F);
  }
  *codePoint = value;
  *length = more + 1;
  return true;
}

// Characters an editor shows as a blank or as nothing: C1 controls, every
// space but U+0020, format characters (zero-width spaces and joiners, marks
// of direction, the byte order mark), fillers and variation selectors. None
// is white space to the updater, so a publisher must see where they are.
bool showsAsBlank(uint32_t codePoint) {
  static const struct {
    uint32_t first;
    uint32_t last;
  } kBlanks[] = {
      {0x0080, 0x00A0}, {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
      {0x1680, 0x1680}, {0x180E, 0x180E},   {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F},
      {0x3000, 0x3000}, {0x3164, 0x3164},   {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0},
      {0xFFF0, 0xFFFB}, {0xE0000, 0xE0FFF},
  };
  for (const auto& blank : kBlanks) {
    if (codePoint >= blank.first && codePoint <= blank.last) return true;
  }
  return false;
}

// One character, given as UTF-8, as displayText shows it.
void appendShown(const std::string& utf8, std::string* out) {
  uint32_t codePoint = 0;
  size_t length = 0;
  if (decodeUtf8At(utf8, 0, &codePoint, &length) && showsAsBlank(codePoint)) {
    char named[12];
    std::snprintf(named, sizeof named, "<U+%04X>", static_cast<unsigned>(codePoint));
    *out += named;
  } else {
    *out += utf8;
  }
}

// Appends the code page 932 character of length bytes at bytes[i]; false
// when the code page has none.
bool appendCp932At(const std::string& bytes, size_t i, size_t length, bool namesBlanks,
                   std::string* out) {
  if (!namesBlanks) return appendCp932CharAsUtf8(&bytes[i], length, out);
  std::string utf8;
  if (!appendCp932CharAsUtf8(&bytes[i], length, &utf8)) return false;
  appendShown(utf8, out);
  return true;
}

std::string displayCp932Text(const std::string& bytes, bool namesBlanks) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (isPrintableAscii(b)) {
      out += static_cast<char>(b);
      ++i;
    } else if (isHalfWidthKatakana(b) && appendCp932At(bytes, i, 1, namesBlanks, &out)) {
      ++i;
    } else if (sjisCharLength(b) == 2 && i + 1 < bytes.size() &&
               appendCp932At(bytes, i, 2, namesBlanks, &out)) {
      i += 2;
    } else {
      appendEscape(b, &out);
      ++i;
    }
  }
  return out;
}

std::string displayUtf8(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    uint32_t codePoint = 0;
    size_t length = 1;
    if (b == '\\') {
      out += "\\\\";
    } else if (isPrintableAscii(b)) {
      out += static_cast<char>(b);
    } else if (b >= 0x80 && decodeUtf8At(bytes, i, &codePoint, &length)) {
      appendShown(bytes.substr(i, length), &out);
    } else {
      appendEscape(b, &out);
      length = 1;
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string displayCp932(const std::string& bytes) { return displayCp932Text(bytes, false); }

std::string displayText(const std::string& bytes, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? displayUtf8(bytes) : displayCp932Text(bytes, true);
}

bool isPlainAscii(const std::string& bytes) {
  for (char c : bytes) {
    if (!isPrintableAscii(static_cast<unsigned char>(c)) || c == '\\') return false;
  }
  return true;
}

std::string hexOf(const std::string& bytes, const char* separator) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i > 0) out += separator;
    out += digits;
  }
  return out;
}

std::string quotedText(const std::string& text) { return "\"" + displayCp932(text) + "\""; }

std::string quotedText(const std::string& text, TextEncoding encoding) {
  return "\"" + displayText(text, encoding) + "\"";
}

std::string entryCount(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

bool isValidUtf8(const std::string& bytes) {
  uint32_t codePoint = 0;
  size_t length = 0;
  for (size_t i = 0; i < bytes.size(); i += length) {
    if (!decodeUtf8At(bytes, i, &codePoint, &length)) return false;
  }
  return true;
}
