#include "add_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "add_explain.h"
#include "add_list_test_files.h"
#include "addlist/add_list.h"
#include "testing/add_list_values.h"
#include "testing/served_stream.h"
#include "testing/test_files.h"

namespace {

std::string problemOfRewrite(const std::string& bytes, AddLineMode target) {
  std::string out;
  std::string problem;
  EXPECT_FALSE(rewriteAddList(addFileOf(bytes), target, &out, &problem));
  return problem;
}

std::vector<int32_t> explainedValuesOf(const std::string& bytes) {
  AddListReport report;
  std::string problem;
  FilePtr stream = streamWithBytes(bytesOf(bytes));
  EXPECT_TRUE(explainAddList(stream.get(), &report, &problem)) << problem;
  std::vector<int32_t> values;
  for (const PieceReport& piece : report.pieces) {
    if (piece.result == PieceResult::kValue) values.push_back(piece.value);
  }
  return values;
}

// The lines after the first, each with its own line ending.
std::vector<std::string> linesAfterFirst(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = bytes.find('\n');
  if (start == std::string::npos) return lines;
  // The search stopped on the first LF, hence the ++. A last line without LF runs to the end:
  // "a\nb\r\nc" gives "b\r\n" and "c".
  for (++start; start < bytes.size();) {
    const size_t lineFeed = bytes.find('\n', start);
    const size_t end = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The length must be at least 7, or the subtraction wraps. At 254 the line and its LF fill one
// piece of 255 bytes, at 255 the LF is left for a second, and at 256 the digits are cut into
// 123456 and 7.
std::string lineOfLength(size_t length) {
  // Digits across the 255-byte cut, so that a wrong cut shows in the values.
  return std::string(length - 7, ' ') + "1234567";
}

// Every byte from 0x21 to 0xFF at every position of the key's period.
std::string everyByteAtEveryPosition() {
  std::string lines;
  // Each shift moves the 223 bytes one place on, so that 0x21 stands at positions 0 to 15 in turn.
  // The longest line has 15 + 223 = 238 bytes, which with its LF stays within one piece.
  for (int shift = 0; shift < 16; ++shift) {
    std::string line(static_cast<size_t>(shift), '.');
    for (int b = 0x21; b <= 0xFF; ++b) line += static_cast<char>(b);
    lines += line.substr(0, 254) + "\r\n";
  }
  return lines;
}

// A CR LF whose CR is the last byte of the core's first 64 KiB block.
std::string crLfAcrossTheFirstBlock() {
  // The first line's 7 bytes and 21831 lines of 3 bytes make 65500. Then 34 spaces and the 9 take
  // the text to 65535 bytes, so the CR has offset 65535, the last of the block, and its LF opens
  // the next.
  std::string text = "[Add]\r\n";
  while (text.size() < 65500) text += "1\r\n";
  text += std::string(65535 - text.size() - 1, ' ') + "9\r\n2\r\n";
  EXPECT_EQ(text.substr(65535, 2), "\r\n");
  return text;
}

struct ListCase {
  const char* name;
  std::string plain;
};

std::vector<ListCase> listCases() {
  std::vector<ListCase> cases = {
      {"LF", "[Add]\n1001\n-5\n+42\n"},
      {"CR LF", "[Add]\r\n1001\r\n2002\r\n"},
      {"empty lines", "[Add]\n\n12\n\n\r\n34\n"},
      {"no final LF", "[Add]\r\n7\r\n8"},
      {"lone CRs", "[Add]\n1\r2\r\n\r\r\n3\r"},
      {"text after the number", "[Add] publisher notes\n12 dragons\n-7x\nabc\n"},
      {"Shift-JIS text", "[Add]\r\n\x83\x41\x83\x8a\x83\x58\r\n123 \x82\xa0\x95\x5c\r\n"},
      {"wrapped, hex and commas", "[Add]\n99999999999\n0x10\n1,000\n503 504\n"},
      {"full-width digits", "[Add]\r\n\x82\x54\x82\x4f\x82\x50\r\n7\r\n"},
      {"UTF-8 without BOM", "[Add]\n\xe5\x89\xa3 510\n511\n"},
      {"NUL inside a line", std::string("[Add]\n12\0"
                                        "34\n56\n",
                                        12)},
      {"every byte", "[Add]\r\n" + everyByteAtEveryPosition()},
      {"600-byte line", "[Add]\n" + std::string(600, '9') + "\n5\n"},
      {"overlong first line", "[Add]" + std::string(250, ' ') + "77\n5\n"},
      {"CR LF across a block", crLfAcrossTheFirstBlock()},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF[Add]\r\n501\r\n502\r\n"},
  };
  for (size_t length : {254, 255, 256}) {
    for (const char* ending : {"\n", "\r\n"}) {
      cases.push_back({"long line", "[Add]" + std::string(ending) + lineOfLength(length) + ending +
                                        "8" + ending});
    }
  }
  return cases;
}

TEST(AddListRewrite, UnscrambleOfScrambleKeepsEveryLineAfterTheFirst) {
  for (const ListCase& c : listCases()) {
    SCOPED_TRACE(c.name);
    const std::string scrambled = rewritten(c.plain, AddLineMode::kScrambled);
    EXPECT_EQ(scrambled.compare(0, 21, kScrambledFirstLine), 0);
    // Makes sure that something was transformed; a rewrite that merely copied the lines would pass
    // the way back.
    EXPECT_NE(linesAfterFirst(scrambled), linesAfterFirst(c.plain));
    const std::string back = rewritten(scrambled, AddLineMode::kPlain);
    EXPECT_EQ(back.compare(0, 5, "[Add]"), 0);
    // First lines are left out: the rewrite replaces them, and text after the tag, such as the
    // publisher notes, does not come back.
    EXPECT_EQ(linesAfterFirst(back), linesAfterFirst(c.plain));
  }
}

TEST(AddListRewrite, ScrambledListGivesTheUpdaterTheSameIdentifiers) {
  for (const ListCase& c : listCases()) {
    SCOPED_TRACE(c.name);
    // The updater's reader on the plain list sets the values that the three other readings must
    // give.
    const std::vector<int32_t> plain = readerValuesOf(c.plain);
    const std::string scrambled = rewritten(c.plain, AddLineMode::kScrambled);
    EXPECT_EQ(readerValuesOf(scrambled), plain);
    EXPECT_EQ(explainedValuesOf(c.plain), plain);
    EXPECT_EQ(explainedValuesOf(scrambled), plain);
  }
}

TEST(AddListRewrite, ScramblesWithTheKeyFromEveryPieceStart) {
  // k(0) = 4, k(1) = 11, k(2) = 18: '1' ^ 4 = '5', '2' ^ 11 = '9', '3' ^ 18 = '!'.
  EXPECT_EQ(rewritten("[Add]\r\n123\r\n", AddLineMode::kScrambled),
            "FernholtAdd scrambled\r\n59!\r\n");
  // The second piece of an overlong line starts again at k(0).
  const std::string scrambled =
      rewritten("[Add]\n" + std::string(255, '#') + "1\n", AddLineMode::kScrambled);
  EXPECT_EQ(scrambled.substr(scrambled.size() - 2), "5\n");
}

// The tag and 250 spaces fill the first piece, so 77 is a piece of its own and gives a value. The
// 21 characters of the new first line are padded with 234 spaces to keep it so; unpadded, the
// bytes of 77 would slide into the piece that is not converted.
TEST(AddListRewrite, OverlongFirstLineKeepsItsRestInPlace) {
  const std::string plain = "[Add]" + std::string(250, ' ') + "77\r\n5\r\n";
  const std::string scrambled = rewritten(plain, AddLineMode::kScrambled);
  EXPECT_EQ(scrambled.substr(0, 255), kScrambledFirstLine + std::string(255 - 21, ' '));
  EXPECT_EQ(readerValuesOf(scrambled), (std::vector<int32_t>{77, 5}));
}

TEST(AddListRewrite, RefusesWhatItCannotRewrite) {
  struct Case {
    std::string bytes;
    AddLineMode target;
    std::string problem;
  };
  // The mark is skipped before the mode is decided, so a marked "[Add]" is plain already. The 0x1A
  // offset is 6 bytes of first line and 2 of the second.
  const Case cases[] = {
      {"", AddLineMode::kScrambled, "is empty: a list needs a first line"},
      {"x\n1\n", AddLineMode::kScrambled,
       "is not a plain list: its first line does not begin with \"[Add]\""},
      {"[add]\n1\n", AddLineMode::kScrambled,
       "is not a plain list: its first line does not begin with \"[Add]\""},
      {"\xEF\xBB\xBF[Add]\n1\n", AddLineMode::kPlain,
       "is already a plain list: its first line begins with \"[Add]\""},
      {"[Add]\n1\n\x1A"
       "2\n",
       AddLineMode::kScrambled,
       "holds a byte 0x1A at offset 8, where the updater stops reading; remove it first"},
      {"[Add]\n1\n", AddLineMode::kPlain,
       "is already a plain list: its first line begins with \"[Add]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(problemOfRewrite(c.bytes, c.target), c.problem);
  }
}

TEST(AddFileReading, RefusesUtf16AsTheUpdaterDoes) {
  const std::string utf16Le(
      "\xFF\xFE[\0A\0d\0d\0]\0\r\0\n\0"
      "5\0\r\0\n\0",
      22);
  const std::string utf16Be(
      "\xFE\xFF\0[\0A\0d\0d\0]\0\r\0\n\0"
      "5\0\r\0\n",
      22);
  // Without a mark, as some editors save it, whatever the first line says:
  // the scrambled list's, or a blank one.
  const std::string unmarkedLe = utf16Le.substr(2);
  const std::string unmarkedBe = utf16Be.substr(2);
  const std::string scrambledLe("x\0\r\0\n\0\x34\0\r\0\n\0", 12);
  const std::string blankBe("\0\n\0\x34\0\n", 6);
  for (const std::string& bytes :
       {utf16Le, utf16Be, unmarkedLe, unmarkedBe, scrambledLe, blankBe}) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 2)));
    AddListReport report;
    std::string problem;
    FilePtr stream = streamWithBytes(bytesOf(bytes));
    EXPECT_FALSE(explainAddList(stream.get(), &report, &problem));
    EXPECT_EQ(problem, kUtf16ListProblem);
    EXPECT_TRUE(report.file.pieces.empty());
  }
}

