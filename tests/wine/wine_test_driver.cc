// The Windows-side half of the end-to-end tests. It runs under Wine beside the
// updater: sets the registry value the updater reads, starts the updater,
// answers its message boxes as a user would and reports what they showed, and
// holds files open as a running game would.
//
//   wine_test_driver COMMAND ARGS... [--then COMMAND ARGS...]...
//
//   reg-clear                 delete HKCU\Software\VORLANE\Fernholt
//   reg-key-only              that key, without INSTALLDIR
//   reg-set-sz HEX            INSTALLDIR = the bytes and a NUL, REG_SZ
//   reg-set-expand HEX        the same as REG_EXPAND_SZ
//   reg-set-hex TYPE HEX      exactly these bytes (TYPE: sz, expand_sz, binary,
//                             dword, multi_sz, none or a number)
//   reg-get                   report INSTALLDIR as RegQueryValueExA gives it
//   run EXE [--cwd DIR] [--timeout-ms N] [--answer-after-ms N]
//           [--trace-calls 1] [--kill-before-call API:N]
//           [--pause-before-call API:N --pause-file FILE]
//        the last three run EXE under the debugger, with a breakpoint on each
//        Win32 call of its disk layer: a "call" line for each (API:N, the Nth
//        call of API, and its path arguments in hex), a kill just before the
//        one named, whatever the machine's load, or a pause just before it:
//        FILE is made, and the run goes on once the test removes it
//   run-many N EXE [--cwd DIR] [--timeout-ms N]
//   attach NAME [--timeout-ms N]   answer the boxes of a process started elsewhere
//   hold PATH none|read|readwrite|all --ready FILE [--until FILE] [--seconds N]
//        [--access read|readwrite]
//   hold-mutex NAME --ready FILE [--seconds N]
//        own the named mutex, as a run holding the save's lock does, until
//        killed (or N seconds pass: it then ends without releasing it)
//   hold-for PATH SHARE MS    open PATH now and let go MS later, while the
//                             commands after it run
//   attributes PATH [N]       set PATH's attributes to N, if given; report them
//   scan FOLDER MS            from now on, open every file that appears in
//                             FOLDER as soon as it can be, for MS, as a virus
//                             scanner does
//
// Commands run in order and stop at the first that fails. Every report is one
// JSON object a line, pure ASCII: other characters are \u escapes, byte
// strings are hex. A run reports a "box" line per message box (caption, text,
// owner, visible buttons, whether an icon shows), a "window" line per other
// top-level window, and an "exit" line. Paths are taken from the wide command
// line, so Japanese names arrive intact; registry data is given as hex of its
// exact bytes.
// windows.h must come before the other Windows headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const char kSubKey[] = "Software\\VORLANE\\Fernholt";
const char kValueName[] = "INSTALLDIR";

// Exit code given to a child that the driver kills on purpose.
constexpr DWORD kKilledExitCode = 0xDEAD;
constexpr DWORD kDefaultTimeoutMs = 30000;
constexpr DWORD kPollMs = 5;
// A box still up this long after OK was pressed gets OK again.
constexpr DWORD kRepressMs = 1000;

using Args = std::vector<std::wstring>;

// One write a line: the background holders below report from their own
// threads.
void emit(const std::string& json) {
  const std::string line = json + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string jsonString(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out + "\"";
}

std::string jsonString(const char* ascii) {
  std::wstring wide;
  for (const char* p = ascii; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return jsonString(wide);
}

std::string hexOf(const unsigned char* bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

int failure(const std::string& message, DWORD error = 0) {
  emit("{\"event\":\"error\",\"message\":" + jsonString(message.c_str()) +
       ",\"code\":" + std::to_string(error) + "}");
  return 2;
}

bool parseHex(const std::wstring& hex, std::vector<unsigned char>* bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const std::wstring pair = hex.substr(i, 2);
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(pair.c_str(), &end, 16);
    if (*end != L'\0' || pair.find_first_of(L"+- ") != std::wstring::npos) return false;
    bytes->push_back(static_cast<unsigned char>(value));
  }
  return true;
}

bool parseNumber(const std::wstring& text, unsigned long* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  *value = std::wcstoul(text.c_str(), &end, 0);
  return *end == L'\0';
}

bool fileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// --- registry ---------------------------------------------------------------

int regClear() {
  const LONG status = RegDeleteTreeA(HKEY_CURRENT_USER, kSubKey);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return failure("RegDeleteTreeA", static_cast<DWORD>(status));
  }
  return 0;
}

int regKeyOnly() {
  if (const int status = regClear()) return status;
  HKEY key = nullptr;
  const LONG status =
      RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return failure("RegCreateKeyExA", static_cast<DWORD>(status));
  RegCloseKey(key);
  return 0;
}

// Stores the first size bytes of data (never empty) as INSTALLDIR.
int regSetBytes(DWORD type, const std::vector<unsigned char>& data, size_t size) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return failure("RegCreateKeyExA", static_cast<DWORD>(status));
  status = RegSetValueExA(key, kValueName, 0, type, data.data(), static_cast<DWORD>(size));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return failure("RegSetValueExA", static_cast<DWORD>(status));
  return 0;
}

