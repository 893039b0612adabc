// What a publisher should hear about a list before it ships: the lines that
// the updater reads as something other than what they seem to say. The
// reading itself is the updater's; these only tell of it.
#ifndef FERNHOLT_TOOL_ADD_WARNINGS_H_
#define FERNHOLT_TOOL_ADD_WARNINGS_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "add_explain.h"

struct AddListWarning {
  size_t line = 0;   // 1-based line of the file; 0 for the list as a whole
  std::string text;  // e.g. "gives nothing: no digits in \"abc\""
};

// One warning per line that gives nothing although it is not blank, is read
// in more than one piece, has a number that wraps or text after its number;
// then one for each of: no identifiers at all, a single line holding CR bytes
// (CR-only line ends), a byte 0x1A that ends the reading.
std::vector<AddListWarning> addListWarnings(const AddListReport& report);

// The same for an open list, read from its start as the updater reads it,
// holding no more than one line at a time. False, with problem set, when it
// cannot be read.
bool addListStreamWarnings(FILE* file, std::vector<AddListWarning>* warnings, std::string* problem);

// "fernholt-tool: NAME: line 4: warning: TEXT" (or "error:" when strict).
std::string formatAddListWarning(const AddListWarning& warning, const std::string& name,
                                 bool strict);

#endif  // FERNHOLT_TOOL_ADD_WARNINGS_H_
