// Where a command's file output goes: a named file, replaced only once the
// new contents are complete, or standard output.
#ifndef FERNHOLT_TOOL_OUTPUT_FILE_H_
#define FERNHOLT_TOOL_OUTPUT_FILE_H_

#include <string>

// Writes bytes to path through path + ".tmp", flushed and then renamed over
// path, so that path holds the old contents or the new ones, never a part.
// An empty path means standard output, which is checked when the tool ends
// (closeStandardOutput). False, with problem set, on failure;
// the temporary file is then removed.
bool writeOutput(const std::string& path, const std::string& bytes, std::string* problem);

#endif  // FERNHOLT_TOOL_OUTPUT_FILE_H_
