// One cell of a table read as an identifier: the whole number a person
// reading the cell sees, or why it is none. Never a guess and never a wrapped
// value: what is not plainly a signed 32-bit integer is refused, named.
#ifndef FERNHOLT_TOOL_TABLE_CELL_H_
#define FERNHOLT_TOOL_TABLE_CELL_H_

#include <cstddef>
#include <cstdint>
#include <string>

enum class CellKind {
  kEmpty,       // nothing but white space and zero-width characters
  kText,        // a word, not a number: "ID", "識別子", "[Add]", a title line
  kInteger,     // value holds it
  kNotInteger,  // reads as a number but is no identifier: fault says why
};

enum class CellFault {
  kNone,
  kFraction,          // "1.234", ".5": a fraction that is not all zeros
  kSpaceInside,       // "1 003": character is the space (U+00A0 for a no-break one)
  kOutOfRange,        // beyond -2147483648 to 2147483647
  kCommaNotGrouping,  // "1,234" where a comma cannot group digits (see groupingAllowed)
  kBadGrouping,       // "12,34": the commas do not group the digits in threes
  kOtherSign,         // "–5": character is the dash or sign that no minus is
  kTextAfter,         // "1001 Sword", "1001abc": [at, at + length) is what follows
  kTextBefore,        // "$1001", "“1001”": [at, at + length) is what comes before the digits
  kStrayQuote,        // a quote in the cell, or text after its closing quote
};

struct CellReading {
  CellKind kind = CellKind::kEmpty;
  int32_t value = 0;
  CellFault fault = CellFault::kNone;
  char32_t character = 0;
  size_t at = 0;
  size_t length = 0;
};

struct CellText {
  std::string bytes;  // UTF-8, or Shift-JIS when shiftJis
  bool shiftJis = false;
  bool quoted = false;      // one field in double quotes
  bool strayQuote = false;  // text after its closing quote, or a quote inside
};

// White space and no-break spaces around the cell and zero-width characters
// anywhere in it are dropped; full-width digits and the minus signs U+2212
// and U+FF0D read as ASCII; leading zeros and a fraction of only zeros
// ("1001.0") are taken. groupingAllowed: commas may group the digits in
// threes ("1,234"), which only a quoted cell of comma-separated text can
// mean; elsewhere a comma may be a decimal comma or two cells run together.
CellReading readCell(const CellText& cell, bool groupingAllowed);

// The cell's bytes without the white space and zero-width characters
// readCell drops around it: how a header is matched by its name.
std::string trimmedCell(const std::string& bytes, bool shiftJis);

#endif  // FERNHOLT_TOOL_TABLE_CELL_H_