bool parseValueType(const std::wstring& name, DWORD* type) {
  static const struct {
    const wchar_t* name;
    DWORD type;
  } kTypes[] = {{L"none", REG_NONE},     {L"sz", REG_SZ},       {L"expand_sz", REG_EXPAND_SZ},
                {L"binary", REG_BINARY}, {L"dword", REG_DWORD}, {L"multi_sz", REG_MULTI_SZ}};
  for (const auto& known : kTypes) {
    if (name == known.name) {
      *type = known.type;
      return true;
    }
  }
  unsigned long number = 0;
  if (!parseNumber(name, &number)) return false;
  *type = static_cast<DWORD>(number);
  return true;
}

// reg-set-sz HEX / reg-set-expand HEX: the bytes and one terminating NUL.
int regSetString(DWORD type, const Args& args) {
  std::vector<unsigned char> bytes;
  if (args.size() != 1 || !parseHex(args[0], &bytes)) return failure("usage: reg-set-sz HEX");
  bytes.push_back(0);
  return regSetBytes(type, bytes, bytes.size());
}

// reg-set-hex TYPE HEX: the bytes as given, nothing added.
int regSetHex(const Args& args) {
  DWORD type = 0;
  std::vector<unsigned char> bytes;
  if (args.size() != 2 || !parseValueType(args[0], &type) || !parseHex(args[1], &bytes)) {
    return failure("usage: reg-set-hex TYPE HEX");
  }
  // For a string type whose data does not end in a NUL, RegSetValueExA
  // stores one byte more if the byte past the data is a NUL. Make that byte
  // non-zero so that exactly the given bytes are stored.
  const size_t size = bytes.size();
  bytes.push_back(0x01);
  return regSetBytes(type, bytes, size);
}

// Reports INSTALLDIR as the ANSI API returns it, so that a test can see what
// the updater will be given.
int regGet() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    emit("{\"event\":\"reg\",\"key\":false,\"value\":false}");
    return 0;
  }
  std::vector<unsigned char> data(4096);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(data.size());
  const LONG status = RegQueryValueExA(key, kValueName, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    emit("{\"event\":\"reg\",\"key\":true,\"value\":false,\"status\":" + std::to_string(status) +
         "}");
    return 0;
  }
  emit("{\"event\":\"reg\",\"key\":true,\"value\":true,\"type\":" + std::to_string(type) +
       ",\"hex\":\"" + hexOf(data.data(), size) + "\"}");
  return 0;
}

// --- running the updater ----------------------------------------------------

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

// Reports every newly shown top-level window of the children once and
// answers message boxes with OK, answerAfterMs after they showed.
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

