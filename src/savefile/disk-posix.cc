#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "savefile/disk.h"
#include "savefile/errno_faults.h"

namespace {

// Records why the call just made failed; returns false.
bool failed(DiskFault* fault) {
  *fault = faultOfErrno(errno);
  return false;
}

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
  if (synced) noteDiskEffect(DiskEffect::kFolderFlushed, path);
  return synced;
}

// Writes the file's data through to the disk.
bool syncFile(int fd, const char* path) {
  if (::fsync(fd) != 0) return false;
  noteDiskEffect(DiskEffect::kFileFlushed, path);
  return true;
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

FILE* openForReading(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kOpenForReading, fault)) return nullptr;
  struct stat info;
  if (::stat(path, &info) != 0) {
    failed(fault);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    *fault = DiskFaultKind::kNotAFile;
    return nullptr;
  }
  FILE* stream = std::fopen(path, "rb");
  if (!stream) failed(fault);
  return stream;
}

bool checkReplaceable(const char* path, bool* present, DiskFault* fault) {
  *present = false;
  if (diskCallFails(DiskCall::kCheckReplaceable, fault)) {
    return fault->kind == DiskFaultKind::kNotFound;  // as if nothing were there
  }
  struct stat info;
  // Through a symbolic link: its target is what is replaced.
  if (::stat(path, &info) != 0) {
    const int error = errno;
    if (error == ENOENT) return true;
    // A path the system will not look at is nothing a rename could replace.
    *fault = DiskFault(DiskFaultKind::kNotAFile, error);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *fault = DiskFaultKind::kNotAFile;
    return false;
  }
  // No write bit for anyone: the player marked it read-only. Root could write
  // it anyway, so the bits are read rather than access() asked.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    *fault = DiskFaultKind::kReadOnly;
    return false;
  }
  *present = true;
  return true;
}

FILE* createForWriting(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCreateForWriting, fault)) return nullptr;
  // A stale file left by a killed run is replaced, even if it is read-only.
  ::unlink(path);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    failed(fault);
    return nullptr;
  }
  noteDiskEffect(DiskEffect::kCreated, path);
  FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    failed(fault);
    ::close(fd);
  }
  errno = 0;  // a write error is read from errno when the stream is closed
  return stream;
}

bool flushToDiskAndClose(FILE* stream, DiskFault* fault) {
  if (diskCallFails(DiskCall::kFlushToDiskAndClose, fault)) {
    std::fclose(stream);  // closed either way, as the contract says
    return false;
  }
  bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
  if (!ok) failed(fault);
  if (ok && !syncFile(::fileno(stream), nullptr)) ok = failed(fault);
  if (std::fclose(stream) != 0 && ok) ok = failed(fault);
  return ok;
}

// Copies from to to and syncs it. True only when to holds every byte.
static bool copyAndSync(const char* from, const char* to, DiskFault* fault) {
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return failed(fault);
  const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    failed(fault);
    ::close(in);
    return false;
  }
  noteDiskEffect(DiskEffect::kCopied, to, from);
  bool ok = true;
  std::vector<char> buffer(size_t{1} << 16);
  unsigned long long copied = 0;
  for (;;) {
    const int readError = DiskCopyReadError ? DiskCopyReadError(copied) : 0;
    if (readError != 0) errno = readError;
    const ssize_t got = readError != 0 ? -1 : ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // A read error is a copy cut short, never its end.
    if (got <= 0) {
      ok = got == 0 || failed(fault);
      break;
    }
    if (!writeAll(out, buffer.data(), static_cast<size_t>(got))) {
      ok = failed(fault);
      break;
    }
    copied += static_cast<unsigned long long>(got);
  }
  if (ok && !syncFile(out, to)) ok = failed(fault);
  if (::close(out) != 0 && ok) ok = failed(fault);
  ::close(in);
  return ok;
}

bool copyFileFlushed(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCopyFileFlushed, fault)) return false;
  if (copyAndSync(from, to, fault)) return true;
  removeFileQuietly(to);
  return false;
}

bool linkFile(const char* existing, const char* newName, DiskFault* fault) {
  if (diskCallFails(DiskCall::kLinkFile, fault)) return false;
  // AT_SYMLINK_FOLLOW: a link to the file a symbolic link names, not to the
  // symbolic link itself.
  if (::linkat(AT_FDCWD, existing, AT_FDCWD, newName, AT_SYMLINK_FOLLOW) == 0) {
    noteDiskEffect(DiskEffect::kLinked, newName, existing);
    return true;
  }
  *fault = linkFaultOfErrno(errno);
  return false;
}

bool copyFileAttributes(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kCopyFileAttributes, fault)) return false;
  struct stat info;
  if (::stat(from, &info) != 0) return failed(fault);
  return ::chmod(to, info.st_mode & 07777) == 0 || failed(fault);
}

std::string replaceTargetOf(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  // A rename over the link would replace the link itself.
  char target[PATH_MAX];
  if (!::realpath(path.c_str(), target)) return path;
  return target;
}

bool renameReplacing(const char* from, const char* to, DiskFault* fault) {
  if (diskCallFails(DiskCall::kRenameReplacing, fault)) return false;
  if (::rename(from, to) != 0) return failed(fault);
  noteDiskEffect(DiskEffect::kRenamed, to, from);
  syncFolderOf(to);  // the rename has happened; a failed sync cannot undo it
  return true;
}

void removeFileQuietly(const char* path) {
  if (::unlink(path) == 0) noteDiskEffect(DiskEffect::kRemoved, path);
}

bool removeFile(const char* path, DiskFault* fault) {
  if (diskCallFails(DiskCall::kRemoveFile, fault)) return false;
  if (::unlink(path) == 0) {
    noteDiskEffect(DiskEffect::kRemoved, path);
    return true;
  }
  return errno == ENOENT || failed(fault);
}

void pauseMilliseconds(unsigned milliseconds) {
  timespec pause = {static_cast<time_t>(milliseconds / 1000),
                    static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool fileExists(const char* path) {
  struct stat info;
  return ::lstat(path, &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool isOtherThanFile(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

bool isSameFile(const char* path, const char* otherPath) {
  struct stat one, other;
  return ::stat(path, &one) == 0 && ::stat(otherPath, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

void clearReadOnlyQuietly(const char*) {}
