#include <windows.h>

#include "main/message_box.h"

void showMessage(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}
