// POSIX arguments are bytes, shown and opened as they are.
#include <string>
#include <vector>

#include "tool_main.h"

int main(int argc, char** argv) {
  return runToolMain(std::vector<std::string>(argv + 1, argv + argc));
}
