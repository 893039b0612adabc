/*
 * Applies the position-keyed XOR in two forms: in place, one byte at a time and within length, or
 * from one buffer to another in whole blocks that may run past it.
 */
#include "addlist/unscramble.h"

#include <array>
#include <cstring>

#include "addlist/byte_words.h"

namespace {

constexpr std::array<uint8_t, kScramblePeriod> makeKeys() {
  std::array<uint8_t, kScramblePeriod> keys{};
  for (size_t i = 0; i < kScramblePeriod; ++i) keys[i] = scrambleKeyAt(i);
  return keys;
}

// One key byte per position of a period, built at compile time.
constexpr std::array<uint8_t, kScramblePeriod> kKeys = makeKeys();

bool isLeftAlone(uint8_t b) { return b <= 0x20 || b == 0x7F; }

}  // namespace

void unscrambleBytes(char* bytes, size_t length) {
  const uint8_t* key = kKeys.data();
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (isLeftAlone(b)) continue;
    const uint8_t t = static_cast<uint8_t>(b ^ key[i % kScramblePeriod]);
    // Without this test the transform would not undo itself: 0x24 at position 0 would become 0x20,
    // which a second pass skips.
    if (!isLeftAlone(t)) bytes[i] = static_cast<char>(t);
  }
}

void unscrambleLine(char* line) { unscrambleBytes(line, std::strlen(line)); }

void unscrambleCopyInBuffer(const char* bytes, size_t length, char* out) {
  for (size_t offset = 0; offset < length; offset += kScramblePeriod) {
    storeBlock16(out + offset, unscrambleBlock16(loadBlock16(bytes + offset)));
  }
}
