// fernholt-tool: makes and checks Add lists and inspects and updates saves
// with the updater's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "console.h"
#include "standard_output.h"

int main(int argc, char** argv) {
  prepareConsole();
  const int exitCode = runTool(std::vector<std::string>(argv + 1, argv + argc));
  std::string problem;
  if (!closeStandardOutput(&problem)) {
    std::fprintf(stderr, "fernholt-tool: %s: %s\n", kStandardOutputName, problem.c_str());
    return exitCode == kExitOk ? kExitBadData : exitCode;
  }
  return exitCode;
}
