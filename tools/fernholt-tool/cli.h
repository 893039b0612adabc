// The command line: which command, with which arguments, and the help.
#ifndef FERNHOLT_TOOL_CLI_H_
#define FERNHOLT_TOOL_CLI_H_

#include <string>
#include <vector>

// Runs one command line (without the program name) and returns the exit code.
int runTool(const std::vector<std::string>& args);

#endif  // FERNHOLT_TOOL_CLI_H_
