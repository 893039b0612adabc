// A deliberately wrong exe for the PE checker's own tests: a console program
// that needs the C++ runtime DLLs, built without ASLR and DEP, and whose
// manifest and version resources are off.
#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  try {
    if (argc > 5) throw std::runtime_error(argv[0]);
    const std::string name(argv[0]);
    std::puts((name + "!").c_str());
  } catch (const std::exception& error) {
    std::puts(error.what());
  }
  return 0;
}
