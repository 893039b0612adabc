#include <windows.h>

#include <cstring>
#include <string>

#include "main/install_dir.h"
#include "main/virtual_store.h"
#include "main/wide_text-win32.h"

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

SaveLookup findSavePath(std::string* savePath, std::string* installDirBytes) {
  savePath->clear();
  installDirBytes->clear();
  char installDir[kPathBufferBytes];
  if (!queryInstallDir("Software\\VORLANE\\Fernholt\\", "INSTALLDIR", installDir)) {
    return SaveLookup::kNotInstalled;
  }
  *installDirBytes = installDir;
  // The value's bytes read in the ANSI code page, as the ...A calls would
  // read them. Plain concatenation: the value is expected to end with a
  // backslash.
  const std::wstring save =
      wideOf(installDir, std::strlen(installDir), CP_ACP) + L"save\\GlobalData.sav";
  return findSaveTheGameReads(save, savePath) ? SaveLookup::kFound : SaveLookup::kCopyUnreachable;
}
