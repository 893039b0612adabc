// The whole update and nothing else, for the peak-memory figure of the core
// beside the command-line tool's:
//   fernholt_bench_update SAVE ADDTXT
#include <cstdio>

#include "addlist/add_list.h"
#include "main/update.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SAVE ADDTXT\n", argv[0]);
    return 2;
  }
  if (loadAddListFile(argv[2]) != AddListLoadResult::kLoaded) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  const SaveOutcome outcome = updateSaveWithAddList(argv[1], nullptr);
  if (outcome != SaveOutcomeKind::kDone) {
    std::fprintf(stderr, "update not completed\n");
    return 1;
  }
  return 0;
}
