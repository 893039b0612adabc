/*
 * Turns the kind of a run's outcome into the text and caption of its box. Kinds the player need
 * not tell apart share a case. The switch has no default, so a compiler that checks enum switches
 * can point out a new kind left unhandled.
 */
#include "main/outcome_messages.h"

#include "main/messages.h"

BoxMessage messageOfOutcome(SaveOutcomeKind outcome) {
  switch (outcome) {
    case SaveOutcomeKind::kDone:
      return {kCompletedText, kCompletedCaption};
    case SaveOutcomeKind::kMalformed:
    case SaveOutcomeKind::kUnreadable:
      return {kSaveUnreadableText, kErrorCaption};
    case SaveOutcomeKind::kInUse:
      return {kSaveInUseText, kErrorCaption};
    case SaveOutcomeKind::kReadOnly:
      return {kSaveReadOnlyText, kErrorCaption};
    case SaveOutcomeKind::kDiskFull:
      return {kDiskFullText, kErrorCaption};
    case SaveOutcomeKind::kNoPermission:
      return {kSaveNoPermissionText, kErrorCaption};
    case SaveOutcomeKind::kSaveMissing:
      return {kSaveMissingText, kErrorCaption};
    case SaveOutcomeKind::kSwapped:
    case SaveOutcomeKind::kRestored:
      return {kUndoneText, kCompletedCaption};
    case SaveOutcomeKind::kNoBackup:
    // A backup that is the save itself holds no earlier state to return to.
    case SaveOutcomeKind::kBackupIsTheSave:
      return {kNoBackupText, kErrorCaption};
    case SaveOutcomeKind::kBackupMalformed:
      return {kBackupMalformedText, kErrorCaption};
    case SaveOutcomeKind::kAbsent:  // never the end of a run
    case SaveOutcomeKind::kNotAFile:
    case SaveOutcomeKind::kNotStored:
      break;
  }
  // Reached by the kinds that break above, so they still get an error box.
  return {kSaveNotStoredText, kErrorCaption};
}
