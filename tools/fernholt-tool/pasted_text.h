// Characters that editors, spreadsheets and web pages put into a list and
// that look like digits, signs or spaces but are none to the updater's
// conversion, named so that a publisher sees what to retype.
#ifndef FERNHOLT_TOOL_PASTED_TEXT_H_
#define FERNHOLT_TOOL_PASTED_TEXT_H_

#include <string>

// What text (a line's bytes, UTF-8 or Shift-JIS) holds of them, e.g.
// "it holds full-width digits (０ to ９), which are no digits to the updater";
// "" when it holds none.
std::string namePastedText(const std::string& text);

// Whether a line's bytes look like UTF-16 text without its byte order mark:
// a NUL byte beside each character.
bool looksLikeUtf16(const std::string& bytes);

#endif  // FERNHOLT_TOOL_PASTED_TEXT_H_
