// Small file helpers shared by the unit tests of the core and of the tool:
// real files and folders under a fresh temporary folder, and streams that
// hold given bytes. The core's tests build for Linux and as a Windows console
// program too, so each helper that touches the file system has one form per
// platform.
#ifndef FERNHOLT_TESTING_TEST_FILES_H_
#define FERNHOLT_TESTING_TEST_FILES_H_

#if defined(_WIN32)
#include <windows.h>
#else
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct FileCloser {
  void operator()(FILE* stream) const {
    if (stream) std::fclose(stream);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

#if defined(_WIN32)
// msvcrt's tmpfile() makes its file in the root of the current drive, which
// a user may not write; this one lies in the temporary folder and goes when
// it is closed ("D").
inline FILE* temporaryStream() {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH || !GetTempFileNameA(folder, "fht", 0, path)) {
    return nullptr;
  }
  return std::fopen(path, "w+bD");
}
#else
inline FILE* temporaryStream() { return std::tmpfile(); }
#endif

// A real, seekable file holding bytes, positioned at its start.
inline FilePtr streamWithBytes(const Bytes& bytes) {
  FilePtr stream(temporaryStream());
  if (!stream) return stream;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
  std::rewind(stream.get());
  return stream;
}

// Everything the stream holds, from its start.
inline Bytes bytesOfStream(FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  Bytes bytes;
  int c;
  while ((c = std::fgetc(stream)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

inline Bytes readFileBytes(const std::string& path) {
  FilePtr stream(std::fopen(path.c_str(), "rb"));
  return stream ? bytesOfStream(stream.get()) : Bytes();
}

inline bool writeFileBytes(const std::string& path, const Bytes& bytes) {
  FilePtr stream(std::fopen(path.c_str(), "wb"));
  if (!stream) return false;
  const bool wrote =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) == bytes.size();
  return std::fclose(stream.release()) == 0 && wrote;
}

// Which file a path names: equal for the same file, different once it was
// replaced (0 when there is none).
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity& o) const { return volume == o.volume && index == o.index; }
};

#if defined(_WIN32)

inline bool pathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool makeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr); }

// A second name of the file at existing.
inline bool makeHardLink(const std::string& existing, const std::string& newName) {
  return CreateHardLinkA(newName.c_str(), existing.c_str(), nullptr);
}

// The read-only attribute, which Windows obeys even for an administrator.
inline bool makeReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         SetFileAttributesA(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

inline bool isReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The size of a file, also of one another program holds without sharing.
inline bool heldFileSize(const std::string& path, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  *size = uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
  return true;
}

inline FileIdentity fileIdentity(const std::string& path) {
  FileIdentity identity;
  const HANDLE file =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info)) {
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  }
  CloseHandle(file);
  return identity;
}

// A new empty folder in the temporary folder, with '/' between its parts as
// the tests join theirs; "" when none could be made.
inline std::string makeTempFolder() {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) return std::string();
  std::string folder(base, length);
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  static unsigned made = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "fernholt-test-" + std::to_string(GetCurrentProcessId()) +
                             "-" + std::to_string(++made);
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
  }
  return std::string();
}

// Deletes a folder (or a file) and everything below it, read-only or not.
inline void removeTree(const std::string& path) {
  if (path.empty()) return;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((path + "/*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name != "." && name != "..") removeTree(path + "/" + name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

#else

inline bool pathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

inline bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

inline bool makeHardLink(const std::string& existing, const std::string& newName) {
  return ::link(existing.c_str(), newName.c_str()) == 0;
}

// No write bit for anyone: what a read-only file is here. Root could still
// write such a file, so a test that needs the refusal itself must not count
// on it.
inline bool makeReadOnly(const std::string& path) { return ::chmod(path.c_str(), 0444) == 0; }

inline bool isReadOnly(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

inline bool heldFileSize(const std::string& path, uint64_t* size) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

inline FileIdentity fileIdentity(const std::string& path) {
  FileIdentity identity;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return identity;
  identity.volume = static_cast<uint64_t>(info.st_dev);
  identity.index = static_cast<uint64_t>(info.st_ino);
  return identity;
}

// A new empty folder under TMPDIR (or /tmp); "" when none could be made.
inline std::string makeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fernholt-test-XXXXXX";
  return ::mkdtemp(&pattern[0]) ? pattern : std::string();
}

// Deletes a folder and everything below it, write bits or not.
inline void removeTree(const std::string& path) {
  if (path.empty()) return;
  ::nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry), 0; },
      16, FTW_DEPTH | FTW_PHYS);
}

#endif

#endif  // FERNHOLT_TESTING_TEST_FILES_H_
