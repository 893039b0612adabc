// A DLL that a test puts beside a program under the name of a system DLL, as
// an attacker would. It exports nothing and does nothing but leave a mark:
// on load it appends the loading program's path and a line feed to
// "<its own path>.loaded", so the test can tell whether, and by whom, it
// was loaded.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char marker[MAX_PATH + 8] = {};
  const DWORD length = GetModuleFileNameA(self, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcpyA(marker + length, ".loaded");
  char program[MAX_PATH + 1] = {};
  DWORD programLength = GetModuleFileNameA(nullptr, program, MAX_PATH);
  program[programLength++] = '\n';
  const HANDLE file = CreateFileA(marker, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  DWORD written = 0;
  WriteFile(file, program, programLength, &written, nullptr);
  CloseHandle(file);
  return TRUE;
}
