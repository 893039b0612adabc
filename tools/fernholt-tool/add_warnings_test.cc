#include "add_warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "add_list_test_files.h"
#include "testing/test_files.h"

namespace {

std::string printed(const std::vector<AddListWarning>& warnings) {
  std::string out;
  for (const AddListWarning& warning : warnings) {
    out += formatAddListWarning(warning, "a.txt", false);
  }
  return out;
}

// The warnings as they are printed, for a list read from bytes: from the
// explained report (--explain, scramble) and from the reading that holds a
// line at a time (list), which must agree.
std::string warningsOf(const std::string& bytes) {
  AddListReport report;
  std::string problem;
  FilePtr stream = streamWithBytes(bytesOf(bytes));
  EXPECT_TRUE(explainAddList(stream.get(), &report, &problem)) << problem;
  std::vector<AddListWarning> streamed;
  EXPECT_TRUE(addListStreamWarnings(stream.get(), &streamed, &problem)) << problem;
  const std::string fromReport = printed(addListWarnings(report));
  EXPECT_EQ(printed(streamed), fromReport);
  return fromReport;
}

TEST(AddListWarnings, OnlyLinesThatDoNotReadAsTheyShow) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string warnings;
  };
  const std::string w = "fernholt-tool: a.txt: ";
  const Case cases[] = {
      {"blank lines and white space lose nothing", "[Add]\n\n \t\n 1 \r\n", ""},
      {"digits cut by the 255-byte pieces", "[Add]\n" + std::string(250, ' ') + "1234567\n",
       w + "line 2: warning: is 257 bytes long; the updater reads it in 2 pieces of at most 255 "
           "bytes, each converted by itself, and gets 12345, 67\n"},
      {"a line of 255 bytes whose second piece is only its LF",
       "[Add]\n" + std::string(252, ' ') + "123\n", ""},
      {"an overlong first line goes on being converted", "[Add]" + std::string(250, 'x') + "9\n",
       w + "line 1: warning: is 256 bytes long; the updater reads it in 2 pieces of at most 255 "
           "bytes, each converted by itself, and gets 9\n"},
      {"a NUL byte",
       std::string("[Add]\n8\0"
                   "9\n",
                   10),
       w + "line 2: warning: a NUL byte ends what is read of it\n"},
      {"a byte 0x1A",
       "[Add]\n1\n\x1A"
       "2\n",
       w + "warning: the updater stops reading at the byte 0x1A at offset 8; the 3 bytes from "
           "there on are not read\n"},
      {"an empty file", "", w + "warning: the list gives no identifiers\n"},
      // The mark is skipped by both readings; the offset is the file's.
      {"a UTF-8 byte order mark, then a byte 0x1A",
       "\xEF\xBB\xBF[Add]\n1\n\x1A"
       "2\n",
       w + "warning: the updater stops reading at the byte 0x1A at offset 11; the 3 bytes from "
           "there on are not read\n"},
      {"a scrambled list, unscrambled first",
       rewritten("[Add]\n1\n503 504\n# 6\n", AddLineMode::kScrambled),
       w + "line 3: warning: the updater reads 503 and ignores \" 504\" after it\n" + w +
           "line 4: warning: gives nothing: does not start with a number: \"# 6\"\n"},
      {"lone CRs", "[Add]\r501\r502\r",
       w + "warning: the list gives no identifiers\n" + w +
           "warning: it is a single line with CR bytes in it: the updater ends a line only at LF, "
           "so CR line ends (as some old editors write them) make the whole list its first "
           "line; save it with CR LF or LF line ends\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(warningsOf(c.bytes), c.warnings);
  }
}

}  // namespace