bool startChild(const RunOptions& options, bool suspended, Child* child, bool debugged = false) {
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

// Answers boxes until every child has ended, killing those past the timeout.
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

// --- aimed kills: breakpoints on the disk calls -------------------------------

// The Win32 calls the updater's disk layer makes (disk-win32.cc), and how
// many of their first arguments are paths (UTF-16, as the disk layer names
// every file by its wide name). A kill just before one of them lands at a
// known step of the run, however loaded the machine is.
struct WatchedApi {
  const char* name;
  int paths;
};
constexpr WatchedApi kWatchedApis[] = {
    {"CreateFileW", 1},     {"WriteFile", 0},   {"FlushFileBuffers", 0}, {"CopyFileW", 2},
    {"CreateHardLinkW", 2}, {"MoveFileExW", 2}, {"DeleteFileW", 1},      {"SetFileAttributesW", 1},
};
constexpr unsigned char kBreakpointByte = 0xCC;  // int3
constexpr DWORD kTrapFlag = 0x100;

struct Breakpoint {
  const char* api;
  int paths;
  uintptr_t address;
  unsigned char original;
  int calls;
};

bool writeChildByte(HANDLE process, uintptr_t address, unsigned char byte) {
  SIZE_T wrote = 0;
  const bool ok =
      WriteProcessMemory(process, reinterpret_cast<void*>(address), &byte, 1, &wrote) && wrote == 1;
  FlushInstructionCache(process, reinterpret_cast<void*>(address), 1);
  return ok;
}

// The system DLLs lie at the same address in every process of a session,
// so the driver's own kernel32 says where the child's calls are. False when
// the child's code there is not the driver's (nothing is then written).
bool armBreakpoints(HANDLE process, std::vector<Breakpoint>* points) {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  for (const WatchedApi& api : kWatchedApis) {
    const FARPROC entry = GetProcAddress(kernel32, api.name);
    if (!entry) return false;
    const auto address = reinterpret_cast<uintptr_t>(entry);
    unsigned char theirs = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(address), &theirs, 1, &read) ||
        theirs != *reinterpret_cast<const unsigned char*>(address)) {
      return false;
    }
    points->push_back({api.name, api.paths, address, theirs, 0});
  }
  for (const Breakpoint& point : *points) {
    if (!writeChildByte(process, point.address, kBreakpointByte)) return false;
  }
  return true;
}

// The NUL-ended UTF-16 string at address in the child, at most MAX_PATH
// units, as UTF-8.
std::string childString(HANDLE process, uintptr_t address) {
  std::wstring text;
  for (size_t i = 0; address && i < MAX_PATH; ++i) {
    wchar_t c = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(address + 2 * i), &c, sizeof c,
                           &read) ||
        !c) {
      break;
    }
    text += c;
  }
  if (text.empty()) return std::string();
  const int units = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), units, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

// Makes the file, then waits until the test has removed it (or the run's
// time is up): the child stands still at its call meanwhile.
void pauseWhileFileStands(const std::wstring& file, DWORD timeoutMs) {
  const HANDLE made =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
  const DWORD started = GetTickCount();
  while (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES &&
         GetTickCount() - started < timeoutMs) {
    Sleep(kPollMs);
  }
}

// Reports the call the child has stopped at and whether it is the one to
// kill at; otherwise steps it over the breakpoint, which the single step
// then puts back.
bool meetCall(Child* child, Breakpoint* point, DWORD threadId, const RunOptions& options,
              std::vector<std::pair<DWORD, Breakpoint*>>* stepping) {
  const HANDLE process = child->process.hProcess;
  const HANDLE thread = OpenThread(
      THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, threadId);
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  if (!thread || !GetThreadContext(thread, &context)) {
    if (thread) CloseHandle(thread);
    return false;
  }
  ++point->calls;
  std::string paths = "[";
  for (int i = 0; i < point->paths; ++i) {
    uint32_t argument = 0;
    SIZE_T read = 0;
    ReadProcessMemory(process, reinterpret_cast<void*>(context.Esp + 4 + 4 * i), &argument,
                      sizeof argument, &read);
    const std::string path = childString(process, argument);
    paths += std::string(i ? "," : "") + "\"" +
             hexOf(reinterpret_cast<const unsigned char*>(path.data()), path.size()) + "\"";
  }
  paths += "]";
  const std::string name = std::string(point->api) + ":" + std::to_string(point->calls);
  if (options.traceCalls) {
    emit("{\"event\":\"call\",\"index\":" + std::to_string(child->index) +
         ",\"call\":" + jsonString(name.c_str()) + ",\"paths\":" + paths + "}");
  }
  if (name == options.killBeforeCall) {
    CloseHandle(thread);
    return true;
  }
  if (name == options.pauseBeforeCall) pauseWhileFileStands(options.pauseFile, options.timeoutMs);
  writeChildByte(process, point->address, point->original);
  context.Eip = static_cast<DWORD>(point->address);
  context.EFlags |= kTrapFlag;
  SetThreadContext(thread, &context);
  CloseHandle(thread);
  stepping->emplace_back(threadId, point);
  return false;
}

