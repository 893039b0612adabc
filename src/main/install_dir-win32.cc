#include <windows.h>

#include <cstring>

#include "main/install_dir.h"
#include "main/virtual_store.h"

bool queryInstallDir(const char* subKey, const char* valueName, char* installDir) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS || !key) {
    return false;
  }
  char value[kPathBufferBytes];
  std::memset(value, 0, sizeof value);
  DWORD type = REG_SZ;
  DWORD size = sizeof value;
  const LONG status =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  // A value that fills every byte has no terminator: it is not a path we can
  // trust, and copying it would read past the buffer.
  if (!std::memchr(value, '\0', sizeof value)) return false;
  std::memcpy(installDir, value, sizeof value);
  return true;
}

bool findSavePath(std::string* savePath, std::string* installDir) {
  char value[kPathBufferBytes];
  if (!queryInstallDir("Software\\VORLANE\\Fernholt\\", "INSTALLDIR", value)) return false;
  *installDir = value;
  // Plain concatenation: the value is expected to end with a backslash.
  *savePath = saveTheGameReads(*installDir + "save\\GlobalData.sav");
  return true;
}
