// One text the programs show, in both its languages. Every one of them is
// written once, in src/main/messages.txt; the build makes main/messages.h and
// messages.cc from it (scripts/fernholt_messages.py), so no code page bytes
// are typed by hand.
#ifndef FERNHOLT_MAIN_MESSAGE_TEXT_H_
#define FERNHOLT_MAIN_MESSAGE_TEXT_H_

struct MessageText {
  // Shift-JIS (code page 932) bytes: what MessageBoxA takes on a Japanese
  // Windows.
  const char* japanese;
  // ASCII, in UTF-16 for MessageBoxW: shown under the Japanese where the
  // user's interface language is not Japanese.
  const wchar_t* english;
};

// A box's text and the caption it goes under.
struct BoxMessage {
  const MessageText& text;
  const MessageText& caption;
};

#endif  // FERNHOLT_MAIN_MESSAGE_TEXT_H_
