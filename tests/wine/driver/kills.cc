// Aimed kills: the child runs under the driver, which is its debugger, with a
// breakpoint on each watched disk call (disk_calls.h).
#include "driver/kills.h"

#include <cstdint>

#include "driver/disk_calls.h"
#include "driver/report.h"

namespace {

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
  for (const WatchedCall& call : kWatchedCalls) {
    const FARPROC entry = GetProcAddress(kernel32, call.function);
    if (!entry) return false;
    const auto address = reinterpret_cast<uintptr_t>(entry);
    unsigned char theirs = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(address), &theirs, 1, &read) ||
        theirs != *reinterpret_cast<const unsigned char*>(address)) {
      return false;
    }
    points->push_back({call.function, static_cast<int>(call.paths), address, theirs, 0});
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

}  // namespace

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
