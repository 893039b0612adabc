// The system's own words for the number a failed disk call gave, for the
// tool's messages: strerror and the errno natively, FormatMessage and the
// error code on Windows. A player's box never shows them.
#ifndef FERNHOLT_TOOL_SYSTEM_ERROR_H_
#define FERNHOLT_TOOL_SYSTEM_ERROR_H_

#include <string>

// "Permission denied (errno 13)"; empty for 0, where the system gave none.
std::string systemErrorWords(int systemError);

#endif  // FERNHOLT_TOOL_SYSTEM_ERROR_H_
