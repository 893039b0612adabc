// What the updater makes of every piece of an Add list, for `list --explain`.
#ifndef FERNHOLT_TOOL_ADD_EXPLAIN_H_
#define FERNHOLT_TOOL_ADD_EXPLAIN_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "add_pieces.h"
#include "addlist/add_list.h"

enum class PieceResult {
  kModeLine,  // the first piece: it only decides the mode
  kValue,     // gave an identifier
  kEmpty,     // nothing: no bytes before the LF
  kNoDigits,  // nothing: no digit after the white space and sign
};

struct PieceReport {
  size_t index = 0;       // of the piece in AddListReport::file
  std::string text;       // what is converted: unscrambled, up to a NUL, LF dropped
  bool cutAtNul = false;  // bytes after a NUL are not converted
  PieceResult result = PieceResult::kEmpty;
  int32_t value = 0;
  std::string digits;    // for a value: the sign and digits as written
  bool wrapped = false;  // the digits do not fit 32 bits; value is what they wrap to
};

struct AddListReport {
  AddFile file;
  AddLineMode mode = AddLineMode::kPlain;
  std::vector<PieceReport> pieces;
};

// Reads an open file the way the updater does (the same stream, pieces,
// mode decision, unscrambling and conversion) and says what each piece
// gave. False, with problem set, when the file cannot be read.
bool explainAddList(FILE* file, AddListReport* report, std::string* problem);

// The report as text, a line per piece and a closing count.
std::string formatAddListReport(const AddListReport& report, const std::string& name);

#endif  // FERNHOLT_TOOL_ADD_EXPLAIN_H_
