// What the tool asks of the file system about the paths it is given, beyond
// the save store's disk seam (which tells whether two paths are one file).
// One implementation per platform.
#ifndef FERNHOLT_TOOL_FILE_PATHS_H_
#define FERNHOLT_TOOL_FILE_PATHS_H_

#include <string>

// The folder a file at path would go in, when that folder does not exist;
// "" when it does (or cannot be told).
std::string missingFolderOf(const std::string& path);

#endif  // FERNHOLT_TOOL_FILE_PATHS_H_
