#include "main/outcome_messages.h"

#include "main/messages.h"

BoxMessage messageOfUpdate(UpdateResult outcome) {
  switch (outcome) {
    case UpdateResult::kCompleted:
      return {kCompletedText, kCompletedCaption};
    case UpdateResult::kSaveUnreadable:
      return {kSaveUnreadableText, kErrorCaption};
    case UpdateResult::kSaveNotStored:
      break;
    case UpdateResult::kSaveInUse:
      return {kSaveInUseText, kErrorCaption};
    case UpdateResult::kSaveReadOnly:
      return {kSaveReadOnlyText, kErrorCaption};
    case UpdateResult::kDiskFull:
      return {kDiskFullText, kErrorCaption};
    case UpdateResult::kNoPermission:
      return {kSaveNoPermissionText, kErrorCaption};
    case UpdateResult::kSaveMissing:
      return {kSaveMissingText, kErrorCaption};
  }
  return {kSaveNotStoredText, kErrorCaption};
}
