#include <windows.h>

#include "main/message_box.h"
#include "main/sjis.h"

namespace {

// Room for the longest message and its NUL, in UTF-16 units: a Shift-JIS
// character never becomes more than one.
constexpr int kWideTextUnits = 512;

// The Shift-JIS text as UTF-16; false when it does not convert or fit.
bool wideFromShiftJis(const char* text, wchar_t* wide) {
  // Code page 932 is present on every Windows since Vista, whatever its
  // language.
  return MultiByteToWideChar(kCodePageShiftJis, MB_ERR_INVALID_CHARS, text, -1, wide,
                             kWideTextUnits) > 0;
}

}  // namespace

void showMessage(const char* text, const char* caption) {
  if (GetACP() != kCodePageShiftJis) {
    wchar_t wideText[kWideTextUnits];
    wchar_t wideCaption[kWideTextUnits];
    if (wideFromShiftJis(text, wideText) && wideFromShiftJis(caption, wideCaption)) {
      MessageBoxW(nullptr, wideText, wideCaption, MB_OK);
      return;
    }
  }
  MessageBoxA(nullptr, text, caption, MB_OK);
}
