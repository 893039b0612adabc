#include "table_cell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CellCase {
  const char* name;
  std::string bytes;
  bool shiftJis;
  bool grouping;  // a quoted cell of comma-separated text
  CellKind kind;
  int32_t value;
  CellFault fault;
  std::string part;  // the bytes the fault is about, where it names some
};

constexpr CellKind kInt = CellKind::kInteger;
constexpr CellKind kNot = CellKind::kNotInteger;
constexpr CellKind kText = CellKind::kText;
constexpr CellKind kEmpty = CellKind::kEmpty;
constexpr CellFault kOk = CellFault::kNone;

const CellCase kCells[] = {
    {"plain", "1001", false, false, kInt, 1001, kOk, ""},
    {"padded", " 1001 \t", false, false, kInt, 1001, kOk, ""},
    {"no-break spaces around",
     "\xC2\xA0"
     "1001\xC2\xA0",
     false, false, kInt, 1001, kOk, ""},
    {"ideographic space around",
     "\xE3\x80\x80"
     "1001",
     false, false, kInt, 1001, kOk, ""},
    {"zero-width space inside",
     "10\xE2\x80\x8B"
     "01",
     false, false, kInt, 1001, kOk, ""},
    {"zero-width space before",
     "\xE2\x80\x8B"
     "1001",
     false, false, kInt, 1001, kOk, ""},
    {"byte order mark before",
     "\xEF\xBB\xBF"
     "1001",
     false, false, kInt, 1001, kOk, ""},
    {"a fraction of zeros", "1001.0", false, false, kInt, 1001, kOk, ""},
    {"a fraction of zeros, longer", "-7.000", false, false, kInt, -7, kOk, ""},
    {"leading zeros", "0001001", false, false, kInt, 1001, kOk, ""},
    {"zero", "0", false, false, kInt, 0, kOk, ""},
    {"minus zero", "-0", false, false, kInt, 0, kOk, ""},
    {"plus", "+5", false, false, kInt, 5, kOk, ""},
    {"full-width digits, UTF-8", "\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91", false, false,
     kInt, 1001, kOk, ""},
    {"full-width digits, Shift-JIS", "\x82\x50\x82\x4F\x82\x4F\x82\x50", true, false, kInt, 1001,
     kOk, ""},
    {"minus sign U+2212",
     "\xE2\x88\x92"
     "5",
     false, false, kInt, -5, kOk, ""},
    {"full-width minus U+FF0D",
     "\xEF\xBC\x8D"
     "5",
     false, false, kInt, -5, kOk, ""},
    {"full-width minus, Shift-JIS", "\x81\x7C\x82\x54", true, false, kInt, -5, kOk, ""},
    {"ideographic space, Shift-JIS",
     "\x81\x40"
     "1001\x81\x40",
     true, false, kInt, 1001, kOk, ""},
    {"largest", "2147483647", false, false, kInt, 2147483647, kOk, ""},
    {"smallest", "-2147483648", false, false, kInt, INT32_MIN, kOk, ""},
    {"smallest with zeros", "-0002147483648.0", false, false, kInt, INT32_MIN, kOk, ""},
    {"grouped, quoted", "1,234", false, true, kInt, 1234, kOk, ""},
    {"grouped twice, quoted", "-12,345,678", false, true, kInt, -12345678, kOk, ""},

    {"empty", "", false, false, kEmpty, 0, kOk, ""},
    {"white space only", " \t\xC2\xA0", false, false, kEmpty, 0, kOk, ""},
    {"zero-width only", "\xE2\x80\x8B", false, false, kEmpty, 0, kOk, ""},
    {"header", "ID", false, false, kText, 0, kOk, ""},
    {"Japanese header, UTF-8", "\xE8\xAD\x98\xE5\x88\xA5\xE5\xAD\x90", false, false, kText, 0, kOk,
     ""},
    {"Japanese header, Shift-JIS", "\x8E\xAF\x95\xCA\x8E\x71", true, false, kText, 0, kOk, ""},
    {"the plain list's tag", "[add]", false, false, kText, 0, kOk, ""},
    {"a title with a version", "Fernholt 1.2 items", false, false, kText, 0, kOk, ""},
    {"a title in brackets",
     "\xE3\x80\x90"
     "v1.2\xE3\x80\x91",
     false, false, kText, 0, kOk, ""},
    {"a dash alone", "-", false, false, kText, 0, kOk, ""},

    {"beyond 32 bits", "2147483648", false, false, kNot, 0, CellFault::kOutOfRange, ""},
    {"below 32 bits", "-2147483649", false, false, kNot, 0, CellFault::kOutOfRange, ""},
    {"far beyond", "99999999999999999999999", false, false, kNot, 0, CellFault::kOutOfRange, ""},
    {"a fraction", "1.234", false, false, kNot, 0, CellFault::kFraction, ".234"},
    {"a fraction after zeros", "1001.05", false, false, kNot, 0, CellFault::kFraction, ".05"},
    {"only a fraction", ".5", false, false, kNot, 0, CellFault::kFraction, ".5"},
    {"grouped, unquoted", "1,234", false, false, kNot, 0, CellFault::kCommaNotGrouping, ""},
    {"grouped in twos", "12,34", false, true, kNot, 0, CellFault::kBadGrouping, ""},
    {"grouped in fours", "1,2345", false, true, kNot, 0, CellFault::kBadGrouping, ""},
    {"grouped after a zero", "0,123", false, true, kNot, 0, CellFault::kBadGrouping, ""},
    {"a space inside", "1 003", false, false, kNot, 0, CellFault::kSpaceInside, " "},
    {"a no-break space inside",
     "1\xC2\xA0"
     "003",
     false, false, kNot, 0, CellFault::kSpaceInside, "\xC2\xA0"},
    {"a space after the sign", "- 5", false, false, kNot, 0, CellFault::kSpaceInside, " "},
    {"a note after it", "1001 Sword", false, false, kNot, 0, CellFault::kTextAfter, " Sword"},
    {"letters after it", "1001abc", false, false, kNot, 0, CellFault::kTextAfter, "abc"},
    {"a full-width point",
     "1001\xEF\xBC\x8E"
     "0",
     false, false, kNot, 0, CellFault::kTextAfter,
     "\xEF\xBC\x8E"
     "0"},
    {"an en dash",
     "\xE2\x80\x93"
     "5",
     false, false, kNot, 0, CellFault::kOtherSign, "\xE2\x80\x93"},
    {"a long vowel mark, Shift-JIS", "\x81\x5B\x82\x54", true, false, kNot, 0,
     CellFault::kOtherSign, "\x81\x5B"},
    {"a currency sign", "$1001", false, false, kNot, 0, CellFault::kTextBefore, "$"},
    {"curly quotes",
     "\xE2\x80\x9C"
     "1001\xE2\x80\x9D",
     false, false, kNot, 0, CellFault::kTextBefore, "\xE2\x80\x9C"},
    {"a byte of no character, Shift-JIS",
     "\xA0"
     "1001",
     true, false, kNot, 0, CellFault::kTextBefore, "\xA0"},
};