// Wine may leave the trap flag set after the step it made.
void clearTrapFlag(DWORD threadId) {
  const HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, threadId);
  if (!thread) return;
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  if (GetThreadContext(thread, &context) && (context.EFlags & kTrapFlag)) {
    context.EFlags &= ~kTrapFlag;
    SetThreadContext(thread, &context);
  }
  CloseHandle(thread);
}

// Answers the child's boxes from a thread of its own: a box's text comes
// by a message to the child, which must not wait on the debugger's thread
// while the child waits at a breakpoint for the debugger.
struct BoxAnswerer {
  std::vector<Child> children;
  DWORD answerAfterMs;
  volatile LONG stop;
};

DWORD WINAPI answerBoxesUntilStopped(void* param) {
  auto* answerer = static_cast<BoxAnswerer*>(param);
  std::vector<SeenWindow> seen;
  while (!InterlockedCompareExchange(&answerer->stop, 0, 0)) {
    answerWindows(answerer->children, &seen, answerer->answerAfterMs);
    Sleep(kPollMs);
  }
  return 0;
}

// Runs one child under the debugger, answering its boxes, and kills or pauses it
// before the call the options name.
void superviseDebugged(Child* child, const RunOptions& options) {
  BoxAnswerer answerer{{*child}, options.answerAfterMs, 0};
  const HANDLE answering = CreateThread(nullptr, 0, answerBoxesUntilStopped, &answerer, 0, nullptr);
  std::vector<Breakpoint> points;
  std::vector<std::pair<DWORD, Breakpoint*>> stepping;
  bool armed = false;
  const DWORD started = GetTickCount();
  for (;;) {
    DEBUG_EVENT event = {};
    if (!WaitForDebugEvent(&event, kPollMs)) {
      if (!child->killed && GetTickCount() - started >= options.timeoutMs) {
        emit("{\"event\":\"timeout\",\"index\":" + std::to_string(child->index) + "}");
        TerminateProcess(child->process.hProcess, kKilledExitCode);
        child->killed = true;
      }
      continue;
    }
    DWORD status = DBG_CONTINUE;
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
      if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
    } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
      if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
    } else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
      break;
    } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
      const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
      const auto address = reinterpret_cast<uintptr_t>(record.ExceptionAddress);
      status = DBG_EXCEPTION_NOT_HANDLED;
      if (record.ExceptionCode == EXCEPTION_BREAKPOINT) {
        status = DBG_CONTINUE;  // the loader's own, or one of ours
        for (Breakpoint& point : points) {
          if (point.address != address || child->killed) continue;
          if (meetCall(child, &point, event.dwThreadId, options, &stepping)) {
            TerminateProcess(child->process.hProcess, kKilledExitCode);
            child->killed = true;
            emit(std::string("{\"event\":\"killed\",\"index\":") + std::to_string(child->index) +
                 ",\"reason\":" + jsonString(options.killBeforeCall.c_str()) + "}");
          }
        }
      } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP) {
        // The child sets no trap flag of its own: every step is ours.
        status = DBG_CONTINUE;
        clearTrapFlag(event.dwThreadId);
        for (size_t i = 0; i < stepping.size(); ++i) {
          if (stepping[i].first != event.dwThreadId) continue;
          writeChildByte(child->process.hProcess, stepping[i].second->address, kBreakpointByte);
          stepping.erase(stepping.begin() + static_cast<long>(i));
          break;
        }
      }
    }
    if (!armed && event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
      // The loader's breakpoint: every DLL the child imports is mapped.
      armed = armBreakpoints(child->process.hProcess, &points);
      if (!armed) {
        emit("{\"event\":\"error\",\"message\":\"breakpoints could not be set\"}");
        TerminateProcess(child->process.hProcess, kKilledExitCode);
        points.clear();
      }
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  InterlockedExchange(&answerer.stop, 1);
  if (answering) {
    WaitForSingleObject(answering, INFINITE);
    CloseHandle(answering);
  }
  WaitForSingleObject(child->process.hProcess, INFINITE);
  child->running = false;
  reportExit(child);
}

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

// --- holding a file ---------------------------------------------------------

