#include <windows.h>

#include <cstring>
#include <string>

#include "main/message_box.h"
#include "main/sjis.h"
#include "main/wide_text-win32.h"

namespace {

// What a box joins the two languages with where Windows is not in Japanese.
constexpr wchar_t kTextJoin[] = L"\r\n\r\n";
constexpr wchar_t kCaptionJoin[] = L" / ";

// The language of the user's menus and dialogs, not the code page: a Western
// Windows may run non-Unicode programs in code page 932, and a Japanese one
// with the UTF-8 option in 65001.
bool userReadsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// The Shift-JIS text as UTF-16; false when it does not convert (no text is
// empty). Code page 932 is present on every Windows since Vista, whatever
// its language.
bool wideFromShiftJis(const char* text, std::wstring* wide) {
  *wide = wideOf(text, std::strlen(text), kCodePageShiftJis, MB_ERR_INVALID_CHARS);
  return !wide->empty();
}

}  // namespace

void showMessage(const MessageText& text, const MessageText& caption) {
  const bool japanese = userReadsJapanese();
  if (!japanese || GetACP() != kCodePageShiftJis) {
    std::wstring wideText;
    std::wstring wideCaption;
    if (wideFromShiftJis(text.japanese, &wideText) &&
        wideFromShiftJis(caption.japanese, &wideCaption)) {
      if (!japanese) {
        wideText.append(kTextJoin).append(text.english);
        wideCaption.append(kCaptionJoin).append(caption.english);
      }
      MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), MB_OK);
      return;
    }
  }
  MessageBoxA(nullptr, text.japanese, caption.japanese, MB_OK);
}
