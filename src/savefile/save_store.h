// Loading a save file from its path, and storing it back so that a reader
// (or a crash) only ever sees the old file or the new one, never a part.
#ifndef FERNHOLT_SAVEFILE_SAVE_STORE_H_
#define FERNHOLT_SAVEFILE_SAVE_STORE_H_

#include <cstddef>
#include <string>

enum class SaveLoadResult {
  kLoaded,      // a well-formed or empty file is in the lists
  kAbsent,      // no file yet: the lists are empty and a new file may be made
  kMalformed,   // not a save this program understands (see LastSaveFault)
  kUnreadable,  // it exists but could not be opened or read
  kInUse,       // another process holds it and it cannot be replaced now
  kNotAFile,    // a directory or other non-file stands at the path
};

SaveLoadResult loadSave(const std::string& savePath);

// The new contents are written here first, then renamed over the save.
std::string saveTempPath(const std::string& savePath);
// The previous contents, kept so that a player can undo one run.
std::string saveBackupPath(const std::string& savePath);

// The buffer the lists are written through: a save's small sections and the
// tail of its ID list then leave together, in one write after the long run of
// whole blocks, instead of in several small ones around the C library's
// default 4 KiB.
constexpr size_t kSaveWriteBufferBytes = size_t{16} << 10;

// Writes the lists to the temporary file, flushes it to the disk, copies the
// old save to the backup and renames the temporary file over the save. On
// any failure the save is left as it was, the temporary file is removed and
// the result is false.
bool storeSave(const std::string& savePath);

#endif  // FERNHOLT_SAVEFILE_SAVE_STORE_H_
