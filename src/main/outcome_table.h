// What every way a run can end is called: one row per outcome kind with the
// box both programs show and fernholt-tool's words and exit code, and one
// per Add list result, so that the programs and the tool name a cause alike.
// The tool adds only its detail: the file's path, where a save went wrong,
// the system's words.
#ifndef FERNHOLT_MAIN_OUTCOME_TABLE_H_
#define FERNHOLT_MAIN_OUTCOME_TABLE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "main/message_text.h"
#include "savefile/save_outcome.h"

struct OutcomeWords {
  BoxMessage box;
  // The tool's words: each "{}" takes one piece of the tool's detail, in
  // order; with no detail given, the first takes noDetail.
  const char* toolWords;
  const char* noDetail;
  int exitCode;
  // The exit code's meaning in the exit sentence of `apply --help` and
  // `undo --help`, where the code is this row's own; else null.
  const char* exitMeaning;
};

struct OutcomeRow {
  SaveOutcomeKind kind;
  OutcomeWords words;
};

struct AddListRow {
  AddListLoadResult result;
  OutcomeWords words;
};

extern const OutcomeRow kOutcomeRows[];
extern const size_t kOutcomeRowCount;
extern const AddListRow kAddListRows[];
extern const size_t kAddListRowCount;

// The row of kind (or of result); every one has exactly one.
const OutcomeWords& wordsOfOutcome(SaveOutcomeKind kind);
const OutcomeWords& wordsOfAddList(AddListLoadResult result);

// The box by the kind alone: the system's own words are the tool's, never a
// player's.
BoxMessage messageOfOutcome(SaveOutcomeKind kind);

// The box for an Add list that was not read. An exe opened inside a zip
// runs alone, copied to the temporary folder, while the player sees Add.txt
// beside it in the zip: a missing list there says so.
BoxMessage messageOfAddList(AddListLoadResult result, bool inTemporaryFolder);

// The tool's words of a row, its "{}" filled with detail.
std::string toolWordsOf(const OutcomeWords& words, const std::vector<std::string>& detail = {});

#endif  // FERNHOLT_MAIN_OUTCOME_TABLE_H_
