// Standard output checked once, when the tool is done, as GNU tools do: a
// redirection onto a full disk or a closed pipe must never pass for a
// success, since a script would go on with an empty or cut file.
#ifndef FERNHOLT_TOOL_STANDARD_OUTPUT_H_
#define FERNHOLT_TOOL_STANDARD_OUTPUT_H_

#include <string>

// How messages name standard output.
extern const char kStandardOutputName[];

// Flushes and closes standard output. False, with problem set, when a write
// to it or its close failed.
bool closeStandardOutput(std::string* problem);

#endif  // FERNHOLT_TOOL_STANDARD_OUTPUT_H_
