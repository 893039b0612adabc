// fernholt-tool: makes and checks Add lists and inspects and updates saves
// with the updater's own code.
#include "tool_main.h"

#include <cstdio>

#include "cli.h"
#include "commands.h"
#include "console.h"
#include "standard_output.h"

int runToolMain(const std::vector<std::string>& args) {
  prepareConsole();
  int exitCode = runTool(args);
  std::string problem;
  if (!closeStandardOutput(&problem)) {
    std::fprintf(stderr, "fernholt-tool: %s: %s\n", kStandardOutputName, problem.c_str());
    if (exitCode == kExitOk) exitCode = kExitBadData;
  }
  finishConsole();
  return exitCode;
}
