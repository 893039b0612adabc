#include "driver/command.h"

#include <cwchar>

bool parseNumber(const std::wstring& text, unsigned long* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  *value = std::wcstoul(text.c_str(), &end, 0);
  return *end == L'\0';
}
