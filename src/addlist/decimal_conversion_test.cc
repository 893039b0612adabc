/*
 * Checks the byte-by-byte conversion from three sides: the value it stores, the inputs it refuses
 * and the length it must respect. The first two tests run through tables of strings and name the
 * failing one in the trace. The third passes lengths shorter than the text, so that the bytes
 * behind the end are digits that would change the result if they were read.
 */
#include "addlist/decimal_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConversionCase {
  std::string text;
  int32_t value;
};

TEST(DecimalConversion, ReadsLikePercentDWithExplicitWrapping) {
  const ConversionCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"-0", 0},
      {"  42abc", 42},
      {"\t\n\v\f\r 9", 9},
      {"12\r34", 12},
      {"1 2", 1},
      {"5-3", 5},
      {"2147483647", INT32_MAX},
      {"-2147483647", -INT32_MAX},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MAX},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967301", 5},  // 2^32 + 5
      {"-4294967301", -5},
      // (10^20 - 1) mod 2^32 = 1661992959, which fits int32 as it is.
      {"99999999999999999999", 1661992959},
      {"-99999999999999999999", -1661992959},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 12345, so a conversion that returns true without storing a value fails here.
    int32_t value = 12345;
    ASSERT_TRUE(convertDecimal(c.text.data(), c.text.size(), &value));
    EXPECT_EQ(value, c.value);
  }
}

TEST(DecimalConversion, FailsWithoutADigitAfterWhiteSpaceAndSign) {
  const std::string texts[] = {"",
                               " \t",
                               "abc",
                               "-",
                               "+",
                               "- 5",
                               "+-5",
                               "--5",
                               "\x85"
                               "5",
                               "\xA0"
                               "5",
                               "\x81\x40"
                               "5",
                               "x5"};
  for (const std::string& text : texts) {
    // Printed in escaped form, since some of these strings hold bytes above 0x7F.
    SCOPED_TRACE(testing::PrintToString(text));
    int32_t value = 0;
    EXPECT_FALSE(convertDecimal(text.data(), text.size(), &value));
  }
}

TEST(DecimalConversion, ReadsNoByteBeyondTheGivenLength) {
  const char bytes[] = "1234";
  int32_t value = 0;
  // Reading on would give 123 or 1234 instead of 12.
  ASSERT_TRUE(convertDecimal(bytes, 2, &value));
  EXPECT_EQ(value, 12);
  EXPECT_FALSE(convertDecimal(bytes, 0, &value));
  const char sign[] = "-5";
  EXPECT_FALSE(convertDecimal(sign, 1, &value));
}

}  // namespace
