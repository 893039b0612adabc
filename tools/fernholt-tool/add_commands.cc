// scramble, unscramble and list.
#include <cstdio>
#include <string>

#include "add_pieces.h"
#include "add_reading.h"
#include "commands.h"
#include "main/outcome_table.h"
#include "output_file.h"

namespace {

// Tells every warning on standard error. False when strict and there was
// one: the caller then writes nothing.
bool passesWarnings(const std::vector<AddListWarning>& warnings, const std::string& name,
                    bool strict, const char* refused) {
  for (const AddListWarning& warning : warnings) {
    std::fputs(formatAddListWarning(warning, name, strict).c_str(), stderr);
  }
  if (!strict || warnings.empty()) return true;
  reportFileProblem(name, std::string("refused: --strict makes every warning an error") + refused);
  return false;
}

bool readPath(const std::string& in, AddListReport* report, std::vector<AddListWarning>* warnings,
              std::string* problem) {
  FILE* stream = openAddListFile(in, problem);
  if (!stream) return false;
  const bool read = explainAddList(stream, report, problem, warnings);
  std::fclose(stream);
  return read;
}

}  // namespace

int reportFileProblem(const std::string& file, const std::string& problem) {
  std::fprintf(stderr, "fernholt-tool: %s: %s\n", file.c_str(), problem.c_str());
  return kExitBadData;
}

int reportOutcomeWords(const std::string& file, const OutcomeWords& words,
                       const std::vector<std::string>& detail) {
  reportFileProblem(file, toolWordsOf(words, detail));
  return words.exitCode;
}

int runRewrite(const std::string& in, const std::string& out, AddLineMode target, bool strict) {
  std::string problem;
  AddListReport report;
  std::vector<AddListWarning> warnings;
  if (!readPath(in, &report, &warnings, &problem)) return reportFileProblem(in, problem);
  // Only the scrambled form is warned about: the warnings are about what the
  // updater reads from the plain form, and the scrambled form gives the same.
  if (target != AddLineMode::kScrambled) warnings.clear();
  std::string rewritten;
  if (!rewriteAddList(report.file, target, &rewritten, &problem)) {
    // A plain list whose first line is not quite "[Add]" is told why.
    for (const AddListWarning& warning : warnings) {
      if (warning.line == 1) std::fputs(formatAddListWarning(warning, in, strict).c_str(), stderr);
    }
    return reportFileProblem(in, problem);
  }
  if (!passesWarnings(warnings, in, strict, "; nothing was written")) return kExitBadData;
  if (!writeOutput(out, rewritten, &problem)) return reportFileProblem(out, problem);
  if (!out.empty()) {
    std::printf("%s: the %s form of %s\n", out.c_str(),
                target == AddLineMode::kScrambled ? "scrambled" : "plain", in.c_str());
  }
  return kExitOk;
}

int runList(const std::string& in, bool explain, bool strict) {
  std::string problem;
  FILE* stream = openAddListFile(in, &problem);
  if (!stream) return reportFileProblem(in, problem);
  // One reading, the updater's own into its own list, is what is printed
  // and what the explanation and the warnings tell of. Without --explain it
  // holds one line at a time beside that list.
  AddListReport report;
  std::vector<AddListWarning> warnings;
  const AddListLoadResult loaded = readAddListShown(stream, explain ? &report : nullptr, &warnings);
  std::fclose(stream);
  if (loaded != AddListLoadResult::kLoaded) {
    // In apply's words: the list is refused as the updater refuses it.
    return reportOutcomeWords(in, wordsOfAddList(loaded));
  }
  if (explain) std::fputs(formatAddListReport(report, in).c_str(), stdout);
  if (!passesWarnings(warnings, in, strict, "")) return kExitBadData;
  if (!explain) {
    for (int32_t value : AddList) std::printf("%ld\n", static_cast<long>(value));
  }
  return kExitOk;
}
