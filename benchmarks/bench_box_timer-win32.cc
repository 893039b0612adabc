// Times whole runs of Windows programs that each show message boxes, under
// the same Wine server, in turn: 0 1 2 0 1 2 ... Every box is answered with
// OK the moment it is seen, the same way for all, and each run is timed from
// CreateProcess to the end of the process, so that Wine's start-up of this
// program itself is in no figure.
//
//   bench_box_timer [--install-dir DIR] [--restore FROM TO] ROUNDS EXE...
//
//   --install-dir DIR  sets HKCU\Software\VORLANE\Fernholt INSTALLDIR first
//   --restore FROM TO  copies FROM over TO before each run of the first
//                      program (not timed), so that each starts from the
//                      same save
//
// Each program runs in its own folder. One line is printed per run:
//   <program index> <microseconds> <boxes answered> <exit code>
// and at the end "last-save-size <bytes of TO>", as the last run of the
// first program left it.
// windows.h must come before the other Windows headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 1;
constexpr DWORD kRunTimeoutMs = 60000;

struct BoxSearch {
  DWORD pid = 0;
  std::vector<HWND> boxes;
};

BOOL CALLBACK collectBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wcscmp(name, L"#32770") == 0) search->boxes.push_back(window);
  return TRUE;
}

std::wstring folderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// One run: the microseconds it took, the boxes answered and the exit code;
// false if it could not be started or had to be killed.
bool timeRun(const std::wstring& exe, LONGLONG* microseconds, int* boxes, DWORD* exitCode) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  const std::wstring folder = folderOf(exe);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER frequency, start, stop;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    return false;
  }
  std::vector<HWND> answered;
  const DWORD began = GetTickCount();
  bool finished = false;
  while (!finished) {
    if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) break;
    BoxSearch search;
    search.pid = process.dwProcessId;
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
      bool seen = false;
      for (HWND old : answered) seen = seen || old == box;
      if (seen) continue;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
      answered.push_back(box);
    }
    if (GetTickCount() - began > kRunTimeoutMs) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      finished = true;
    }
  }
  QueryPerformanceCounter(&stop);
  GetExitCodeProcess(process.hProcess, exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  *microseconds = (stop.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
  *boxes = static_cast<int>(answered.size());
  return !finished;
}

bool setInstallDir(const std::wstring& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VORLANE\\Fernholt", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
  const bool set =
      RegSetValueExW(key, L"INSTALLDIR", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                     bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

LONGLONG fileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_box_timer [--install-dir DIR] [--restore FROM TO] ROUNDS EXE...\n");
  return 2;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return usage();
  std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);
  std::wstring restoreFrom, restoreTo;
  size_t i = 0;
  for (; i < args.size() && args[i].compare(0, 2, L"--") == 0; ++i) {
    if (args[i] == L"--install-dir" && i + 1 < args.size()) {
      if (!setInstallDir(args[++i])) {
        std::fprintf(stderr, "could not set INSTALLDIR\n");
        return 1;
      }
    } else if (args[i] == L"--restore" && i + 2 < args.size()) {
      restoreFrom = args[++i];
      restoreTo = args[++i];
    } else {
      return usage();
    }
  }
  if (args.size() - i < 2) return usage();
  const int rounds = _wtoi(args[i].c_str());
  const std::vector<std::wstring> programs(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           args.end());
  if (rounds < 1) return usage();
  for (int round = 0; round < rounds; ++round) {
    for (size_t which = 0; which < programs.size(); ++which) {
      if (which == 0 && !restoreFrom.empty() &&
          !CopyFileW(restoreFrom.c_str(), restoreTo.c_str(), FALSE)) {
        std::fprintf(stderr, "could not restore the save (%lu)\n", GetLastError());
        return 1;
      }
      LONGLONG microseconds = 0;
      int boxes = 0;
      DWORD exitCode = 0;
      if (!timeRun(programs[which], &microseconds, &boxes, &exitCode)) {
        std::fprintf(stderr, "run %d of program %zu failed or hung\n", round, which);
        return 1;
      }
      std::printf("%zu %lld %d %lu\n", which, microseconds, boxes, exitCode);
      std::fflush(stdout);
    }
  }
  if (!restoreTo.empty()) std::printf("last-save-size %lld\n", fileSize(restoreTo));
  return 0;
}
