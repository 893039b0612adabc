#include "table_cell.h"

#include <vector>

#include "table_chars.h"

namespace {

int digitOf(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 0xFF10 && c <= 0xFF19) return static_cast<int>(c - 0xFF10);
  return -1;
}

bool isDigit(char32_t c) { return digitOf(c) >= 0; }

int signOf(char32_t c) {
  if (c == '+') return 1;
  if (c == '-' || c == 0x2212 || c == 0xFF0D) return -1;
  return 0;
}

// Dashes, hyphens and the long vowel mark, typed or pasted for a minus, and
// the other plus signs: a reader may take them for a sign, so they are named.
bool isOtherSign(char32_t c) {
  return (c >= 0x2010 && c <= 0x2015) || c == 0x00AD || c == 0x02D7 || c == 0x207A || c == 0x207B ||
         c == 0x208A || c == 0x208B || c == 0x2795 || c == 0x2796 || c == 0xFE62 || c == 0xFE63 ||
         c == 0xFF0B || c == 0x30FC;
}

// What a word, a header or a title begins with: letters of any script, kana
// and kanji, and the brackets and marks a title opens with ("[Add]", "#").
bool startsWord(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  switch (c) {
    case '[':
    case '(':
    case '{':
    case '<':
    case '#':
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0xFF03:
    case 0xFF08:
    case 0xFF3B:
    case kOtherShiftJisChar:
      return true;
    default:
      break;
  }
  return (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) || (c >= 0x0370 && c <= 0x052F) ||
         (c >= 0x3040 && c <= 0x30FF && c != 0x30FC) || (c >= 0x3400 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||
         (c >= 0xFF66 && c <= 0xFF9F);
}

// The cell's characters without the zero-width ones and the white space
// around them.
std::vector<TableChar> visibleChars(const std::string& bytes, bool shiftJis) {
  std::vector<TableChar> chars;
  for (size_t at = 0; at < bytes.size();) {
    const TableChar c = tableCharAt(bytes, at, shiftJis);
    if (!isZeroWidthChar(c.code)) chars.push_back(c);
    at += c.length;
  }
  size_t first = 0;
  while (first < chars.size() && isTableSpace(chars[first].code)) ++first;
  size_t last = chars.size();
  while (last > first && isTableSpace(chars[last - 1].code)) --last;
  return std::vector<TableChar>(chars.begin() + first, chars.begin() + last);
}

CellReading notInteger(CellFault fault, char32_t character = 0, size_t at = 0, size_t length = 0) {
  CellReading reading;
  reading.kind = CellKind::kNotInteger;
  reading.fault = fault;
  reading.character = character;
  reading.at = at;
  reading.length = length;
  return reading;
}

// The bytes from chars[from] up to chars[to], exclusive (to may be the end).
CellReading notIntegerAt(CellFault fault, const std::vector<TableChar>& chars, size_t from,
                         size_t to) {
  const size_t end = to < chars.size() ? chars[to].at : chars.back().at + chars.back().length;
  return notInteger(fault, chars[from].code, chars[from].at, end - chars[from].at);
}

// Whether the next character after white space from i on is a digit.
bool digitAfterSpaces(const std::vector<TableChar>& chars, size_t i) {
  while (i < chars.size() && isTableSpace(chars[i].code)) ++i;
  return i < chars.size() && isDigit(chars[i].code);
}

// Groups of digits split by commas: the first 1 to 3 digits, not led by a
// zero, every later one exactly 3, as a spreadsheet formats a number.
bool groupsInThrees(const std::vector<size_t>& groups, bool leadingZero) {
  if (groups.front() < 1 || groups.front() > 3 || leadingZero) return false;
  for (size_t k = 1; k < groups.size(); ++k) {
    if (groups[k] != 3) return false;
  }
  return true;
}

}  // namespace

std::string trimmedCell(const std::string& bytes, bool shiftJis) {
  std::string out;
  for (const TableChar& c : visibleChars(bytes, shiftJis)) out.append(bytes, c.at, c.length);
  return out;
}

CellReading readCell(const CellText& cell, bool groupingAllowed) {
  const std::vector<TableChar> chars = visibleChars(cell.bytes, cell.shiftJis);
  CellReading reading;
  if (chars.empty()) return reading;
  size_t firstDigit = 0;
  while (firstDigit < chars.size() && !isDigit(chars[firstDigit].code)) ++firstDigit;
  reading.kind = CellKind::kText;
  if (firstDigit == chars.size() || startsWord(chars[0].code)) return reading;
  // From here on it reads as a number to a person, so it is one or refused.
  if (cell.strayQuote) return notInteger(CellFault::kStrayQuote);
  size_t i = 0;
  const int sign = signOf(chars[0].code);
  if (sign != 0) {
    ++i;
    if (isTableSpace(chars[i].code) && digitAfterSpaces(chars, i)) {
      return notIntegerAt(CellFault::kSpaceInside, chars, i, i + 1);
    }
  } else if (isOtherSign(chars[0].code)) {
    return notIntegerAt(CellFault::kOtherSign, chars, 0, 1);
  } else if (chars[0].code == '.' && firstDigit == 1) {
    return notIntegerAt(CellFault::kFraction, chars, 0, chars.size());
  }
  if (i != firstDigit) return notIntegerAt(CellFault::kTextBefore, chars, 0, firstDigit);
  std::string digits;
  std::vector<size_t> groups{0};
  for (; i < chars.size(); ++i) {
    if (isDigit(chars[i].code)) {
      digits += static_cast<char>('0' + digitOf(chars[i].code));
      ++groups.back();
    } else if (chars[i].code == ',' && i + 1 < chars.size() && isDigit(chars[i + 1].code)) {
      groups.push_back(0);
    } else {
      break;
    }
  }
  if (groups.size() > 1 && !groupingAllowed) {
    return notInteger(CellFault::kCommaNotGrouping);
  }
  if (groups.size() > 1 && !groupsInThrees(groups, digits[0] == '0')) {
    return notInteger(CellFault::kBadGrouping);
  }
  if (i + 1 < chars.size() && chars[i].code == '.' && isDigit(chars[i + 1].code)) {
    size_t end = i + 1;
    bool zeros = true;
    for (; end < chars.size() && isDigit(chars[end].code); ++end) {
      zeros = zeros && digitOf(chars[end].code) == 0;
    }
    if (!zeros) return notIntegerAt(CellFault::kFraction, chars, i, end);
    i = end;
  }
  if (i < chars.size()) {
    if (isTableSpace(chars[i].code) && digitAfterSpaces(chars, i)) {
      return notIntegerAt(CellFault::kSpaceInside, chars, i, i + 1);
    }
    return notIntegerAt(CellFault::kTextAfter, chars, i, chars.size());
  }
  // Leading zeros are no part of the value; more than 10 digits never fit.
  const size_t significant = digits.find_first_not_of('0');
  const std::string value = significant == std::string::npos ? "0" : digits.substr(significant);
  const int64_t limit = sign < 0 ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (char d : value) {
    magnitude = magnitude * 10 + (d - '0');
    if (magnitude > limit) return notInteger(CellFault::kOutOfRange);
  }
  reading.kind = CellKind::kInteger;
  reading.value = static_cast<int32_t>(sign < 0 ? -magnitude : magnitude);
  return reading;
}
