// A console takes text as UTF-16. Bytes written to it are read in its code
// page one write at a time, and the C runtime writes an unbuffered stream a
// byte at a time: a UTF-8 character split between two writes shows as two
// wrong ones, and any other code page shows every character that is not
// ASCII wrong. A standard stream that is a console therefore writes into a
// pipe instead, whose other end a thread reads in the order written, cuts at
// whole characters and writes with WriteConsoleW. Redirected output (a file,
// a pipe) stays the bytes themselves, as on every other platform.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "main/wide_text-win32.h"

namespace {

HANDLE Console = nullptr;     // where the text goes: a handle of our own
HANDLE PipeReader = nullptr;  // the pipe's other end
HANDLE Copier = nullptr;      // the thread that copies from one to the other

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// How many of the bytes are whole UTF-8 characters: a character cut at the
// end waits for the rest. Bytes that are no UTF-8 pass, and show as U+FFFD.
size_t wholeCharacters(const char* bytes, size_t length) {
  size_t trail = 0;
  while (trail < 3 && trail < length &&
         (static_cast<unsigned char>(bytes[length - 1 - trail]) & 0xC0) == 0x80) {
    ++trail;
  }
  if (trail == length) return length;
  const unsigned char lead = static_cast<unsigned char>(bytes[length - 1 - trail]);
  const size_t needs = lead >= 0xF0 && lead <= 0xF4   ? 4
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                                                      : 1;
  return needs > trail + 1 ? length - 1 - trail : length;
}

void writeWide(const std::wstring& text) {
  // Consoles before Windows 8 refuse a single write of more than some 64 KB.
  constexpr size_t kMostUnits = 8192;
  size_t at = 0;
  while (at < text.size()) {
    size_t units = std::min(text.size() - at, kMostUnits);
    if (at + units < text.size() && IS_HIGH_SURROGATE(text[at + units - 1])) --units;
    DWORD written = 0;
    if (!WriteConsoleW(Console, text.data() + at, static_cast<DWORD>(units), &written, nullptr) ||
        written == 0) {
      return;
    }
    at += written;
  }
}

DWORD WINAPI copyToConsole(void*) {
  char block[1 << 14];
  size_t held = 0;  // the start of a character the last read cut, at block[0]
  DWORD got = 0;
  while (
      ReadFile(PipeReader, block + held, static_cast<DWORD>(sizeof block - held), &got, nullptr) &&
      got > 0) {
    const size_t length = held + got;
    const size_t whole = wholeCharacters(block, length);
    writeWide(wideOf(block, whole, CP_UTF8));
    held = length - whole;
    std::memmove(block, block + whole, held);
  }
  writeWide(wideOf(block, held, CP_UTF8));
  return 0;
}

void closeHandle(HANDLE* handle) {
  if (*handle) CloseHandle(*handle);
  *handle = nullptr;
}

}  // namespace

void prepareConsole() {
  // A scrambled list written to standard output must keep its line endings,
  // and text output is the same bytes as on every other platform.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  const bool outIsConsole = isConsole(out);
  const bool errIsConsole = isConsole(err);
  if (!outIsConsole && !errIsConsole) return;
  // The C runtime closes its handle to the console when the pipe takes its
  // place, so the copier writes through one of its own. Should any step
  // fail, the streams stay as they are.
  HANDLE writer = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), outIsConsole ? out : err, GetCurrentProcess(), &Console,
                       0, FALSE, DUPLICATE_SAME_ACCESS) ||
      !CreatePipe(&PipeReader, &writer, nullptr, 1 << 16) ||
      !(Copier = CreateThread(nullptr, 0, copyToConsole, nullptr, 0, nullptr))) {
    closeHandle(&writer);
    closeHandle(&PipeReader);
    closeHandle(&Console);
    return;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_BINARY);
  if (fd < 0) {
    CloseHandle(writer);  // the copier meets the pipe's end at once
    return;
  }
  // Both streams into the one pipe keep the order in which they were
  // written; unbuffered, standard output goes in as it is written, as it
  // went to the console.
  if (outIsConsole) {
    _dup2(fd, _fileno(stdout));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  if (errIsConsole) _dup2(fd, _fileno(stderr));
  _close(fd);
}

void finishConsole() {
  if (!Copier) return;
  // The copier reads to the end once the pipe's last writing end is closed:
  // standard output's is by now, standard error's is here.
  std::fclose(stderr);
  WaitForSingleObject(Copier, INFINITE);
  closeHandle(&Copier);
  closeHandle(&PipeReader);
  closeHandle(&Console);
}
