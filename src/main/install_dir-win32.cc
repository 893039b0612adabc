#include <windows.h>

#include <cstring>
#include <cwchar>

#include "main/install_dir.h"
#include "main/program_folder.h"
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

bool findSavePath(std::string* savePath) {
  char installDir[kPathBufferBytes];
  if (!queryInstallDir("Software\\VORLANE\\Fernholt\\", "INSTALLDIR", installDir)) return false;
  // Plain concatenation: the value is expected to end with a backslash.
  *savePath = saveTheGameReads(std::string(installDir) + "save\\GlobalData.sav");
  return true;
}

namespace {

// Whether the narrow path of the executable spells its real one. Where the
// code page has no character for one in the name, the narrow form holds a
// '?' or a look-alike letter instead, and names some other folder or none.
bool spellsTheExecutablePath(const char* path, DWORD length) {
  wchar_t wide[kPathBufferBytes];
  const DWORD wideLength = GetModuleFileNameW(nullptr, wide, kPathBufferBytes);
  if (wideLength == 0 || wideLength >= kPathBufferBytes) return false;
  // Every character takes at least one byte, so the narrow path's fits.
  wchar_t narrowAsWide[kPathBufferBytes];
  const int convertedLength = MultiByteToWideChar(
      CP_ACP, MB_ERR_INVALID_CHARS, path, static_cast<int>(length), narrowAsWide, kPathBufferBytes);
  return convertedLength == static_cast<int>(wideLength) &&
         std::wmemcmp(narrowAsWide, wide, wideLength) == 0;
}

}  // namespace

bool enterProgramFolder() {
  char path[kPathBufferBytes];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // 0 is a failure and a full buffer a truncated path: either could name
  // some other folder.
  if (length == 0 || length >= sizeof path) return false;
  path[length] = '\0';
  if (!spellsTheExecutablePath(path, length)) return false;
  cutToProgramFolder(path, GetACP());
  return SetCurrentDirectoryA(path) != 0;
}