TEST(AddFileReading, RefusesAListThatDoesNotEndAtItsSize) {
  // A rewrite of what a file system served short would be a list cut short.
  const std::string list = "[Add]\r\n" + std::string(70000, '1') + "\r\n2\r\n";
  const int64_t size = static_cast<int64_t>(list.size());
  const struct {
    const char* label;
    ServedSource source;
    bool read;
  } cases[] = {
      {"ends before its size", {list.substr(0, 66000), false, size}, false},
      {"runs past its size", {list + "3\r\n", false, size}, false},
      {"ends at its size", {list, false, size}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ServedSource source = c.source;
    FilePtr stream(openServedStream(&source));
    ASSERT_NE(stream, nullptr);
    AddListReport report;
    std::string problem;
    EXPECT_EQ(explainAddList(stream.get(), &report, &problem), c.read);
    EXPECT_EQ(problem, c.read ? "" : kUnreadListProblem);
    EXPECT_EQ(report.file.pieces.empty(), !c.read);
  }
}

TEST(AddFileReading, TiesEveryPieceToItsLine) {
  const AddFile file = addFileOf("[Add]\r\n" + std::string(300, 'x') +
                                 "\n\r\n\x1A"
                                 "tail");
  ASSERT_EQ(file.pieces.size(), 4u);
  EXPECT_EQ(file.pieces[0].line, 1u);
  EXPECT_TRUE(file.pieces[0].crLf);
  EXPECT_EQ(file.pieces[1].bytes.size(), 255u);
  EXPECT_FALSE(file.pieces[1].endsLine);
  EXPECT_EQ(file.pieces[2].line, 2u);
  EXPECT_EQ(file.pieces[2].part, 2u);
  EXPECT_EQ(file.pieces[2].parts, 2u);
  EXPECT_FALSE(file.pieces[2].crLf);
  EXPECT_EQ(file.pieces[3].bytes, "\n");
  EXPECT_TRUE(file.pieces[3].crLf);
  EXPECT_TRUE(file.stopped);
  // The first line, 300 x with their LF, and the empty line's CR LF: 310.
  EXPECT_EQ(file.stopOffset, 7u + 301u + 2u);
}

}  // namespace
