// A table's bytes to its rows and cells: the encoding, the delimiter, the
// quotes and the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_encoding.h"
#include "table_rows.h"

namespace {

struct EncodingCase {
  const char* name;
  std::string bytes;
  TableEncoding encoding;
  std::string text;
};

TEST(DecodeTableText, ToldFromTheBytesAlone) {
  const EncodingCase cases[] = {
      {"ASCII", "ID\r\n1001\r\n", TableEncoding::kUtf8, "ID\r\n1001\r\n"},
      {"empty", "", TableEncoding::kUtf8, ""},
      {"Excel's CSV UTF-8", "\xEF\xBB\xBFID\r\n", TableEncoding::kUtf8WithMark, "ID\r\n"},
      {"UTF-8 without a mark", "\xE8\xAD\x98\r\n", TableEncoding::kUtf8, "\xE8\xAD\x98\r\n"},
      {"Excel's CSV on a Japanese Windows", "\x8E\xAF\x95\xCA\x8E\x71\r\n\x82\x50\r\n",
       TableEncoding::kShiftJis, "\x8E\xAF\x95\xCA\x8E\x71\r\n\x82\x50\r\n"},
      {"half-width kana", "\xB1\xB2\r\n", TableEncoding::kShiftJis, "\xB1\xB2\r\n"},
      {"Excel's Unicode text", std::string("\xFF\xFEI\0D\0\t\0\x58\x8B\r\0\n\0", 14),
       TableEncoding::kUtf16Le, "ID\t\xE8\xAD\x98\r\n"},
      {"UTF-16 BE",
       std::string("\xFE\xFF\0"
                   "1\xD8\x3D\xDE\x00",
                   8),
       TableEncoding::kUtf16Be, "1\xF0\x9F\x98\x80"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableText text;
    std::string problem;
    ASSERT_TRUE(decodeTableText(c.bytes, &text, &problem)) << problem;
    EXPECT_EQ(text.encoding, c.encoding);
    EXPECT_EQ(text.text, c.text);
  }
}

TEST(DecodeTableText, RefusesBytesThatNoReadingIsSureOf) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string("I\0D\0\r\0\n\0", 8),
       "holds a NUL byte at offset 1 (line 1): is it UTF-16 text without a byte order mark?"},
      {std::string("\xFF\xFE"
                   "1\0"
                   "2",
                   5),
       "is UTF-16 text with an odd number of bytes"},
      {std::string("\xFF\xFE\x3D\xD8"
                   "1\0",
                   6),
       "a lone surrogate at offset 2"},
      {std::string("\xFF\xFE"
                   "1\0\0\0",
                   6),
       "holds a NUL character at offset 4"},
      {"\xEF\xBB\xBFID\r\n\x82\x50",
       "is not UTF-8 text as its byte order mark says: the byte 0x82 "
       "at offset 7 (line 2)"},
      {"ID\r\n1\r\n\x80",
       "is neither UTF-8 nor Shift-JIS text: the byte 0x80 at offset 7 (line 3)"},
      {"\x82\r\n", "is neither UTF-8 nor Shift-JIS text: the byte 0x82 at offset 0 (line 1)"},
  };
  for (const auto& [bytes, words] : cases) {
    SCOPED_TRACE(words);
    TableText text;
    std::string problem;
    EXPECT_FALSE(decodeTableText(bytes, &text, &problem));
    EXPECT_NE(problem.find(words), std::string::npos) << problem;
  }
}

using Cells = std::vector<std::vector<std::string>>;

Cells cellsOf(const std::vector<TableRow>& rows) {
  Cells cells;
  for (const TableRow& row : rows) {
    cells.emplace_back();
    for (const TableCell& cell : row.cells) cells.back().push_back(cell.text);
  }
  return cells;
}

