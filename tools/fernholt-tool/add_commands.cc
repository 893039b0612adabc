// scramble, unscramble and list.
#include <cstdio>
#include <string>

#include "add_explain.h"
#include "add_pieces.h"
#include "add_warnings.h"
#include "commands.h"
#include "console.h"
#include "main/outcome_table.h"
#include "output_file.h"

namespace {

// Tells every warning on standard error. False when strict and there was
// one: the caller then writes nothing.
bool passesWarnings(const std::vector<AddListWarning>& warnings, const std::string& name,
                    bool strict, const char* refused) {
  for (const AddListWarning& warning : warnings) {
    std::fputs(formatAddListWarning(warning, printableArgument(name), strict).c_str(), stderr);
  }
  if (!strict || warnings.empty()) return true;
  reportFileProblem(name, std::string("refused: --strict makes every warning an error") + refused);
  return false;
}

bool explainPath(const std::string& in, AddListReport* report, std::string* problem) {
  FILE* stream = openAddListFile(in, problem);
  if (!stream) return false;
  const bool read = explainAddList(stream, report, problem);
  std::fclose(stream);
  return read;
}

}  // namespace

int reportFileProblem(const std::string& file, const std::string& problem) {
  std::fprintf(stderr, "fernholt-tool: %s: %s\n", printableArgument(file).c_str(), problem.c_str());
  return kExitBadData;
}

int runRewrite(const std::string& in, const std::string& out, AddLineMode target, bool strict) {
  std::string problem;
  AddListReport report;
  // Only the scrambled form is warned about, and only warnings need the
  // explained reading.
  const bool read = target == AddLineMode::kScrambled ? explainPath(in, &report, &problem)
                                                      : readAddFilePath(in, &report.file, &problem);
  if (!read) return reportFileProblem(in, problem);
  std::string rewritten;
  if (!rewriteAddList(report.file, target, &rewritten, &problem)) {
    // A plain list whose first line is not quite "[Add]" is told why.
    if (target == AddLineMode::kScrambled) {
      for (const AddListWarning& warning : addListWarnings(report)) {
        if (warning.line != 1) continue;
        std::fputs(formatAddListWarning(warning, printableArgument(in), strict).c_str(), stderr);
      }
    }
    return reportFileProblem(in, problem);
  }
  // The warnings are about what the updater reads from the plain form; the
  // scrambled form gives the same.
  if (target == AddLineMode::kScrambled &&
      !passesWarnings(addListWarnings(report), in, strict, "; nothing was written")) {
    return kExitBadData;
  }
  if (!writeOutput(out, rewritten, &problem)) return reportFileProblem(out, problem);
  if (!out.empty()) {
    std::printf("%s: the %s form of %s\n", printableArgument(out).c_str(),
                target == AddLineMode::kScrambled ? "scrambled" : "plain",
                printableArgument(in).c_str());
  }
  return kExitOk;
}

int runList(const std::string& in, bool explain, bool strict) {
  std::string problem;
  FILE* stream = openAddListFile(in, &problem);
  if (!stream) return reportFileProblem(in, problem);
  // The updater's own reading, into its own list, is what is printed; the
  // readings after it only tell of it. Without --explain they hold one line
  // at a time, so that a long list costs no more than the updater's reading.
  AddList.clear();
  const AddListLoadResult loaded = readAddListStream(stream, streamSizeAtOpen(stream));
  if (loaded != AddListLoadResult::kLoaded) {
    std::fclose(stream);
    // In apply's words: the list is refused as the updater refuses it.
    const OutcomeWords& words = wordsOfAddList(loaded);
    reportFileProblem(in, toolWordsOf(words));
    return words.exitCode;
  }
  std::rewind(stream);
  AddListReport report;
  std::vector<AddListWarning> warnings;
  const bool read = explain ? explainAddList(stream, &report, &problem)
                            : addListStreamWarnings(stream, &warnings, &problem);
  std::fclose(stream);
  if (!read) return reportFileProblem(in, problem);
  if (explain) {
    std::fputs(formatAddListReport(report, printableArgument(in)).c_str(), stdout);
    warnings = addListWarnings(report);
  }
  if (!passesWarnings(warnings, in, strict, "")) return kExitBadData;
  if (!explain) {
    for (int32_t value : AddList) std::printf("%ld\n", static_cast<long>(value));
  }
  return kExitOk;
}
