// scramble, unscramble and list.
#include <cstdio>
#include <string>

#include "add_explain.h"
#include "add_pieces.h"
#include "commands.h"
#include "console.h"
#include "output_file.h"

int reportFileProblem(const std::string& file, const std::string& problem) {
  std::fprintf(stderr, "fernholt-tool: %s: %s\n", printableArgument(file).c_str(), problem.c_str());
  return kExitBadData;
}

int runRewrite(const std::string& in, const std::string& out, AddLineMode target) {
  std::string problem;
  AddFile file;
  if (!readAddFilePath(in, &file, &problem)) return reportFileProblem(in, problem);
  std::string rewritten;
  if (!rewriteAddList(file, target, &rewritten, &problem)) return reportFileProblem(in, problem);
  if (!writeOutput(out, rewritten, &problem)) return reportFileProblem(out, problem);
  if (!out.empty()) {
    std::printf("%s: the %s form of %s\n", printableArgument(out).c_str(),
                target == AddLineMode::kScrambled ? "scrambled" : "plain",
                printableArgument(in).c_str());
  }
  return kExitOk;
}

int runList(const std::string& in, bool explain) {
  std::string problem;
  FILE* stream = openAddListFile(in, &problem);
  if (!stream) return reportFileProblem(in, problem);
  if (!explain) {
    // The updater's own reading, into its own list.
    AddList.clear();
    const bool read = readAddListStream(stream);
    std::fclose(stream);
    if (!read) return reportFileProblem(in, kUtf16ListProblem);
    for (int32_t value : AddList) std::printf("%ld\n", static_cast<long>(value));
    return kExitOk;
  }
  AddListReport report;
  const bool read = explainAddList(stream, &report, &problem);
  std::fclose(stream);
  if (!read) return reportFileProblem(in, problem);
  std::fputs(formatAddListReport(report, printableArgument(in)).c_str(), stdout);
  return kExitOk;
}
