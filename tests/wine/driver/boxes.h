// The driver's children, their windows and their message boxes: each new
// window reported once, each box answered with OK, and the exit reported.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_BOXES_H_
#define FERNHOLT_TESTS_WINE_DRIVER_BOXES_H_

#include <windows.h>

#include <string>
#include <vector>

#include "driver/command.h"

// Exit code given to a child that the driver kills on purpose.
constexpr DWORD kKilledExitCode = 0xDEAD;
constexpr DWORD kDefaultTimeoutMs = 30000;

struct Child {
  int index = 0;
  PROCESS_INFORMATION process = {};
  bool running = false;
  DWORD exitCode = 0;
  bool killed = false;
};

struct RunOptions {
  std::wstring exe;
  std::wstring cwd;
  DWORD timeoutMs = kDefaultTimeoutMs;
  DWORD answerAfterMs = 0;      // a box stays up this long before OK is pressed
  bool traceCalls = false;      // report each disk call (run under the debugger)
  std::string killBeforeCall;   // "API:N": kill just before the Nth call of API
  std::string pauseBeforeCall;  // "API:N": stand still just before it, while
  std::wstring pauseFile;       // this file, made then, stands
};

struct SeenWindow {
  HWND window;
  DWORD pressedAt;
  DWORD pressAgainAfterMs;  // kRepressMs, or the wait before a box's first press
};

// Reports every newly shown top-level window of the children once and
// answers message boxes with OK, answerAfterMs after they showed.
void answerWindows(const std::vector<Child>& children, std::vector<SeenWindow>* seen,
                   DWORD answerAfterMs);

bool startChild(const RunOptions& options, bool suspended, Child* child, bool debugged = false);

// Reports the child's exit and closes its handles.
void reportExit(Child* child);

// Answers boxes until every child has ended, killing those past the timeout.
void superviseChildren(std::vector<Child>* children, const RunOptions& options);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_BOXES_H_
