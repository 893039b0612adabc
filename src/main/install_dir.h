// Where the game is installed, as the current user's registry records it.
#ifndef FERNHOLT_MAIN_INSTALL_DIR_H_
#define FERNHOLT_MAIN_INSTALL_DIR_H_

#include <string>

constexpr int kPathBufferBytes = 260;

// Reads the string value valueName of HKEY_CURRENT_USER\subKey into the
// 260-byte buffer. False when the key or value is missing, the value does not
// fit, or it fills the buffer without a terminating NUL.
bool queryInstallDir(const char* subKey, const char* valueName, char* installDir);

// Whether findSavePath found the save.
enum class SaveLookup {
  kFound,
  kNotInstalled,
  kCopyUnreachable,  // the save is a VirtualStore copy the programs cannot open
};

// The game's save file, found through the installation's registry entry as
// both programs find it: the one in the installation, or the copy Windows
// keeps for the game where it virtualises that folder (virtual_store.h). The
// path is UTF-8, for the disk seam with DiskPathCodePage set to it, so that
// any user's profile folder can be named; empty unless kFound. installDir
// is INSTALLDIR as the registry gave it (ANSI code page bytes), the folder it
// was found through; empty when kNotInstalled.
SaveLookup findSavePath(std::string* savePath, std::string* installDir);

#endif  // FERNHOLT_MAIN_INSTALL_DIR_H_
