// The one kind of box both programs show: modal, no owner, OK alone.
#ifndef FERNHOLT_MAIN_MESSAGE_BOX_H_
#define FERNHOLT_MAIN_MESSAGE_BOX_H_

// Shows text under caption (both messages.h texts) and returns once it is
// dismissed.
void showMessage(const char* text, const char* caption);

#endif  // FERNHOLT_MAIN_MESSAGE_BOX_H_