TEST(SplitTableRows, QuotesAndLineEndsAsSpreadsheetsWriteThem) {
  struct Case {
    const char* name;
    std::string text;
    char delimiter;
    Cells cells;
  };
  const Case cases[] = {
      {"CR LF", "ID,Name\r\n1001,Sword\r\n", ',', {{"ID", "Name"}, {"1001", "Sword"}}},
      {"LF, no line end at the end", "1\n2", ',', {{"1"}, {"2"}}},
      {"CR alone", "1\r2\r", ',', {{"1"}, {"2"}}},
      {"mixed", "1\r\n2\n3\r4", ',', {{"1"}, {"2"}, {"3"}, {"4"}}},
      {"empty rows stay rows", "1\r\n\r\n,,\r\n2\r\n", ',', {{"1"}, {""}, {"", "", ""}, {"2"}}},
      {"trailing commas", "1001,,\r\n", ',', {{"1001", "", ""}}},
      {"a comma at the very end", "1,", ',', {{"1", ""}}},
      {"quoted", "\"1,234\",\"a \"\"b\"\"\"\r\n", ',', {{"1,234", "a \"b\""}}},
      {"a quoted line end", "\"x\r\ny\",1\r\n2\r\n", ',', {{"x\r\ny", "1"}, {"2"}}},
      {"an empty quoted cell", "\"\",1", ',', {{"", "1"}}},
      {"blanks around quotes", " \"1\" ,2", ',', {{"1", "2"}}},
      {"semicolons", "1;\"a;b\"\n2;c\n", ';', {{"1", "a;b"}, {"2", "c"}}},
      {"tabs, commas inside", "1,5\t\"x\ty\"\n", '\t', {{"1,5", "x\ty"}}},
      {"Shift-JIS whose second byte is a backslash", "\x95\x5C,1\r\n", ',', {{"\x95\x5C", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TableRow> rows;
    std::string problem;
    ASSERT_TRUE(splitTableRows(c.text, c.delimiter, &rows, &problem)) << problem;
    EXPECT_EQ(cellsOf(rows), c.cells);
  }
}

TEST(SplitTableRows, TellsQuotedCellsLinesAndStrayQuotes) {
  std::vector<TableRow> rows;
  std::string problem;
  ASSERT_TRUE(splitTableRows("\"a\nb\nc\",\"1\"x\n5\"\n", ',', &rows, &problem));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 1u);
  EXPECT_EQ(rows[0].lastLine, 3u);
  EXPECT_EQ(rows[1].line, 4u);
  EXPECT_TRUE(rows[0].cells[0].quoted);
  EXPECT_FALSE(rows[0].cells[0].strayQuote);
  EXPECT_EQ(rows[0].cells[1].text, "1x");
  EXPECT_TRUE(rows[0].cells[1].strayQuote);
  EXPECT_TRUE(rows[1].cells[0].strayQuote);
}

TEST(SplitTableRows, RefusesAQuoteThatNeverCloses) {
  std::vector<TableRow> rows;
  std::string problem;
  EXPECT_FALSE(splitTableRows("1001,ok\r\n1002,\"Sword\r\n1003,Axe\r\n", ',', &rows, &problem));
  EXPECT_EQ(problem, "row 2, column 2: the quote on line 2 opens a cell that never closes");
}

TEST(TableDelimiter, CommaSemicolonOrTab) {
  const std::pair<std::string, char> cases[] = {
      {"1001\r\n1002\r\n", ','},
      {"ID,Name\r\n1001,Sword\r\n", ','},
      {"ID;Name\r\n1001;Sword\r\n\r\n", ';'},  // empty rows need none
      {"ID;Name\r\n1001,Sword\r\n", ','},      // not in every row
      {"\"a;b\"\r\n1\r\n", ','},               // inside quotes
      {"ID\tName\r\n1001\tSword, the first\r\n", '\t'},
      {"\"a\tb\",1\r\n", ','},
  };
  for (const auto& [text, delimiter] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(tableDelimiter(text), delimiter);
  }
}

}  // namespace
