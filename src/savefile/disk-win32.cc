#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "main/wide_text-win32.h"
#include "savefile/disk.h"
#include "savefile/windows_error_faults.h"

namespace {

// A path as the platform's wide calls take it, its bytes read in
// DiskPathCodePage: for the ANSI code page, what the ...A calls would make
// of it themselves.
std::wstring widePath(const char* path) {
  return wideOf(path, std::strlen(path), DiskPathCodePage);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes a new save takes over from the old one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

bool isSharingError(DWORD error) { return faultOfWindowsError(error).kind == DiskFaultKind::kBusy; }

bool isNotFoundError(DWORD error) {
  return faultOfWindowsError(error).kind == DiskFaultKind::kNotFound;
}

// The numbers the fault table is written in are the system's.
static_assert(windows_error::kInvalidFunction == ERROR_INVALID_FUNCTION, "");
static_assert(windows_error::kFileNotFound == ERROR_FILE_NOT_FOUND, "");
static_assert(windows_error::kPathNotFound == ERROR_PATH_NOT_FOUND, "");
static_assert(windows_error::kAccessDenied == ERROR_ACCESS_DENIED, "");
static_assert(windows_error::kNotSameDevice == ERROR_NOT_SAME_DEVICE, "");
static_assert(windows_error::kWriteProtect == ERROR_WRITE_PROTECT, "");
static_assert(windows_error::kGenFailure == ERROR_GEN_FAILURE, "");
static_assert(windows_error::kSharingViolation == ERROR_SHARING_VIOLATION, "");
static_assert(windows_error::kLockViolation == ERROR_LOCK_VIOLATION, "");
static_assert(windows_error::kHandleDiskFull == ERROR_HANDLE_DISK_FULL, "");
static_assert(windows_error::kNotSupported == ERROR_NOT_SUPPORTED, "");
static_assert(windows_error::kInvalidParameter == ERROR_INVALID_PARAMETER, "");
static_assert(windows_error::kDiskFull == ERROR_DISK_FULL, "");
static_assert(windows_error::kTooManyLinks == ERROR_TOO_MANY_LINKS, "");

// Records why the platform call just made failed; returns false.
bool failed(DiskFault* fault) {
  *fault = faultOfWindowsError(GetLastError());
  return false;
}

// Wraps a handle in a stdio stream that owns it.
FILE* streamOverHandle(HANDLE handle, int flags, const char* mode, DiskFault* fault) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    *fault = DiskFaultKind::kFailed;
    return nullptr;
  }
  FILE* stream = _fdopen(fd, mode);
  if (!stream) {
    _close(fd);
    *fault = DiskFaultKind::kFailed;
  }
  return stream;
}

// Writes the file's data through to the disk.
bool flushHandle(HANDLE file, const char* path) {
  if (!FlushFileBuffers(file)) return false;
  noteDiskEffect(DiskEffect::kFileFlushed, path);
  return true;
}

// The folder a path lies in, cut in UTF-16 so that the second byte of a
// Shift-JIS character is never taken for a backslash: the root, C:\, for a file
// in a drive's root, and "." for a bare name.
std::wstring folderOf(const char* path) {
  const std::wstring wide = widePath(path);
  const size_t separator = wide.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return L".";
  const bool driveRoot = separator == 2 && wide[1] == L':';
  return wide.substr(0, separator + (driveRoot || separator == 0 ? 1 : 0));
}

