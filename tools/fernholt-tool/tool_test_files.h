// Files for the tool's unit tests: streams holding given bytes, and a fresh
// folder for tests that need paths.
#ifndef FERNHOLT_TOOL_TOOL_TEST_FILES_H_
#define FERNHOLT_TOOL_TOOL_TEST_FILES_H_

#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

struct StreamCloser {
  void operator()(FILE* stream) const {
    if (stream) std::fclose(stream);
  }
};
using StreamPtr = std::unique_ptr<FILE, StreamCloser>;

// A real, seekable file holding bytes, at its start.
inline StreamPtr streamHolding(const std::string& bytes) {
  StreamPtr stream(std::tmpfile());
  if (stream) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    std::rewind(stream.get());
  }
  return stream;
}

inline bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && wrote;
}

// A new empty folder under /tmp; "" when none could be made.
inline std::string makeTempFolder() {
  char pattern[] = "/tmp/fernholt-tool-test-XXXXXX";
  return ::mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// Deletes a folder and everything below it.
inline void removeTempFolder(const std::string& path) {
  if (path.empty()) return;
  ::nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int, struct FTW*) { return std::remove(entry), 0; },
      16, FTW_DEPTH | FTW_PHYS);
}

#endif  // FERNHOLT_TOOL_TOOL_TEST_FILES_H_
