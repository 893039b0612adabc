// The programs' one way of telling the user something: a modal box with an
// OK button, no owner window and no icon.
#ifndef FERNHOLT_MAIN_MESSAGE_BOX_H_
#define FERNHOLT_MAIN_MESSAGE_BOX_H_

#include "main/message_text.h"

// Shows text under caption (messages.h) and returns when the user dismisses
// it. Where the user's interface language is Japanese the box holds the
// Japanese alone, readable in every ANSI code page: under 932 the bytes go
// to the system as they are, under any other they are converted from code
// page 932 first. Elsewhere the English goes under the Japanese text, after
// a blank line, and beside the Japanese caption: "エラー / Error".
void showMessage(const MessageText& text, const MessageText& caption);
inline void showMessage(const BoxMessage& box) { showMessage(box.text, box.caption); }

#endif  // FERNHOLT_MAIN_MESSAGE_BOX_H_