TEST(ReadCell, ReadsWhatAPersonSeesAndRefusesTheRest) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const CellReading reading =
        readCell(CellText{c.bytes, c.shiftJis, c.grouping, false}, c.grouping);
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.fault, c.fault);
    if (!c.part.empty()) {
      EXPECT_EQ(c.bytes.substr(reading.at, reading.length), c.part);
    }
  }
}

TEST(ReadCell, AQuoteOutOfPlaceRefusesANumberButNotAWord) {
  EXPECT_EQ(readCell(CellText{"1001x", false, true, true}, true).fault, CellFault::kStrayQuote);
  EXPECT_EQ(readCell(CellText{"5\" tall", false, false, true}, false).kind, CellKind::kNotInteger);
  EXPECT_EQ(readCell(CellText{"say \"hi\"", false, false, true}, false).kind, CellKind::kText);
}

TEST(TrimmedCell, DropsWhatReadCellDropsAroundAHeader) {
  EXPECT_EQ(trimmedCell(" \xC2\xA0I\xE2\x80\x8B"
                        "D\t",
                        false),
            "ID");
  EXPECT_EQ(trimmedCell("\x81\x40\x8E\xAF\x95\xCA\x8E\x71 ", true), "\x8E\xAF\x95\xCA\x8E\x71");
}

}  // namespace