bool parseShareMode(const std::wstring& name, DWORD* share) {
  if (name == L"none") {
    *share = 0;
  } else if (name == L"read") {
    *share = FILE_SHARE_READ;
  } else if (name == L"readwrite") {
    *share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (name == L"all") {
    *share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  } else {
    unsigned long number = 0;
    if (!parseNumber(name, &number)) return false;
    *share = static_cast<DWORD>(number);
  }
  return true;
}

bool touchFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// hold PATH SHARE --ready FILE [--until FILE] [--seconds N] [--access read|readwrite]
// Opens an existing file as the game would, creates the ready file, and
// keeps the file open until the until-file appears or the seconds pass.
int hold(const Args& args) {
  if (args.size() < 2) return failure("usage: hold PATH SHARE --ready FILE [--until FILE]");
  DWORD share = 0;
  if (!parseShareMode(args[1], &share)) return failure("hold: unknown share mode");
  std::wstring ready, until;
  unsigned long seconds = 120;
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == L"--ready") {
      ready = args[i + 1];
    } else if (args[i] == L"--until") {
      until = args[i + 1];
    } else if (args[i] == L"--seconds" && parseNumber(args[i + 1], &seconds)) {
    } else if (args[i] == L"--access" && args[i + 1] == L"read") {
      access = GENERIC_READ;
    } else if (args[i] == L"--access" && args[i + 1] == L"readwrite") {
      access = GENERIC_READ | GENERIC_WRITE;
    } else {
      return failure("hold: bad option");
    }
  }
  if (args.size() % 2 != 0 || ready.empty()) return failure("hold: --ready FILE is needed");
  const HANDLE file = CreateFileW(args[0].c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int status = failure("hold: CreateFileW", GetLastError());
    touchFile(ready);
    return status;
  }
  emit("{\"event\":\"held\"}");
  if (!touchFile(ready)) {
    CloseHandle(file);
    return failure("hold: ready file", GetLastError());
  }
  const DWORD started = GetTickCount();
  while (GetTickCount() - started < seconds * 1000 && !(!until.empty() && fileExists(until))) {
    Sleep(kPollMs);
  }
  CloseHandle(file);
  emit("{\"event\":\"released\"}");
  return 0;
}

// Owns a named mutex and never releases it: a process that ends (or is
// killed) while owning one leaves it abandoned for the next waiter.
int holdMutex(const Args& args) {
  if (args.size() != 3 && args.size() != 5) {
    return failure("usage: hold-mutex NAME --ready FILE [--seconds N]");
  }
  std::wstring ready;
  unsigned long seconds = 120;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == L"--ready") {
      ready = args[i + 1];
    } else if (!(args[i] == L"--seconds" && parseNumber(args[i + 1], &seconds))) {
      return failure("hold-mutex: bad option");
    }
  }
  if (ready.empty()) return failure("hold-mutex: --ready FILE is needed");
  const HANDLE mutex = CreateMutexW(nullptr, TRUE, args[0].c_str());
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    return failure("hold-mutex: CreateMutexW did not make and own it", GetLastError());
  }
  emit("{\"event\":\"held\"}");
  if (!touchFile(ready)) return failure("hold-mutex: ready file", GetLastError());
  Sleep(seconds * 1000);
  return 0;
}

// --- brief holders, in the background ----------------------------------------

struct TimedHold {
  HANDLE file;
  DWORD milliseconds;
};

DWORD WINAPI letGoLater(void* parameter) {
  const TimedHold* hold = static_cast<TimedHold*>(parameter);
  Sleep(hold->milliseconds);
  CloseHandle(hold->file);
  emit("{\"event\":\"released\"}");
  delete hold;
  return 0;
}

