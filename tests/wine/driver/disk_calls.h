// Every call the disk seam (src/savefile/*-win32.cc) makes into Windows and
// its C runtime, in one of two tables. The kill driver puts a breakpoint on
// each watched call, so that a test can kill a run just before any step that
// changes the disk; the others change nothing there, or change it only
// through a watched call. check_disk_calls.py reads both tables and fails when
// the seam's objects call something in neither, or no longer call a listed
// one: a new disk call is watched, or let pass with its reason, here.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_DISK_CALLS_H_
#define FERNHOLT_TESTS_WINE_DRIVER_DISK_CALLS_H_

// Which of a watched call's first arguments name files (UTF-16, as the seam
// names every file by its wide name): the driver reports them with the call.
enum class PathArguments { kNone = 0, kFirst = 1, kFirstTwo = 2 };

struct WatchedCall {
  const char* function;  // a kernel32 export
  PathArguments paths;
};

constexpr WatchedCall kWatchedCalls[] = {
    {"CreateFileW", PathArguments::kFirst},         // lpFileName
    {"WriteFile", PathArguments::kNone},            // a handle, no name
    {"FlushFileBuffers", PathArguments::kNone},     // a handle, no name
    {"CopyFileW", PathArguments::kFirstTwo},        // lpExistingFileName, lpNewFileName
    {"CreateHardLinkW", PathArguments::kFirstTwo},  // lpFileName, lpExistingFileName
    {"MoveFileExW", PathArguments::kFirstTwo},      // lpExistingFileName, lpNewFileName
    {"DeleteFileW", PathArguments::kFirst},         // lpFileName
    {"SetFileAttributesW", PathArguments::kFirst},  // lpFileName
};

struct PassedCall {
  const char* function;
  const char* why;
};

constexpr PassedCall kPassedCalls[] = {
    {"CloseHandle", "ends a handle; the seam opens no file to be deleted on close"},
    {"GetLastError", "reads why the last call failed"},
    {"GetFileAttributesW", "reads a file's attributes"},
    {"GetFileInformationByHandle", "reads a file's volume and index"},
    {"GetFinalPathNameByHandleW", "reads the file a link points at"},
    {"SetFilePointerEx", "moves a handle's position; the byte after it goes through WriteFile"},
    {"Sleep", "waits"},
    {"CreateMutexA", "the save's lock: a named object in memory, not on the disk"},
    {"WaitForSingleObject", "waits for the save's lock"},
    {"ReleaseMutex", "lets go of the save's lock"},
    {"_open_osfhandle", "wraps a handle in a descriptor"},
    {"_fdopen", "wraps a descriptor in a stream"},
    {"_get_osfhandle", "reads a descriptor's handle"},
    {"_fileno", "reads a stream's descriptor"},
    {"_close", "closes a descriptor whose stream could not be made: CloseHandle"},
    {"_errno", "reads the C runtime's error"},
    {"fflush", "a stream's bytes reach the file through WriteFile"},
    {"fclose", "a stream's last bytes reach the file through WriteFile, then CloseHandle"},
    {"ferror", "reads a stream's error flag"},
    {"_Unwind_Resume", "the C++ runtime's exception unwinding, linked in"},
    {"__gxx_personality_v0", "the C++ runtime's exception unwinding, linked in"},
};

// The C library's memory and string helpers, which one compiler calls where
// another inlines them: they may pass, and need not be called.
constexpr PassedCall kInlinedHelpers[] = {
    {"memcpy", "copies memory"},
    {"strlen", "measures a string"},
    {"wcslen", "measures a wide string"},
};

#endif  // FERNHOLT_TESTS_WINE_DRIVER_DISK_CALLS_H_
