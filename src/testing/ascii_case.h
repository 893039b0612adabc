// The system's compare of file names, as far as the tests' paths need it:
// ASCII letters fold, everything else must match.
#ifndef FERNHOLT_TESTING_ASCII_CASE_H_
#define FERNHOLT_TESTING_ASCII_CASE_H_

#include <string>

inline bool sameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

#endif  // FERNHOLT_TESTING_ASCII_CASE_H_
