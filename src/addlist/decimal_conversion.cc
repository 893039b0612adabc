/*
 * Gives the same number by two routes: byte by byte, reading nothing past length, or through the
 * word-wide scan, which may read beyond it.
 */
#include "addlist/decimal_conversion.h"

#include <cstring>

#include "addlist/decimal_words.h"

bool convertDecimal(const char* bytes, size_t length, int32_t* value) {
  size_t i = 0;
  while (i < length && isDecimalSpace(bytes[i])) ++i;
  bool negative = false;
  if (i < length && (bytes[i] == '+' || bytes[i] == '-')) {
    negative = bytes[i] == '-';
    ++i;
  }
  const size_t firstDigit = i;
  uint32_t magnitude = 0;  // unsigned, so that wrapping is defined
  while (i < length && bytes[i] >= '0' && bytes[i] <= '9') {
    magnitude = magnitude * 10u + static_cast<uint32_t>(bytes[i] - '0');
    ++i;
  }
  // A sign alone, or no digit at all, leaves *value as it was.
  if (i == firstDigit) return false;
  *value = signedDecimalValue(magnitude, negative);
  return true;
}

bool convertDecimalInBuffer(const char* bytes, size_t length, int32_t* value) {
  size_t i = 0;
  while (i < length && isDecimalSpace(bytes[i])) ++i;
  // All white space leaves a length of zero, for which the scan finds no digits.
  const DecimalScan scan = scanDecimalWords(bytes + i, length - i);
  if (scan.digits == 0) return false;
  *value = scan.value;
  return true;
}