// Writes the names in path's folder through to the disk, where the system
// lets a program do so: a refusal (no write access to the folder, a share
// that flushes nothing) leaves the rename as it stands, and is not told as
// a flush.
//
// What holds where:
// - Windows: MOVEFILE_WRITE_THROUGH "does not return until the file is
//   actually moved on the disk" (MoveFileExW's documentation), so the
//   rename is on the disk already. FlushFileBuffers' own page names files,
//   volumes, pipes and devices, not folders, and wants GENERIC_WRITE; the
//   flush beneath it (NtFlushBuffersFileEx, Microsoft's driver reference)
//   writes a file's data and metadata and flushes the storage's cache on
//   NTFS, ReFS, FAT and exFAT, and rules out only its data-only variant for
//   directory handles. A folder opened with FILE_FLAG_BACKUP_SEMANTICS
//   ("Obtaining a handle to a directory") is such a handle.
// - Wine 8 (and Proton, built on it): MoveFileExW, write-through or not, is
//   a bare rename(2) in wineserver, so no folder is ever synced by it.
//   FlushFileBuffers on this handle is fsync(2) of the folder: ntdll's
//   NtFlushBuffersFileEx (dlls/ntdll/unix/file.c) takes the Unix fd for
//   FILE_WRITE_DATA or FILE_APPEND_DATA and fsyncs directories as it does
//   files; with read access alone it fails with ERROR_ACCESS_DENIED. Both
//   seen with strace under the real programs. Under Wine this flush is what
//   keeps a rename after a power loss.
void flushFolderOf(const char* path) {
  const HANDLE folder = CreateFileW(folderOf(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return;
  if (FlushFileBuffers(folder)) noteDiskEffect(DiskEffect::kFolderFlushed, path);
  CloseHandle(folder);
}

bool flushFile(const char* path, DiskFault* fault) {
  const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(fault);
  const bool flushed = flushHandle(file, path) || failed(fault);
  CloseHandle(file);
  return flushed;
}

// Why a stream write failed. The C runtime gives no errno for a write cut
// short, as a disk that fills partway through one does; one byte more, to a
// file that is thrown away anyway, makes the platform say why.
DiskFault faultOfFailedStream(HANDLE handle) {
  const DiskFault fault = faultOfCrtErrno(errno);
  if (fault.kind != DiskFaultKind::kFailed || handle == INVALID_HANDLE_VALUE) return fault;
  const LARGE_INTEGER none = {};
  const char zero = 0;
  DWORD wrote = 0;
  if (SetFilePointerEx(handle, none, nullptr, FILE_END) &&
      !WriteFile(handle, &zero, 1, &wrote, nullptr)) {
    return faultOfWindowsError(GetLastError());
  }
  return fault;
}

}  // namespace

FILE* openForReading(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kOpenForReading, fault)) return nullptr;
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A file held without sharing still has attributes; only a missing one
    // (or a missing folder) lands here as not found.
    failed(fault);
    return nullptr;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *fault = DiskFaultKind::kNotAFile;
    return nullptr;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failed(fault);
    return nullptr;
  }
  return streamOverHandle(handle, _O_RDONLY | _O_BINARY, "rb", fault);
}

bool checkReplaceable(const char* path, bool* present, DiskFault* fault) {
  *present = false;
  if (diskCallFails(DiskCall::kCheckReplaceable, fault)) {
    return fault->kind == DiskFaultKind::kNotFound;  // as if nothing were there
  }
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (isNotFoundError(error)) return true;
    *fault = faultOfWindowsError(error);
    // Any other refusal is nothing a rename could replace.
    if (!isSharingError(error)) fault->kind = DiskFaultKind::kNotAFile;
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *fault = DiskFaultKind::kNotAFile;
    return false;
  }
  // Windows refuses to rename over a read-only file, but Wine run by root
  // does not: ask the attribute so that both refuse.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    *fault = DiskFaultKind::kReadOnly;
    return false;
  }
  // The rename needs write and delete access; a process that holds the file
  // without sharing them (the game, still running) makes it fail.
  const HANDLE probe = CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *fault = faultOfWindowsError(error);
    // Access denied is either a hold (a file being deleted) or a permission;
    // the caller retries both and then tells them apart by what it saw. Any
    // other refusal to write is taken for a write-protected file.
    if (!isSharingError(error) && error != ERROR_ACCESS_DENIED) {
      fault->kind = DiskFaultKind::kReadOnly;
    }
    return false;
  }
  CloseHandle(probe);
  *present = true;
  return true;
}

FILE* createForWriting(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCreateForWriting, fault)) return nullptr;
  // A stale file left by a killed run is reused, even if marked read-only
  // or hidden (CREATE_ALWAYS refuses a hidden file otherwise).
  const std::wstring wide = widePath(path);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failed(fault);
    return nullptr;
  }
  noteDiskEffect(DiskEffect::kCreated, path);
  errno = 0;  // a write error is read from errno when the stream is closed
  return streamOverHandle(handle, _O_WRONLY | _O_BINARY, "wb", fault);
}

