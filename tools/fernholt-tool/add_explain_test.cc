/*
 * Runs byte strings through explainAddList and formatAddListReport and checks the text that comes
 * out. The lists are streams made from literals, or scrambled on the spot by the rewriting code,
 * so that no scrambled bytes need to be kept here. Two tests compare whole reports, wording
 * included; the one on the byte order mark and the 0x1A byte mostly looks for single lines.
 */
#include "add_explain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "add_list_test_files.h"
#include "testing/test_files.h"

namespace {

using ::testing::HasSubstr;

// The check does not stop the test, so after a failed read the comparison still runs on whatever
// the report holds.
std::string explained(const std::string& bytes) {
  AddListReport report;
  std::string problem;
  FilePtr stream = streamWithBytes(bytesOf(bytes));
  EXPECT_TRUE(explainAddList(stream.get(), &report, &problem)) << problem;
  return formatAddListReport(report, "a.txt");
}

TEST(ExplainAddList, SaysWhatEveryPieceGave) {
  // A wrapped value is off by 2^32: 4294967297 - 4294967296 = 1 and -2147483649 + 4294967296 =
  // 2147483647, while -2147483648 still fits. The 250 spaces leave room for 5 digits in a piece of
  // 255 bytes, so 1234567 falls into 12345 and 67. The last string gives its length, 4, because
  // without it the copy would end at the NUL.
  const std::string plain = std::string("[Add]\r\n501\r\n\r\nabc\n  -\n4294967297\n-2147483649\n") +
                            "-2147483648\n007\n" + std::string(250, ' ') + "1234567\n" +
                            std::string(
                                "8\0"
                                "9\n",
                                4);
  EXPECT_EQ(explained(plain),
            "a.txt: plain list: the first line begins with \"[Add]\"\n"
            "piece 1, line 1: first line, not converted: \"[Add]\"\n"
            "piece 2, line 2: plain: value 501\n"
            "piece 3, line 3: plain: nothing: empty\n"
            "piece 4, line 4: plain: nothing: no digits in \"abc\"\n"
            "piece 5, line 5: plain: nothing: no digits in \"  -\"\n"
            "piece 6, line 6: plain: value 1 (wrapped: 4294967297 does not fit 32 bits)\n"
            "piece 7, line 7: plain: value 2147483647 (wrapped: -2147483649 does not fit 32 bits)\n"
            "piece 8, line 8: plain: value -2147483648\n"
            "piece 9, line 9: plain: value 7\n"
            "piece 10, line 10 part 1 of 2 (overlong line): plain: value 12345\n"
            "piece 11, line 10 part 2 of 2 (overlong line): plain: value 67\n"
            "piece 12, line 11: plain: value 8 (a NUL byte ends what is read of it)\n"
            "a.txt: 8 identifiers\n");
}

TEST(ExplainAddList, ShowsScrambledLinesAsTheUpdaterUnscramblesThem) {
  EXPECT_EQ(explained(rewritten("[Add]\nabc\n1\n", AddLineMode::kScrambled)),
            "a.txt: scrambled list: the first line does not begin with \"[Add]\"\n"
            "piece 1, line 1: first line, not converted: \"FernholtAdd scrambled\"\n"
            "piece 2, line 2: scrambled: nothing: no digits in \"abc\"\n"
            "piece 3, line 3: scrambled: value 1\n"
            "a.txt: 1 identifier\n");
}

TEST(ExplainAddList, PointsAtAByteOrderMarkAndTheEndOfReading) {
  // The mark is skipped before the first line, which is then plain.
  const std::string report = explained(
      "\xEF\xBB\xBF[Add]\r\n1\r\n\x1A"
      "2\r\n");
  EXPECT_THAT(report, HasSubstr("a.txt: plain list"));
  EXPECT_THAT(report, HasSubstr("a.txt: note: a UTF-8 byte order mark (EF BB BF) opens the file; "
                                "it is skipped, as the updater skips it\n"));
  EXPECT_THAT(report, HasSubstr("piece 1, line 1: first line, not converted: \"[Add]\"\n"));
  EXPECT_THAT(report, HasSubstr("piece 2, line 2: plain: value 1\n"));
  // The offset counts the skipped mark: 3 bytes of mark, 7 of the first line and 3 of the second
  // make 13.
  EXPECT_THAT(report, HasSubstr("a.txt: reading stops at the byte 0x1A at offset 13; the 4 bytes "
                                "from there on are not read\n"));
  EXPECT_THAT(report, HasSubstr("a.txt: 1 identifier\n"));
  EXPECT_EQ(explained(""), "a.txt: empty: no first line, no identifiers\n");
}

}  // namespace
