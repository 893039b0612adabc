// Files and a mutex held as a running game, a brief holder or a virus
// scanner would hold them, and a file's attributes.
#include "driver/holds.h"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "driver/report.h"

namespace {

bool fileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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
