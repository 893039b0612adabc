// What the updater makes of every piece of an Add list, for `list --explain`.
#ifndef FERNHOLT_TOOL_ADD_EXPLAIN_H_
#define FERNHOLT_TOOL_ADD_EXPLAIN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "add_pieces.h"
#include "addlist/add_list.h"
#include "text_display.h"

enum class PieceResult {
  kModeLine,  // the first piece: it only decides the mode
  kValue,     // gave an identifier
  kEmpty,     // nothing: no bytes before the LF
  kNoDigits,  // nothing: no digit anywhere in it
  kNoNumber,  // nothing: digits, but not where a number may start
};

struct PieceReport {
  size_t index = 0;       // of the piece in AddListReport::file
  std::string text;       // what is converted: unscrambled, up to a NUL, LF dropped
  bool cutAtNul = false;  // bytes after a NUL are not converted
  PieceResult result = PieceResult::kEmpty;
  int32_t value = 0;
  std::string digits;    // for a value: the sign and digits as written
  bool wrapped = false;  // the digits do not fit 32 bits; value is what they wrap to
  std::string ignored;   // for a value: what follows the number, unless only white space
};

struct AddListReport {
  AddFile file;
  AddLineMode mode = AddLineMode::kPlain;
  std::vector<PieceReport> pieces;
};

// What one piece gives: index is its place in the file, piece its bytes as
// tied to its line, read what the updater's reading took and made of it.
PieceReport reportOfPiece(size_t index, const AddPiece& piece, const AddListPieceRead& read);

// The report as text, a line per piece and a closing count.
std::string formatAddListReport(const AddListReport& report, const std::string& name);

// Whether a piece gives nothing although it holds more than white space.
bool isNonBlankWithoutValue(const PieceReport& piece);

// How a piece that gave nothing is told: "no digits in \"abc\"" or
// "does not start with a number: \"# 600\"", its text in the list's encoding.
std::string whyNothing(const PieceReport& piece, TextEncoding encoding);

#endif  // FERNHOLT_TOOL_ADD_EXPLAIN_H_
