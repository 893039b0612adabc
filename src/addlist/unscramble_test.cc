/*
 * Pins the key and the transform to fixed bytes, then checks for every byte value at 32 positions
 * that a second pass restores the input. The expected results come from a key table and a skip
 * rule written out here, not from the code under test, so a change to either one there shows up as
 * a failure.
 */
#include "addlist/unscramble.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Published scrambled lists depend on these exact bytes.
const uint8_t kPinnedKeys[kScramblePeriod] = {4,  11, 18, 25, 1,  8, 15, 22,
                                              29, 5,  12, 19, 26, 2, 9,  16};

bool isLeftAlone(uint8_t b) { return b <= 0x20 || b == 0x7F; }

TEST(Unscramble, KeyIsPinnedAndRepeatsEvery16Positions) {
  for (size_t i = 0; i < 3 * kScramblePeriod; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scrambleKeyAt(i), kPinnedKeys[i % kScramblePeriod]);
  }
}

TEST(Unscramble, PinnedLineScramblesAndUnscrambles) {
  const std::string plain = "1234567890-42\n";
  const std::string scrambled = "59!-4>8.$5!'(\n";
  std::string line = plain;
  unscrambleLine(&line[0]);
  EXPECT_EQ(line, scrambled);
  unscrambleLine(&line[0]);
  EXPECT_EQ(line, plain);
}

TEST(Unscramble, IsItsOwnInverseAndNeverMakesOrTouchesControlBytes) {
  for (size_t position = 0; position < 2 * kScramblePeriod; ++position) {
    for (int value = 0; value < 256; ++value) {
      SCOPED_TRACE(testing::Message() << "position " << position << ", byte " << value);
      // The padding puts the byte at the wanted position; positions 16 to 31 check that the key
      // starts over after a period.
      std::string bytes(position + 1, 'a');
      bytes[position] = static_cast<char>(value);
      std::string once = bytes;
      unscrambleBytes(&once[0], once.size());
      const uint8_t out = static_cast<uint8_t>(once[position]);
      const uint8_t in = static_cast<uint8_t>(value);
      // At position 0, 0x7B XOR 4 is 0x7F, so 0x7B must stay.
      if (isLeftAlone(in) || isLeftAlone(in ^ kPinnedKeys[position % kScramblePeriod])) {
        EXPECT_EQ(out, in);
      } else {
        EXPECT_EQ(out, in ^ kPinnedKeys[position % kScramblePeriod]);
      }
      std::string twice = once;
      unscrambleBytes(&twice[0], twice.size());
      EXPECT_EQ(twice, bytes);
    }
  }
}

TEST(Unscramble, LineFeedsAndSpacesPassThroughAndLineEndsAtItsNul) {
  // Nine bytes with the literal's own NUL; the 12 after the inner NUL must come back unchanged.
  char line[] =
      " 1 2\n\0"
      "12";
  unscrambleLine(line);
  // ' ' at 0 and 2 and '\n' at 4 stay; '1' ^ 11 and '2' ^ 25.
  EXPECT_EQ(std::string(line, 9), std::string(" : +\n\0"
                                              "12",
                                              9));
}

}  // namespace
