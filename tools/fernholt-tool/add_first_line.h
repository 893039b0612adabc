// The first line of an Add list decides how the updater reads every other
// line. A plain list whose first line is not exactly "[Add]" is read as
// scrambled, and every identifier changes; these tell such a list from one
// that is really scrambled.
#ifndef FERNHOLT_TOOL_ADD_FIRST_LINE_H_
#define FERNHOLT_TOOL_ADD_FIRST_LINE_H_

#include <string>

#include "text_display.h"

// Whether a line holds only what a plain decimal line may: digits, signs,
// spaces, tabs, CR and its LF.
bool isPlainDecimalLine(const std::string& bytes);

// The warning for the first line (its bytes, LF dropped) of a list the
// updater reads as scrambled, or "" when it looks meant to be. laterArePlain:
// every later line is plain decimal text as it stands, and one holds a digit;
// encoding: the list's, for quoting the line.
std::string scrambledFirstLineWarning(const std::string& firstLine, bool laterArePlain,
                                      TextEncoding encoding);

#endif  // FERNHOLT_TOOL_ADD_FIRST_LINE_H_
