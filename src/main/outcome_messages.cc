#include "main/outcome_messages.h"

#include "main/messages.h"

BoxMessage messageOfUpdate(UpdateOutcome outcome) {
  switch (outcome) {
    case UpdateOutcome::kCompleted:
      return {kCompletedText, kCompletedCaption};
    case UpdateOutcome::kSaveUnreadable:
      return {kSaveUnreadableText, kErrorCaption};
    case UpdateOutcome::kSaveNotStored:
      break;
    case UpdateOutcome::kSaveInUse:
      return {kSaveInUseText, kErrorCaption};
    case UpdateOutcome::kSaveReadOnly:
      return {kSaveReadOnlyText, kErrorCaption};
    case UpdateOutcome::kDiskFull:
      return {kDiskFullText, kErrorCaption};
    case UpdateOutcome::kSaveMissing:
      return {kSaveMissingText, kErrorCaption};
  }
  return {kSaveNotStoredText, kErrorCaption};
}