bool flushToDiskAndClose(FILE* stream, DiskFault* fault) {
  if (diskCallFails(DiskCall::kFlushToDiskAndClose, fault)) {
    fclose(stream);  // closed either way, as the contract says
    return false;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  bool ok = fflush(stream) == 0 && !ferror(stream);
  if (!ok) *fault = faultOfFailedStream(handle);
  if (ok && (handle == INVALID_HANDLE_VALUE || !flushHandle(handle, nullptr))) ok = failed(fault);
  if (fclose(stream) != 0 && ok) {
    *fault = faultOfCrtErrno(errno);
    ok = false;
  }
  return ok;
}

bool copyFileFlushed(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCopyFileFlushed, fault)) return false;
  const std::wstring wideTo = widePath(to);
  SetFileAttributesW(wideTo.c_str(), FILE_ATTRIBUTE_NORMAL);
  // CopyFileW writes through the cache; the flush makes the copy whole on
  // the disk before anything is renamed over it.
  if (!CopyFileW(widePath(from).c_str(), wideTo.c_str(), FALSE)) {
    const DWORD error = GetLastError();
    // Wine's CopyFileW leaves what it managed to copy on a full disk.
    SetFileAttributesW(wideTo.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wideTo.c_str());
    *fault = faultOfWindowsError(error);
    return false;
  }
  noteDiskEffect(DiskEffect::kCopied, to, from);
  if (flushFile(to, fault)) return true;
  removeFileQuietly(to);
  return false;
}

bool linkFile(const char* existing, const char* newName, DiskFault* fault) {
  if (diskCallFails(DiskCall::kLinkFile, fault)) return false;
  if (CreateHardLinkW(widePath(newName).c_str(), widePath(existing).c_str(), nullptr)) {
    noteDiskEffect(DiskEffect::kLinked, newName, existing);
    return true;
  }
  *fault = linkFaultOfWindowsError(GetLastError());
  return false;
}

bool copyFileAttributes(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCopyFileAttributes, fault)) return false;
  const DWORD attributes = GetFileAttributesW(widePath(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failed(fault);
  const DWORD kept = attributes & kKeptAttributes;
  return SetFileAttributesW(widePath(to).c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL) ||
         failed(fault);
}

std::string replaceTargetOf(const std::string& path) {
  const std::wstring wide = widePath(path.c_str());
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return path;
  }
  // A symbolic link: MoveFileExW over it would replace the link itself.
  const HANDLE file = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  wchar_t target[MAX_PATH + 8];
  const DWORD length =
      GetFinalPathNameByHandleW(file, target, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= MAX_PATH + 8) return path;
  // "\\?\C:\..." or "\\?\UNC\server\share\...": the short forms are what
  // the rest of the program handles.
  const std::string final = narrowOf(target, length, DiskPathCodePage);
  if (final.empty()) return path;
  if (final.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\\\" + final.substr(8);
  if (final.compare(0, 4, "\\\\?\\") == 0) return final.substr(4);
  return final;
}

bool renameReplacing(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kRenameReplacing, fault)) return false;
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), kFlags)) return failed(fault);
  noteDiskEffect(DiskEffect::kRenamed, to, from);
  // Written through on Windows, not under Wine (flushFolderOf says where
  // each holds); only the folder's flush, once done, is told as one.
  flushFolderOf(to);
  return true;
}

void removeFileQuietly(const char* path) {
  if (DeleteFileW(widePath(path).c_str())) noteDiskEffect(DiskEffect::kRemoved, path);
}

bool removeFile(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kRemoveFile, fault)) return false;
  const std::wstring wide = widePath(path);
  if (DeleteFileW(wide.c_str())) {
    noteDiskEffect(DiskEffect::kRemoved, path);
    return true;
  }
  if (isNotFoundError(GetLastError())) return true;
  // A leftover someone marked read-only is still ours to remove.
  if (GetLastError() == ERROR_ACCESS_DENIED &&
      SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(wide.c_str())) {
    noteDiskEffect(DiskEffect::kRemoved, path);
    return true;
  }
  return failed(fault);
}

void pauseMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

bool fileExists(const char* path) {
  if (GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // A file held without sharing may refuse even its attributes.
  return !isNotFoundError(GetLastError());
}

bool isOtherThanFile(const char* path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The volume and the file's index on it, which two names of one file share.
bool identityOf(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access asked: the file may be open elsewhere, even without sharing.
  const HANDLE file = CreateFileW(widePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

bool isSameFile(const char* path, const char* otherPath) {
  BY_HANDLE_FILE_INFORMATION one, other;
  return identityOf(path, &one) && identityOf(otherPath, &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

void clearReadOnlyQuietly(const char* path) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
}
