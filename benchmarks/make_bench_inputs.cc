// Writes the benchmark inputs for the whole-program figures:
//   make_bench_inputs save PATH IDS
//   make_bench_inputs addtxt PATH LINES [scrambled]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_inputs.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s save PATH IDS | addtxt PATH LINES [scrambled]\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const std::string path = argv[2];
  const size_t count = std::strtoull(argv[3], nullptr, 10);
  bool wrote = false;
  if (kind == "save") {
    wrote = writeBenchSave(path, count);
  } else if (kind == "addtxt") {
    wrote = writeBenchAddText(path, count, argc > 4 && std::strcmp(argv[4], "scrambled") == 0);
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }
  if (!wrote) std::fprintf(stderr, "could not write %s\n", path.c_str());
  return wrote ? 0 : 1;
}
