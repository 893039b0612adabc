// Disk calls that driver/disk_calls.h does not list, one of Windows and one
// of its C runtime, beside two that it does: check_disk_calls_test.py sees the
// check name the first two and pass the others.
#include <windows.h>

#include <cstdio>

bool probeRemoveFolder(const wchar_t* path) { return RemoveDirectoryW(path) != 0; }

int probeRemoveFile(const wchar_t* path) { return _wremove(path); }

bool probeCreate(const wchar_t* path) {
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  return file != INVALID_HANDLE_VALUE && CloseHandle(file);
}
