#include "table_chars.h"

namespace {

unsigned char byteAt(const std::string& text, size_t i) {
  return static_cast<unsigned char>(text[i]);
}

TableChar utf8CharAt(const std::string& text, size_t at) {
  const unsigned char b = byteAt(text, at);
  TableChar c{kInvalidByte, at, 1};
  if (b < 0x80) return TableChar{b, at, 1};
  size_t more = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1, code = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2, code = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3, code = b & 0x07, least = 0x10000;
  } else {
    return c;
  }
  if (at + more >= text.size()) return c;
  for (size_t k = 1; k <= more; ++k) {
    const unsigned char next = byteAt(text, at + k);
    if ((next & 0xC0) != 0x80) return c;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return c;
  return TableChar{code, at, more + 1};
}

bool isShiftJisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isShiftJisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The pairs that matter to a number or to telling a header from one: the
// full-width digits, signs, point, comma and spaces, and the brackets a title
// opens with. 0x817C is U+FF0D in code page 932 (U+2212 in JIS X 0208); both
// are a minus.
char32_t shiftJisPairCode(unsigned char lead, unsigned char trail) {
  if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return 0xFF10 + (trail - 0x4F);
  if (lead == 0x82 && trail >= 0x60 && trail <= 0x79) return 0xFF21 + (trail - 0x60);  // Ａ..Ｚ
  if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A) return 0xFF41 + (trail - 0x81);  // ａ..ｚ
  if (lead != 0x81) return kOtherShiftJisChar;
  switch (trail) {
    case 0x40:
      return 0x3000;  // ideographic space
    case 0x43:
      return 0xFF0C;  // ，
    case 0x44:
      return 0xFF0E;  // ．
    case 0x5B:
      return 0x30FC;  // ー, typed for a minus
    case 0x5C:
      return 0x2015;  // ―
    case 0x5D:
      return 0x2010;  // ‐
    case 0x65:
      return 0x2018;  // ‘
    case 0x66:
      return 0x2019;  // ’
    case 0x67:
      return 0x201C;  // “
    case 0x68:
      return 0x201D;  // ”
    case 0x69:
      return 0xFF08;  // （
    case 0x6D:
      return 0xFF3B;  // ［
    case 0x75:
      return 0x300C;  // 「
    case 0x77:
      return 0x300E;  // 『
    case 0x79:
      return 0x3010;  // 【
    case 0x7B:
      return 0xFF0B;  // ＋
    case 0x7C:
      return 0xFF0D;  // －
    case 0x94:
      return 0xFF03;  // ＃
    default:
      return kOtherShiftJisChar;
  }
}

TableChar shiftJisCharAt(const std::string& text, size_t at) {
  const unsigned char b = byteAt(text, at);
  if (b < 0x80) return TableChar{b, at, 1};
  if (b >= 0xA1 && b <= 0xDF) return TableChar{0xFF61 + (b - 0xA1u), at, 1};  // half-width kana
  if (isShiftJisLead(b) && at + 1 < text.size() && isShiftJisTrail(byteAt(text, at + 1))) {
    return TableChar{shiftJisPairCode(b, byteAt(text, at + 1)), at, 2};
  }
  return TableChar{kInvalidByte, at, 1};
}

}  // namespace

bool isTableSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool isZeroWidthChar(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

TableChar tableCharAt(const std::string& text, size_t at, bool shiftJis) {
  return shiftJis ? shiftJisCharAt(text, at) : utf8CharAt(text, at);
}

size_t firstInvalidByte(const std::string& text, bool shiftJis) {
  for (size_t at = 0; at < text.size();) {
    const TableChar c = tableCharAt(text, at, shiftJis);
    if (c.code == kInvalidByte) return at;
    at += c.length;
  }
  return text.size();
}
