// The updater's one way of telling the user something: a modal box with an
// OK button, no owner window and no icon.
#ifndef FERNHOLT_MAIN_MESSAGE_BOX_H_
#define FERNHOLT_MAIN_MESSAGE_BOX_H_

// Shows text under caption, both Shift-JIS bytes (messages.h), and returns
// when the user dismisses it. Readable in every ANSI code page: where the
// process's is 932 the bytes go to the system as they are, and under any
// other they are converted from code page 932 first.
void showMessage(const char* text, const char* caption);

#endif  // FERNHOLT_MAIN_MESSAGE_BOX_H_
