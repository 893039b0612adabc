// Small file helpers shared by the unit tests of the core and of the tool:
// real files and folders under a fresh temporary folder, and streams that
// hold given bytes.
#ifndef FERNHOLT_TESTING_TEST_FILES_H_
#define FERNHOLT_TESTING_TEST_FILES_H_

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A real, seekable file (tmpfile) holding bytes, positioned at its start.
inline FilePtr streamWithBytes(const Bytes& bytes) {
  FilePtr stream(std::tmpfile());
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

inline bool pathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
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

#endif  // FERNHOLT_TESTING_TEST_FILES_H_
