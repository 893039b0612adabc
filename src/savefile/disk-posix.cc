#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "savefile/disk.h"

namespace {

std::string parentFolder(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

// Makes a rename or a new file in the folder durable.
bool syncFolderOf(const char* path) {
  const int folder = ::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return false;
  const bool synced = ::fsync(folder) == 0;
  ::close(folder);
  return synced;
}

bool writeAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, bytes, length);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += wrote;
    length -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

FILE* openForReading(const char* path, OpenForReadResult* result) {
  struct stat info;
  if (::stat(path, &info) != 0) {
    *result = errno == ENOENT || errno == ENOTDIR ? OpenForReadResult::kNotFound
                                                  : OpenForReadResult::kFailed;
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    *result = OpenForReadResult::kNotAFile;
    return nullptr;
  }
  FILE* stream = std::fopen(path, "rb");
  *result = stream ? OpenForReadResult::kOpened : OpenForReadResult::kFailed;
  return stream;
}

ReplaceCheck checkReplaceable(const char* path) {
  struct stat info;
  if (::lstat(path, &info) != 0)
    return errno == ENOENT ? ReplaceCheck::kAbsent : ReplaceCheck::kNotAFile;
  if (!S_ISREG(info.st_mode)) return ReplaceCheck::kNotAFile;
  // No write bit for anyone: the player marked it read-only. Root could write
  // it anyway, so the bits are read rather than access() asked.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return ReplaceCheck::kReadOnly;
  return ReplaceCheck::kReplaceable;
}

FILE* createForWriting(const char* path) {
  // A stale file left by a killed run is replaced, even if it is read-only.
  ::unlink(path);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, "wb");
  if (!stream) ::close(fd);
  return stream;
}

bool flushToDiskAndClose(FILE* stream) {
  bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
  ok = ::fsync(::fileno(stream)) == 0 && ok;
  ok = std::fclose(stream) == 0 && ok;
  return ok;
}

bool copyFileReplacing(const char* from, const char* to) {
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buffer(size_t{1} << 16);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (!writeAll(out, buffer.data(), static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

bool renameReplacing(const char* from, const char* to) {
  if (::rename(from, to) != 0) return false;
  syncFolderOf(to);  // the rename has happened; a failed sync cannot undo it
  return true;
}

FileStamp fileStamp(const char* path) {
  FileStamp stamp;
  struct stat info;
  if (::stat(path, &info) != 0) return stamp;
  stamp.exists = true;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modified = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                   static_cast<uint64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

void removeFileQuietly(const char* path) { ::unlink(path); }
