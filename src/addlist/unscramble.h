// The line transform of scrambled Add lists. It undoes itself: applied to a
// plain line it gives the scrambled line, and applied again the plain one.
#ifndef FERNHOLT_ADDLIST_UNSCRAMBLE_H_
#define FERNHOLT_ADDLIST_UNSCRAMBLE_H_

#include <cstddef>
#include <cstdint>

// The key repeats every kScramblePeriod positions of a line:
//   k(i) = 1 + (7 * (i mod 16) + 3) mod 31
// so every key byte lies in 0x01..0x1F. A published list must be made with
// exactly this key; changing it breaks every scrambled Add.txt in the field.
constexpr size_t kScramblePeriod = 16;
uint8_t scrambleKey(size_t position);

// Transforms the NUL-terminated line in place. A byte at or below 0x20, or
// 0x7F, is left alone, and so is a byte whose transform would be one.
void unscrambleLine(char* line);

// The same transform over a counted range, for lines that are not
// NUL-terminated. Positions count from 0 at bytes[0].
void unscrambleBytes(char* bytes, size_t length);

#endif  // FERNHOLT_ADDLIST_UNSCRAMBLE_H_
