// The "%d" conversion of an Add list line, with its wrapping made explicit:
// leading white space (space, 0x09..0x0D) is skipped, an optional sign and
// decimal digits are taken, and the first other byte ends the number. Digits
// beyond 32 bits wrap modulo 2^32 before the sign is applied.
#ifndef FERNHOLT_ADDLIST_DECIMAL_CONVERSION_H_
#define FERNHOLT_ADDLIST_DECIMAL_CONVERSION_H_

#include <cstddef>
#include <cstdint>

// The white space that the conversion skips before a number.
inline bool isDecimalSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Converts the start of bytes[0, length). Returns false when no digit follows
// the white space and sign.
bool convertDecimal(const char* bytes, size_t length, int32_t* value);

// Bytes past length that the word-wide conversions may read; their values do
// not change the result.
constexpr size_t kDecimalReadAheadBytes = 16;

// convertDecimal for bytes followed by kDecimalReadAheadBytes readable bytes.
bool convertDecimalInBuffer(const char* bytes, size_t length, int32_t* value);

#endif  // FERNHOLT_ADDLIST_DECIMAL_CONVERSION_H_
