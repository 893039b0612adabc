#include <shlobj.h>  // the CSIDL values; shell32 itself is loaded when needed
#include <windows.h>

#include <cstdint>
#include <string>

#include "main/folder_paths.h"
#include "main/folder_spelling-win32.h"
#include "main/virtual_store.h"
#include "main/wide_text-win32.h"
#include "savefile/save_store.h"

namespace {

using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

// Looked up at run time, so that the programs import nothing beyond the
// few system DLLs they need; after restrictDllSearchToSystemFolder the
// load can only come from the system folder.
GetFolderPathFn shellFolderLookup() {
  const HMODULE shell = LoadLibraryW(L"shell32.dll");
  const FARPROC found = shell ? GetProcAddress(shell, "SHGetFolderPathW") : nullptr;
  return reinterpret_cast<GetFolderPathFn>(reinterpret_cast<void (*)()>(found));
}

std::wstring shellFolder(GetFolderPathFn lookup, int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!lookup || FAILED(lookup(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// The 64-bit Program Files. A 32-bit process on 64-bit Windows is told the
// (x86) folder for both of the shell's Program Files; the 64-bit registry
// view still holds the other one (on 32-bit Windows the view is the only
// one, and names the same folder).
std::wstring nativeProgramFiles() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return {};
  }
  wchar_t value[MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD size = sizeof value - sizeof value[0];  // room for a terminator it may lack
  const LONG status = RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type,
                                       reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  return value;
}

FileStamp stampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {};
  }
  FileStamp stamp;
  stamp.present = true;
  stamp.lastWrite =
      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

}  // namespace

std::string saveTheGameReads(const std::string& savePath) {
  const std::wstring wideSave = wideOf(savePath, CP_ACP, MB_ERR_INVALID_CHARS);
  if (wideSave.empty()) return savePath;
  const GetFolderPathFn lookup = shellFolderLookup();
  bool virtualised = false;
  for (const std::wstring& folder :
       {shellFolder(lookup, CSIDL_PROGRAM_FILES), shellFolder(lookup, CSIDL_PROGRAM_FILESX86),
        nativeProgramFiles(), shellFolder(lookup, CSIDL_COMMON_APPDATA),
        shellFolder(lookup, CSIDL_WINDOWS)}) {
    virtualised = virtualised || liesInsideFolder(wideSave, folder, samePathIgnoringCase);
  }
  if (!virtualised) return savePath;
  // Exact: a look-alike of a folder the code page cannot spell would name
  // some other folder.
  const std::wstring localAppData = shellFolder(lookup, CSIDL_LOCAL_APPDATA);
  const std::string copy = virtualStorePathOf(
      savePath, narrowOf(localAppData.data(), localAppData.size(), CP_ACP, true));
  if (copy.empty()) return savePath;
  return virtualCopyIsTheSave(stampOf(savePath), stampOf(copy), stampOf(saveBackupPath(copy)))
             ? copy
             : savePath;
}
