#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "savefile/disk.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isSharingError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool isNotFoundError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Wraps a handle in a stdio stream that owns it.
FILE* streamOverHandle(HANDLE handle, int flags, const char* mode) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, mode);
  if (!stream) _close(fd);
  return stream;
}

}  // namespace

FILE* openForReading(const char* path, OpenForReadResult* result) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A file held without sharing still has attributes; only a missing one
    // (or a missing folder) lands here as not found.
    *result = isNotFoundError(error)  ? OpenForReadResult::kNotFound
              : isSharingError(error) ? OpenForReadResult::kInUse
                                      : OpenForReadResult::kFailed;
    return nullptr;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *result = OpenForReadResult::kNotAFile;
    return nullptr;
  }
  const HANDLE handle = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *result = isNotFoundError(error)  ? OpenForReadResult::kNotFound
              : isSharingError(error) ? OpenForReadResult::kInUse
                                      : OpenForReadResult::kFailed;
    return nullptr;
  }
  FILE* stream = streamOverHandle(handle, _O_RDONLY | _O_BINARY, "rb");
  *result = stream ? OpenForReadResult::kOpened : OpenForReadResult::kFailed;
  return stream;
}

ReplaceCheck checkReplaceable(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (isNotFoundError(error)) return ReplaceCheck::kAbsent;
    return isSharingError(error) ? ReplaceCheck::kInUse : ReplaceCheck::kNotAFile;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReplaceCheck::kNotAFile;
  // Windows refuses to rename over a read-only file, but Wine run by root
  // does not: ask the attribute so that both refuse.
  if (attributes & FILE_ATTRIBUTE_READONLY) return ReplaceCheck::kReadOnly;
  // The rename needs write and delete access; a process that holds the file
  // without sharing them (the game, still running) makes it fail.
  const HANDLE probe = CreateFileA(path, GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return isSharingError(GetLastError()) ? ReplaceCheck::kInUse : ReplaceCheck::kReadOnly;
  }
  CloseHandle(probe);
  return ReplaceCheck::kReplaceable;
}

FILE* createForWriting(const char* path) {
  // A stale file left by a killed run is reused, even if marked read-only.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  const HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return streamOverHandle(handle, _O_WRONLY | _O_BINARY, "wb");
}

bool flushToDiskAndClose(FILE* stream) {
  bool ok = fflush(stream) == 0 && !ferror(stream);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  ok = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) && ok;
  ok = fclose(stream) == 0 && ok;
  return ok;
}

bool copyFileReplacing(const char* from, const char* to) {
  // The backup is ours to replace, even if someone marked it read-only.
  SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
  return CopyFileA(from, to, FALSE) != 0;
}

bool renameReplacing(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

FileStamp fileStamp(const char* path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
  stamp.modified =
      uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

void removeFileQuietly(const char* path) { DeleteFileA(path); }
