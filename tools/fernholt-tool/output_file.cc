#include "output_file.h"

#include <cstdio>

#include "file_paths.h"
#include "savefile/disk.h"

bool writeOutput(const std::string& path, const std::string& bytes, std::string* problem) {
  if (path.empty()) {
    // Whether it all got there is told once, when the tool ends.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return true;
  }
  const std::string tempPath = path + ".tmp";
  DiskFault fault = DiskFaultKind::kNone;  // the problem is told from the step that failed
  FILE* stream = createForWriting(tempPath.c_str(), &fault);
  if (!stream) {
    const std::string folder = missingFolderOf(path);
    *problem = folder.empty() ? "cannot be written: " + tempPath + " cannot be made"
                              : "cannot be written: the folder " + folder + " does not exist";
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  const bool flushed = flushToDiskAndClose(stream, &fault);
  if (!wrote || !flushed) {
    removeFileQuietly(tempPath.c_str());
    *problem = "cannot be written: " + tempPath + " did not take every byte";
    return false;
  }
  if (!renameReplacing(tempPath.c_str(), path.c_str(), &fault)) {
    removeFileQuietly(tempPath.c_str());
    *problem = "cannot be written: " + tempPath + " cannot be renamed over it";
    return false;
  }
  return true;
}
