// fernholt-tool: makes and checks Add lists and inspects and updates saves
// with the updater's own code.
#include <string>
#include <vector>

#include "cli.h"
#include "console.h"

int main(int argc, char** argv) {
  prepareConsole();
  return runTool(std::vector<std::string>(argv + 1, argv + argc));
}
