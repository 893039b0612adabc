// Running the updater: one, several at once, or one started elsewhere.
#include "driver/run.h"

// windows.h must come before the other Windows headers.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <vector>

#include "driver/boxes.h"
#include "driver/kills.h"
#include "driver/report.h"

namespace {

bool parseRunOptions(const Args& args, size_t first, RunOptions* options) {
  if (args.size() <= first) return false;
  options->exe = args[first];
  for (size_t i = first + 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return false;
    const std::wstring& name = args[i];
    const std::wstring& value = args[i + 1];
    unsigned long number = 0;
    if (name == L"--cwd") {
      options->cwd = value;
    } else if (name == L"--kill-before-call") {
      for (const wchar_t c : value) options->killBeforeCall += static_cast<char>(c);
    } else if (name == L"--pause-before-call") {
      for (const wchar_t c : value) options->pauseBeforeCall += static_cast<char>(c);
    } else if (name == L"--pause-file") {
      options->pauseFile = value;
    } else if (name == L"--trace-calls") {
      options->traceCalls = value == L"1";
    } else if (!parseNumber(value, &number)) {
      return false;
    } else if (name == L"--timeout-ms") {
      options->timeoutMs = static_cast<DWORD>(number);
    } else if (name == L"--answer-after-ms") {
      options->answerAfterMs = static_cast<DWORD>(number);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// run EXE [--cwd DIR] [--timeout-ms N] [--answer-after-ms N] [--trace-calls 1]
//         [--kill-before-call API:N] [--pause-before-call API:N --pause-file FILE]
int runOne(const Args& args) {
  RunOptions options;
  if (!parseRunOptions(args, 0, &options) ||
      options.pauseBeforeCall.empty() != options.pauseFile.empty()) {
    return failure(
        "usage: run EXE [--cwd DIR] [--timeout-ms N] [--answer-after-ms N] "
        "[--trace-calls 1] [--kill-before-call API:N] "
        "[--pause-before-call API:N --pause-file FILE]");
  }
  std::vector<Child> children(1);
  const bool debugged =
      options.traceCalls || !options.killBeforeCall.empty() || !options.pauseBeforeCall.empty();
  if (!startChild(options, false, &children[0], debugged)) return 0;
  if (debugged) {
    superviseDebugged(&children[0], options);
  } else {
    superviseChildren(&children, options);
  }
  return 0;
}

// run-many N EXE [--cwd DIR] [--timeout-ms N]: all N are created suspended and
// then let go together, so that they contend for the save.
int runMany(const Args& args) {
  unsigned long count = 0;
  RunOptions options;
  if (args.empty() || !parseNumber(args[0], &count) || count == 0 || count > 64 ||
      !parseRunOptions(args, 1, &options)) {
    return failure("usage: run-many N EXE [--cwd DIR] [--timeout-ms N]");
  }
  std::vector<Child> children(count);
  std::vector<Child> started;
  for (unsigned long i = 0; i < count; ++i) {
    children[i].index = static_cast<int>(i);
    if (startChild(options, true, &children[i])) started.push_back(children[i]);
  }
  for (Child& child : started) ResumeThread(child.process.hThread);
  superviseChildren(&started, options);
  return 0;
}

namespace {

// Finds a running process by its image name, other than this one.
DWORD findProcess(const std::wstring& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != GetCurrentProcessId() &&
        _wcsicmp(entry.szExeFile, name.c_str()) == 0) {
      found = entry.th32ProcessID;
    }
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

// attach NAME [--timeout-ms N]: answers the boxes of a process that something
// else started, found by its image name. Wine's CreateProcess refuses an
// executable path past MAX_PATH, but its loader, started from Linux, does not.
int attach(const Args& args) {
  RunOptions options;
  if (!parseRunOptions(args, 0, &options)) return failure("usage: attach NAME [--timeout-ms N]");
  const DWORD started = GetTickCount();
  std::vector<Child> children(1);
  Child& child = children[0];
  while (!child.process.hProcess) {
    if (const DWORD pid = findProcess(options.exe)) {
      child.process.hProcess = OpenProcess(
          SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
      child.process.dwProcessId = pid;
    }
    if (!child.process.hProcess) {
      if (GetTickCount() - started >= options.timeoutMs) {
        emit("{\"event\":\"not-found\",\"index\":0}");
        return 0;
      }
      Sleep(kPollMs);
    }
  }
  child.running = true;
  child.process.hThread = nullptr;
  superviseChildren(&children, options);
  return 0;
}
