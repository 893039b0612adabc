// What main does on every platform, once the arguments are UTF-8 text.
#ifndef FERNHOLT_TOOL_TOOL_MAIN_H_
#define FERNHOLT_TOOL_TOOL_MAIN_H_

#include <string>
#include <vector>

// Runs the command the arguments (the program's name left out) name and
// checks standard output at the end; returns the process exit code.
int runToolMain(const std::vector<std::string>& args);

#endif  // FERNHOLT_TOOL_TOOL_MAIN_H_
