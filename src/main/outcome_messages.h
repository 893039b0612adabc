// The box each outcome of an update gets: one table for both programs, so
// that FernholtUndo.exe names a cause exactly as the updater does.
#ifndef FERNHOLT_MAIN_OUTCOME_MESSAGES_H_
#define FERNHOLT_MAIN_OUTCOME_MESSAGES_H_

#include "main/message_text.h"
#include "main/update.h"

struct BoxMessage {
  const MessageText& text;
  const MessageText& caption;
};

BoxMessage messageOfUpdate(UpdateResult outcome);

#endif  // FERNHOLT_MAIN_OUTCOME_MESSAGES_H_
