// The children the driver starts or finds: their windows reported and their
// boxes answered as a user would, until they end.
#include "driver/boxes.h"

#include <cstdint>

#include "driver/report.h"

namespace {

// A box still up this long after OK was pressed gets OK again.
constexpr DWORD kRepressMs = 1000;

struct WindowSearch {
  const std::vector<Child>* children;
  std::vector<std::pair<HWND, int>> found;  // window, index of its child
};

BOOL CALLBACK collectChildWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  for (const Child& child : *search->children) {
    if (child.process.dwProcessId == pid) search->found.emplace_back(window, child.index);
  }
  return TRUE;
}

std::wstring classOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring textOf(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return text;
}

struct BoxControls {
  int buttons = 0;
  bool icon = false;
  std::vector<std::wstring> buttonTexts;
};

BOOL CALLBACK inspectBoxControl(HWND control, LPARAM param) {
  auto* controls = reinterpret_cast<BoxControls*>(param);
  if (!IsWindowVisible(control)) return TRUE;
  const std::wstring name = classOf(control);
  if (_wcsicmp(name.c_str(), L"Button") == 0) {
    ++controls->buttons;
    controls->buttonTexts.push_back(textOf(control));
  } else if (_wcsicmp(name.c_str(), L"Static") == 0) {
    // Wine's box keeps its icon control visible when there is no icon; only
    // one that holds an icon shows anything.
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON && SendMessageW(control, STM_GETICON, 0, 0) != 0) {
      controls->icon = true;
    }
  }
  return TRUE;
}

void reportBox(HWND box, int index, DWORD pid) {
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  BoxControls controls;
  EnumChildWindows(box, inspectBoxControl, reinterpret_cast<LPARAM>(&controls));
  const HWND owner = GetWindow(box, GW_OWNER);
  std::string labels = "[";
  for (size_t i = 0; i < controls.buttonTexts.size(); ++i) {
    if (i) labels += ",";
    labels += jsonString(controls.buttonTexts[i]);
  }
  labels += "]";
  emit("{\"event\":\"box\",\"index\":" + std::to_string(index) + ",\"pid\":" + std::to_string(pid) +
       ",\"caption\":" + jsonString(textOf(box)) + ",\"text\":" + jsonString(std::wstring(text)) +
       ",\"owner\":" + std::to_string(reinterpret_cast<uintptr_t>(owner)) +
       ",\"buttons\":" + std::to_string(controls.buttons) + ",\"buttonTexts\":" + labels +
       ",\"icon\":" + (controls.icon ? "true" : "false") + "}");
}

void pressOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

}  // namespace

void answerWindows(const std::vector<Child>& children, std::vector<SeenWindow>* seen,
                   DWORD answerAfterMs) {
  WindowSearch search{&children, {}};
  EnumWindows(collectChildWindow, reinterpret_cast<LPARAM>(&search));
  for (const auto& [window, index] : search.found) {
    // A box becomes visible only after its texts are set.
    if (!IsWindowVisible(window)) continue;
    const bool isBox = classOf(window) == L"#32770";
    SeenWindow* known = nullptr;
    for (SeenWindow& s : *seen) {
      if (s.window == window) known = &s;
    }
    if (known) {
      if (isBox && GetTickCount() - known->pressedAt >= known->pressAgainAfterMs) {
        pressOk(window);
        known->pressedAt = GetTickCount();
        known->pressAgainAfterMs = kRepressMs;
      }
      continue;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // A box left unanswered is pressed by the repress above, once the wait
    // has passed.
    DWORD wait = kRepressMs;
    if (isBox) {
      reportBox(window, index, pid);
      if (answerAfterMs == 0) {
        pressOk(window);
      } else {
        wait = answerAfterMs;
      }
    } else {
      emit("{\"event\":\"window\",\"index\":" + std::to_string(index) + ",\"class\":" +
           jsonString(classOf(window)) + ",\"text\":" + jsonString(textOf(window)) + "}");
    }
    seen->push_back({window, GetTickCount(), wait});
  }
}

bool startChild(const RunOptions& options, bool suspended, Child* child, bool debugged) {
  std::wstring commandLine = L"\"" + options.exe + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const DWORD flags = (suspended ? CREATE_SUSPENDED : 0) | (debugged ? DEBUG_ONLY_THIS_PROCESS : 0);
  if (!CreateProcessW(options.exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags, nullptr,
                      options.cwd.empty() ? nullptr : options.cwd.c_str(), &startup,
                      &child->process)) {
    emit("{\"event\":\"start-failed\",\"index\":" + std::to_string(child->index) +
         ",\"code\":" + std::to_string(GetLastError()) + "}");
    return false;
  }
  child->running = true;
  return true;
}

void killChild(Child* child, const char* reason) {
  TerminateProcess(child->process.hProcess, kKilledExitCode);
  WaitForSingleObject(child->process.hProcess, INFINITE);
  child->killed = true;
  emit(std::string("{\"event\":\"killed\",\"index\":") + std::to_string(child->index) +
       ",\"reason\":" + jsonString(reason) + "}");
}

void reportExit(Child* child) {
  GetExitCodeProcess(child->process.hProcess, &child->exitCode);
  emit("{\"event\":\"exit\",\"index\":" + std::to_string(child->index) + ",\"code\":" +
       std::to_string(child->exitCode) + ",\"killed\":" + (child->killed ? "true" : "false") + "}");
  if (child->process.hThread) CloseHandle(child->process.hThread);
  CloseHandle(child->process.hProcess);
}

void superviseChildren(std::vector<Child>* children, const RunOptions& options) {
  std::vector<SeenWindow> seen;
  const DWORD started = GetTickCount();
  for (;;) {
    bool anyRunning = false;
    for (Child& child : *children) {
      if (!child.running) continue;
      if (WaitForSingleObject(child.process.hProcess, kPollMs) == WAIT_OBJECT_0) {
        child.running = false;
        continue;
      }
      anyRunning = true;
    }
    if (!anyRunning) break;
    answerWindows(*children, &seen, options.answerAfterMs);
    if (GetTickCount() - started >= options.timeoutMs) {
      for (Child& child : *children) {
        if (!child.running) continue;
        emit("{\"event\":\"timeout\",\"index\":" + std::to_string(child.index) + "}");
        killChild(&child, "timeout");
        child.running = false;
      }
    }
  }
  for (Child& child : *children) reportExit(&child);
}
