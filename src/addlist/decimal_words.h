// The word-wide decimal scan, inline so that a loop over many short lines
// keeps its constants in registers and pays no call per number.
#ifndef FERNHOLT_ADDLIST_DECIMAL_WORDS_H_
#define FERNHOLT_ADDLIST_DECIMAL_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "addlist/byte_words.h"
#include "addlist/decimal_conversion.h"

// A sign and digits taken from bytes[0], with no white space skipped: how
// many digits and, when there were any, their value.
struct DecimalScan {
  size_t digits = 0;
  int32_t value = 0;
};

inline int32_t signedDecimalValue(uint32_t magnitude, bool negative) {
  const uint32_t bits = negative ? 0u - magnitude : magnitude;
  int32_t result;
  std::memcpy(&result, &bits, sizeof result);  // two's complement, no overflow
  return result;
}

inline constexpr uint32_t kPowersOfTen[9] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};

// Each byte of the word at bytes less '0': 0 to 9 where it is a digit.
inline uint64_t digitValues(const char* bytes) { return loadWord(bytes) ^ (kEveryByte * '0'); }

// How many of the word's first bytes are digits, at most limit.
inline size_t leadingDigits(uint64_t values, size_t limit) {
  const size_t count = firstFlaggedByte(~bytesBelow(values, 10) & kHighBits);
  return count < limit ? count : limit;
}

// The value of the first count (0 to 8) bytes of a word of digit values:
// the later bytes are shifted out, with no branch on count.
inline uint32_t valueOfDigits(uint64_t values, size_t count) {
  const size_t shift = 8 * (8 - count);  // 64 for no digit: two steps, never UB
  return valueOfEightDigitValues((values << (shift / 2)) << (shift - shift / 2));
}

// Scans bytes[0, length), which kDecimalReadAheadBytes readable bytes follow,
// taking the digits a word of eight at a time, so that a number of unknown
// length costs no branch per digit.
inline DecimalScan scanDecimalWords(const char* bytes, size_t length) {
  DecimalScan scan;
  const char sign = length > 0 ? bytes[0] : '\0';
  size_t i = static_cast<size_t>((sign == '-') | (sign == '+'));
  // Up to 16 digits, every int32 among them, without a branch on their count.
  const uint64_t first = digitValues(bytes + i);
  const size_t firstCount = leadingDigits(first, length - i);
  const uint64_t second = digitValues(bytes + i + 8);
  // Taken only after eight digits; length - i - 8 may wrap otherwise, unused.
  const size_t secondCount =
      leadingDigits(second, length - i - 8) & (size_t{0} - static_cast<size_t>(firstCount == 8));
  uint32_t magnitude =  // wraps modulo 2^32, as digit by digit
      valueOfDigits(first, firstCount) * kPowersOfTen[secondCount] +
      valueOfDigits(second, secondCount);
  const size_t firstDigit = i;
  i += firstCount + secondCount;
  if (firstCount + secondCount == 16) {
    for (size_t count = 8; count == 8; i += count) {
      const uint64_t word = digitValues(bytes + i);
      count = leadingDigits(word, length - i);
      magnitude = magnitude * kPowersOfTen[count] + valueOfDigits(word, count);
    }
  }
  scan.digits = i - firstDigit;
  scan.value = signedDecimalValue(magnitude, sign == '-');
  return scan;
}

#endif  // FERNHOLT_ADDLIST_DECIMAL_WORDS_H_