// hold-for PATH SHARE MS
int holdFor(const Args& args) {
  DWORD share = 0;
  unsigned long milliseconds = 0;
  if (args.size() != 3 || !parseShareMode(args[1], &share) ||
      !parseNumber(args[2], &milliseconds)) {
    return failure("usage: hold-for PATH SHARE MS");
  }
  const HANDLE file = CreateFileW(args[0].c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure("hold-for: CreateFileW", GetLastError());
  emit("{\"event\":\"held\"}");
  const HANDLE thread = CreateThread(
      nullptr, 0, letGoLater, new TimedHold{file, static_cast<DWORD>(milliseconds)}, 0, nullptr);
  if (!thread) return failure("hold-for: CreateThread", GetLastError());
  CloseHandle(thread);
  return 0;
}

struct Scan {
  std::wstring folder;
  DWORD milliseconds;
};

std::vector<std::wstring> filesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Opens each file new to the folder for reading, sharing read and write but
// not delete (so that it cannot be renamed meanwhile), as scanners do when a
// file is closed after writing; one that its writer still holds is tried
// again on the next round.
DWORD WINAPI scanFolder(void* parameter) {
  const Scan* scan = static_cast<Scan*>(parameter);
  struct Open {
    std::wstring name;
    HANDLE file;
    DWORD since;
  };
  std::vector<std::wstring> known = filesIn(scan->folder);
  std::vector<Open> open;
  for (;;) {
    for (const std::wstring& name : filesIn(scan->folder)) {
      bool seen = false;
      for (const std::wstring& k : known) seen = seen || k == name;
      if (seen) continue;
      const HANDLE file = CreateFileW((scan->folder + L"\\" + name).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      known.push_back(name);
      open.push_back({name, file, GetTickCount()});
      emit("{\"event\":\"scanned\",\"name\":" + jsonString(name) + "}");
    }
    for (size_t i = 0; i < open.size();) {
      if (GetTickCount() - open[i].since < scan->milliseconds) {
        ++i;
        continue;
      }
      CloseHandle(open[i].file);
      open.erase(open.begin() + static_cast<ptrdiff_t>(i));
    }
    // Names gone from the folder may come back as new files.
    const std::vector<std::wstring> now = filesIn(scan->folder);
    for (size_t k = 0; k < known.size();) {
      bool present = false;
      for (const std::wstring& n : now) present = present || n == known[k];
      bool held = false;
      for (const Open& o : open) held = held || o.name == known[k];
      if (present || held) {
        ++k;
      } else {
        known.erase(known.begin() + static_cast<ptrdiff_t>(k));
      }
    }
    // No sleep: a scanner reacts within the moment between the writer's
    // close and its next step.
  }
}

// attributes PATH [N]
int attributes(const Args& args) {
  unsigned long value = 0;
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !parseNumber(args[1], &value))) {
    return failure("usage: attributes PATH [N]");
  }
  if (args.size() == 2 && !SetFileAttributesW(args[0].c_str(), static_cast<DWORD>(value))) {
    return failure("attributes: SetFileAttributesW", GetLastError());
  }
  const DWORD now = GetFileAttributesW(args[0].c_str());
  if (now == INVALID_FILE_ATTRIBUTES)
    return failure("attributes: GetFileAttributesW", GetLastError());
  emit("{\"event\":\"attributes\",\"value\":" + std::to_string(now) + "}");
  return 0;
}

// scan FOLDER MS
int scan(const Args& args) {
  unsigned long milliseconds = 0;
  if (args.size() != 2 || !parseNumber(args[1], &milliseconds)) {
    return failure("usage: scan FOLDER MS");
  }
  const HANDLE thread = CreateThread(
      nullptr, 0, scanFolder, new Scan{args[0], static_cast<DWORD>(milliseconds)}, 0, nullptr);
  if (!thread) return failure("scan: CreateThread", GetLastError());
  CloseHandle(thread);
  return 0;
}

// --- dispatch ---------------------------------------------------------------

int runCommand(const std::wstring& name, const Args& args) {
  if (name == L"reg-clear" && args.empty()) return regClear();
  if (name == L"reg-key-only" && args.empty()) return regKeyOnly();
  if (name == L"reg-set-sz") return regSetString(REG_SZ, args);
  if (name == L"reg-set-expand") return regSetString(REG_EXPAND_SZ, args);
  if (name == L"reg-set-hex") return regSetHex(args);
  if (name == L"reg-get" && args.empty()) return regGet();
  if (name == L"run") return runOne(args);
  if (name == L"run-many") return runMany(args);
  if (name == L"attach") return attach(args);
  if (name == L"hold") return hold(args);
  if (name == L"hold-mutex") return holdMutex(args);
  if (name == L"hold-for") return holdFor(args);
  if (name == L"scan") return scan(args);
  if (name == L"attributes") return attributes(args);
  std::string ascii;
  for (const wchar_t c : name) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return failure("unknown command or arguments: " + ascii);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return failure("usage: wine_test_driver COMMAND ARGS... [--then ...]");
  Args group;
  std::wstring name;
  for (int i = 1; i <= argc; ++i) {
    if (i == argc || std::wstring(argv[i]) == L"--then") {
      if (name.empty()) return failure("empty command");
      if (const int status = runCommand(name, group)) return status;
      name.clear();
      group.clear();
    } else if (name.empty()) {
      name = argv[i];
    } else {
      group.push_back(argv[i]);
    }
  }
  LocalFree(argv);
  return 0;
}
