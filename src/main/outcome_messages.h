// The box each outcome gets: one table for both programs, so that
// FernholtUndo.exe names a cause exactly as the updater does.
#ifndef FERNHOLT_MAIN_OUTCOME_MESSAGES_H_
#define FERNHOLT_MAIN_OUTCOME_MESSAGES_H_

#include "main/message_text.h"
#include "savefile/save_outcome.h"

struct BoxMessage {
  const MessageText& text;
  const MessageText& caption;
};

// By the kind alone: the system's own words are the tool's, never a
// player's.
BoxMessage messageOfOutcome(SaveOutcomeKind outcome);

#endif  // FERNHOLT_MAIN_OUTCOME_MESSAGES_H_
