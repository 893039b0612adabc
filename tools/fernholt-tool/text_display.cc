/*
 * Turns raw bytes into text for messages, and checks bytes for plain ASCII or valid UTF-8.
 * displayCp932 walks its input once: each step appends a character or an escape and moves on by
 * one or two bytes, so broken input cannot stall it.
 */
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

}  // namespace

std::string displayCp932(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // Doubled so that a backslash in the data cannot pass for the start of an escape.
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (isPrintableAscii(b)) {
      out += static_cast<char>(b);
      ++i;
    } else if (isHalfWidthKatakana(b) && appendCp932CharAsUtf8(&bytes[i], 1, &out)) {
      ++i;
    } else if (sjisCharLength(b) == 2 && i + 1 < bytes.size() &&
               appendCp932CharAsUtf8(&bytes[i], 2, &out)) {
      // Both bytes go together, so the 0x5C in 95 5C is never tested as a backslash.
      i += 2;
    } else {
      // Only this byte is escaped; the next one is looked at afresh, as it may be a character of
      // its own.
      appendEscape(b, &out);
      ++i;
    }
  }
  return out;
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

std::string entryCount(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

bool isValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    size_t more = 0;
    // These bounds narrow the first continuation byte only; later ones may be 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b < 0x80) {
      more = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      // E0 before a byte below A0 would be overlong, and ED before one above 9F a surrogate.
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      // F0 90 starts at U+10000, and F4 8F ends at U+10FFFF.
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A cut character fails here, before the loop reads past the end: E3 82 alone has i + more = 2
    // and size 2.
    if (more > 0 && i + more >= bytes.size()) return false;
    for (size_t k = 1; k <= more; ++k) {
      const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}
