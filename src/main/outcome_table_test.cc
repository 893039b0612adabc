// The outcome table: one row for every kind and every Add list result, so
// that no cause reaches a box or the tool unnamed, and the tool's detail
// goes where its words say.
#include "main/outcome_table.h"

#include <gtest/gtest.h>

#include <string>

#include "main/messages.h"

namespace {

// Whether value names an enumerator. No default: a value added to an enum
// and not here fails the build (-Wswitch), and with it this test's list.
bool isOutcomeKind(int value) {
  switch (static_cast<SaveOutcomeKind>(value)) {
    case SaveOutcomeKind::kDone:
    case SaveOutcomeKind::kAbsent:
    case SaveOutcomeKind::kMalformed:
    case SaveOutcomeKind::kUnreadable:
    case SaveOutcomeKind::kNotAFile:
    case SaveOutcomeKind::kInUse:
    case SaveOutcomeKind::kReadOnly:
    case SaveOutcomeKind::kDiskFull:
    case SaveOutcomeKind::kNoPermission:
    case SaveOutcomeKind::kNotStored:
    case SaveOutcomeKind::kSaveMissing:
    case SaveOutcomeKind::kSwapped:
    case SaveOutcomeKind::kRestored:
    case SaveOutcomeKind::kNoBackup:
    case SaveOutcomeKind::kBackupIsTheSave:
    case SaveOutcomeKind::kBackupMalformed:
      return true;
  }
  return false;
}

bool isAddListResult(int value) {
  switch (static_cast<AddListLoadResult>(value)) {
    case AddListLoadResult::kLoaded:
    case AddListLoadResult::kNotOpened:
    case AddListLoadResult::kRefused:
    case AddListLoadResult::kUtf16:
    case AddListLoadResult::kReadError:
      return true;
  }
  return false;
}

constexpr int kValuesLookedAt = 64;

TEST(OutcomeTable, EveryKindAndEveryAddListResultHasExactlyOneRow) {
  int kinds = 0;
  for (int value = 0; value < kValuesLookedAt; ++value) {
    if (!isOutcomeKind(value)) continue;
    ++kinds;
    int rows = 0;
    for (size_t i = 0; i < kOutcomeRowCount; ++i) {
      rows += kOutcomeRows[i].kind == static_cast<SaveOutcomeKind>(value);
    }
    EXPECT_EQ(rows, 1) << "kind " << value;
  }
  EXPECT_EQ(static_cast<size_t>(kinds), kOutcomeRowCount);

  int results = 0;
  for (int value = 0; value < kValuesLookedAt; ++value) {
    if (!isAddListResult(value)) continue;
    ++results;
    int rows = 0;
    for (size_t i = 0; i < kAddListRowCount; ++i) {
      rows += kAddListRows[i].result == static_cast<AddListLoadResult>(value);
    }
    EXPECT_EQ(rows, 1) << "result " << value;
  }
  EXPECT_EQ(static_cast<size_t>(results), kAddListRowCount);
}

TEST(OutcomeTable, OnlyWhatWasDoneEndsInTheDoneCaptionAndExitsZero) {
  for (size_t i = 0; i < kOutcomeRowCount; ++i) {
    const OutcomeRow& row = kOutcomeRows[i];
    SCOPED_TRACE(static_cast<int>(row.kind));
    const bool done = row.kind == SaveOutcomeKind::kDone || row.kind == SaveOutcomeKind::kSwapped ||
                      row.kind == SaveOutcomeKind::kRestored;
    EXPECT_EQ(&row.words.box.caption, done ? &kCompletedCaption : &kErrorCaption);
    EXPECT_EQ(row.words.exitCode == 0, done);
    // A code of its own is one --help explains.
    EXPECT_EQ(row.words.exitMeaning != nullptr, row.words.exitCode > 2);
  }
}

TEST(OutcomeTable, TheAddListBoxesAreTheOnesItsReadingNames) {
  struct Case {
    AddListLoadResult result;
    bool inTemporaryFolder;
    const MessageText& text;
  };
  const Case cases[] = {
      {AddListLoadResult::kNotOpened, false, kAddTxtMissingText},
      {AddListLoadResult::kNotOpened, true, kAddTxtMissingInZipText},
      // Only a missing list is blamed on the zip.
      {AddListLoadResult::kRefused, true, kAddTxtUnreadableText},
      {AddListLoadResult::kReadError, false, kAddTxtUnreadableText},
      {AddListLoadResult::kUtf16, true, kAddTxtEncodingText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    const BoxMessage box = messageOfAddList(c.result, c.inTemporaryFolder);
    EXPECT_EQ(&box.text, &c.text);
    EXPECT_EQ(&box.caption, &kErrorCaption);
  }
}

TEST(OutcomeTable, TheToolsDetailFillsItsPlacesInOrderOrGivesWayToTheRowsOwn) {
  const OutcomeWords& notStored = wordsOfOutcome(SaveOutcomeKind::kNotStored);
  EXPECT_EQ(toolWordsOf(notStored),
            "not changed: the new save could not be written (is the folder missing or not "
            "writable?)");
  EXPECT_EQ(toolWordsOf(notStored, {"; the system says: x"}),
            "not changed: the new save could not be written; the system says: x");
  EXPECT_EQ(toolWordsOf(wordsOfOutcome(SaveOutcomeKind::kSaveMissing), {"it is empty", "b.bak"}),
            "not changed: it is empty, but its backup b.bak is there (put it back first with "
            "\"fernholt-tool undo\")");
  EXPECT_EQ(toolWordsOf(wordsOfOutcome(SaveOutcomeKind::kBackupMalformed)),
            "empty file; nothing was changed");
}

}  // namespace
