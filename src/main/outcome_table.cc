#include "main/outcome_table.h"

#include "main/messages.h"

namespace {

constexpr BoxMessage kNotStoredBox = {kSaveNotStoredText, kErrorCaption};
constexpr BoxMessage kUnreadableBox = {kSaveUnreadableText, kErrorCaption};
constexpr BoxMessage kUndoneBox = {kUndoneText, kCompletedCaption};
constexpr BoxMessage kNoBackupBox = {kNoBackupText, kErrorCaption};

constexpr const char kNotWritten[] = "not changed: the new save could not be written{}";
// Without the system's words the cause can only be guessed at.
constexpr const char kNotWrittenGuess[] = " (is the folder missing or not writable?)";
constexpr OutcomeWords kNotStoredWords = {kNotStoredBox, kNotWritten, kNotWrittenGuess, 1, nullptr};

}  // namespace

constexpr OutcomeRow kOutcomeRows[] = {
    {SaveOutcomeKind::kDone, {{kCompletedText, kCompletedCaption}, "", "", 0, nullptr}},
    // Never the end of a run.
    {SaveOutcomeKind::kAbsent, kNotStoredWords},
    {SaveOutcomeKind::kMalformed,
     {kUnreadableBox, "{}; nothing was changed", "cannot be read", 1, nullptr}},
    {SaveOutcomeKind::kUnreadable,
     {kUnreadableBox, "{}; nothing was changed", "cannot be read", 1, nullptr}},
    {SaveOutcomeKind::kNotAFile,
     {kNotStoredBox, "not changed: it is not a file{}", "", 1, nullptr}},
    {SaveOutcomeKind::kInUse,
     {{kSaveInUseText, kErrorCaption},
      "not changed: it is in use by another program (close the game and try again){}",
      "",
      3,
      "SAVE in use by another program"}},
    {SaveOutcomeKind::kReadOnly,
     {{kSaveReadOnlyText, kErrorCaption},
      "not changed: it is read-only (clear that and try again){}",
      "",
      4,
      "SAVE read-only"}},
    {SaveOutcomeKind::kDiskFull,
     {{kDiskFullText, kErrorCaption},
      "not changed: the disk is full (free some space and try again){}",
      "",
      5,
      "disk full"}},
    {SaveOutcomeKind::kNoPermission,
     {{kSaveNoPermissionText, kErrorCaption},
      "not changed: no permission to write it or its folder (run as a user who may, or as "
      "administrator){}",
      "",
      6,
      "no permission to write SAVE or its folder"}},
    {SaveOutcomeKind::kNotStored, kNotStoredWords},
    // The detail: what stands at the save's name, and the backup's path.
    {SaveOutcomeKind::kSaveMissing,
     {{kSaveMissingText, kErrorCaption},
      "not changed: {}, but its backup {} is there (put it back first with \"fernholt-tool "
      "undo\")",
      "no such file",
      1,
      nullptr}},
    {SaveOutcomeKind::kSwapped,
     {kUndoneBox, "swapped: the backup is the save now, and the save it replaced is the backup", "",
      0, nullptr}},
    {SaveOutcomeKind::kRestored,
     {kUndoneBox, "restored: there was no save; a copy of the backup is the save now", "", 0,
      nullptr}},
    {SaveOutcomeKind::kNoBackup,
     {kNoBackupBox, "no such file: there is nothing to put back; nothing was changed", "", 1,
      nullptr}},
    {SaveOutcomeKind::kBackupIsTheSave,
     {kNoBackupBox, "the same file as the save: there is nothing to put back; nothing was changed",
      "", 1, nullptr}},
    {SaveOutcomeKind::kBackupMalformed,
     {{kBackupMalformedText, kErrorCaption}, "{}; nothing was changed", "empty file", 1, nullptr}},
};
const size_t kOutcomeRowCount = sizeof kOutcomeRows / sizeof kOutcomeRows[0];

namespace {

constexpr OutcomeWords kAddListUnread = {
    {kAddTxtUnreadableText, kErrorCaption},
    "cannot be read to its end (it broke off, or its size changed while it was read); nothing "
    "was changed",
    "",
    1,
    nullptr};

}  // namespace

constexpr AddListRow kAddListRows[] = {
    {AddListLoadResult::kLoaded, {{kCompletedText, kCompletedCaption}, "", "", 0, nullptr}},
    // The tool opens the list itself and names the path's own problem.
    {AddListLoadResult::kNotOpened,
     {{kAddTxtMissingText, kErrorCaption}, "no such file", "", 1, nullptr}},
    // A held file is there: not "not found".
    {AddListLoadResult::kRefused, kAddListUnread},
    {AddListLoadResult::kUtf16,
     {{kAddTxtEncodingText, kErrorCaption},
      "its encoding is not supported: it is UTF-16 text; save it again as Shift-JIS or UTF-8 and "
      "run again; nothing was changed",
      "",
      1,
      nullptr}},
    {AddListLoadResult::kReadError, kAddListUnread},
};
const size_t kAddListRowCount = sizeof kAddListRows / sizeof kAddListRows[0];

const OutcomeWords& wordsOfOutcome(SaveOutcomeKind kind) {
  for (const OutcomeRow& row : kOutcomeRows) {
    if (row.kind == kind) return row.words;
  }
  return kNotStoredWords;  // the table's test sees that none is missing
}

const OutcomeWords& wordsOfAddList(AddListLoadResult result) {
  for (const AddListRow& row : kAddListRows) {
    if (row.result == result) return row.words;
  }
  return kAddListUnread;
}

BoxMessage messageOfOutcome(SaveOutcomeKind kind) { return wordsOfOutcome(kind).box; }

BoxMessage messageOfAddList(AddListLoadResult result, bool inTemporaryFolder) {
  if (result == AddListLoadResult::kNotOpened && inTemporaryFolder) {
    return {kAddTxtMissingInZipText, kErrorCaption};
  }
  return wordsOfAddList(result).box;
}

std::string toolWordsOf(const OutcomeWords& words, const std::vector<std::string>& detail) {
  std::string out;
  size_t used = 0;
  for (const char* at = words.toolWords; *at; ++at) {
    if (at[0] == '{' && at[1] == '}') {
      out += used < detail.size() ? detail[used] : used == 0 ? words.noDetail : "";
      ++used;
      ++at;
    } else {
      out += *at;
    }
  }
  return out;
}
