/*
 * Takes the path up to its last slash ("/" for "/a") and asks stat for a directory.
 */
#include <sys/stat.h>

#include "file_paths.h"

std::string missingFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? "" : folder;
}
