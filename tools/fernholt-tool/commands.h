// The tool's commands, each given its parsed arguments; each returns the
// process exit code: 0 done, 1 bad data or a failed check, 2 bad usage;
// apply and undo add the codes of the outcome table (main/outcome_table.h).
#ifndef FERNHOLT_TOOL_COMMANDS_H_
#define FERNHOLT_TOOL_COMMANDS_H_

#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "main/outcome_table.h"
#include "savefile/save_outcome.h"

constexpr int kExitOk = 0;
constexpr int kExitBadData = 1;
constexpr int kExitUsage = 2;

// Writes "fernholt-tool: FILE: PROBLEM" to standard error; returns kExitBadData.
int reportFileProblem(const std::string& file, const std::string& problem);

// Writes a row's words, its "{}" filled with detail, as a problem of file;
// returns the row's exit code.
int reportOutcomeWords(const std::string& file, const OutcomeWords& words,
                       const std::vector<std::string>& detail = {});

// The cause the updater's box names for a save left as it was, in the
// outcome table's words and the system's; returns the row's exit code.
int reportNotStored(const std::string& savePath, const SaveOutcome& outcome);

// target kScrambled: scramble; kPlain: unscramble. An empty out means
// standard output. strict: a list that draws a warning is refused.
int runRewrite(const std::string& in, const std::string& out, AddLineMode target, bool strict);
int runList(const std::string& in, bool explain, bool strict);

struct ImportOptions {
  std::string table;
  std::string out;          // empty: standard output
  size_t columnNumber = 0;  // --column N, from 1; 0: not given so
  std::string columnName;   // --column NAME; empty: not given so
  bool scramble = false;
  bool dropRepeats = false;
};
int runImport(const ImportOptions& options);
// section: "" for all, else "HS", "ID" or "CD".
int runSaveShow(const std::string& path, bool json, const std::string& section);
int runSaveCheck(const std::string& path);
int runSaveIds(const std::string& path);
int runSaveDiff(const std::string& before, const std::string& after);
int runApply(const std::string& savePath, const std::string& addPath, bool create);
int runUndo(const std::string& savePath);

#endif  // FERNHOLT_TOOL_COMMANDS_H_
