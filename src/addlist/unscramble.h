// The line transform of scrambled Add lists. It undoes itself: applied to a
// plain line it gives the scrambled line, and applied again the plain one.
#ifndef FERNHOLT_ADDLIST_UNSCRAMBLE_H_
#define FERNHOLT_ADDLIST_UNSCRAMBLE_H_

#include <cstddef>
#include <cstdint>

#include "addlist/byte_blocks.h"

// The key repeats every kScramblePeriod positions of a line:
//   k(i) = 1 + (7 * (i mod 16) + 3) mod 31
// so every key byte lies in 0x01..0x1F. A published list must be made with
// exactly this key; changing it breaks every scrambled Add.txt in the field.
constexpr size_t kScramblePeriod = 16;

// Transforms the NUL-terminated line in place. A byte at or below 0x20, or
// 0x7F, is left alone, and so is a byte whose transform would be one.
void unscrambleLine(char* line);

// The same transform over a counted range, for lines that are not
// NUL-terminated. Positions count from 0 at bytes[0].
void unscrambleBytes(char* bytes, size_t length);

// The key of every position of a period, at compile time.
constexpr uint8_t scrambleKeyAt(size_t position) {
  return static_cast<uint8_t>(1 + (7 * (position % kScramblePeriod) + 3) % 31);
}

// Bytes past length that unscrambleCopyInBuffer may read from the source and
// overwrite in the destination.
constexpr size_t kUnscrambleSlackBytes = kScramblePeriod;

// Writes the transform of bytes[0, length) to out[0, length), a period of
// 16 bytes at a time with no branch per byte. Both buffers need
// kUnscrambleSlackBytes more bytes; what out holds past length is undefined.
void unscrambleCopyInBuffer(const char* bytes, size_t length, char* out);

// The key of one period as a block of 16 bytes.
inline Block16 scrambleKeyBlock() {
  static_assert(kScramblePeriod == 16, "one period is one 16-byte block");
  static constexpr char kKeyBytes[16] = {
      static_cast<char>(scrambleKeyAt(0)),  static_cast<char>(scrambleKeyAt(1)),
      static_cast<char>(scrambleKeyAt(2)),  static_cast<char>(scrambleKeyAt(3)),
      static_cast<char>(scrambleKeyAt(4)),  static_cast<char>(scrambleKeyAt(5)),
      static_cast<char>(scrambleKeyAt(6)),  static_cast<char>(scrambleKeyAt(7)),
      static_cast<char>(scrambleKeyAt(8)),  static_cast<char>(scrambleKeyAt(9)),
      static_cast<char>(scrambleKeyAt(10)), static_cast<char>(scrambleKeyAt(11)),
      static_cast<char>(scrambleKeyAt(12)), static_cast<char>(scrambleKeyAt(13)),
      static_cast<char>(scrambleKeyAt(14)), static_cast<char>(scrambleKeyAt(15))};
  return loadBlock16(kKeyBytes);
}

// The transform of one period of a line, positions counted from its first
// byte, with no branch per byte. Inline, for loops over many short lines.
inline Block16 unscrambleBlock16(Block16 bytes) {
  const Block16 transformed = xorBlocks16(bytes, scrambleKeyBlock());
  // Left alone: at or below 0x20, or 0x7F, before or after.
  const Block16 keep =
      orBlocks16(orBlocks16(bytesAtMost16(bytes, 0x20), bytesEqual16(bytes, 0x7F)),
                 orBlocks16(bytesAtMost16(transformed, 0x20), bytesEqual16(transformed, 0x7F)));
  return selectBytes16(keep, bytes, transformed);
}

#endif  // FERNHOLT_ADDLIST_UNSCRAMBLE_H_
