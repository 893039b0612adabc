#include <shlobj.h>  // the CSIDL values; shell32 itself is loaded when needed
#include <windows.h>

#include <cstdint>
#include <string>

#include "main/folder_paths.h"
#include "main/folder_spelling-win32.h"
#include "main/update.h"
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

// The system's answer for the file at path. A refusal other than "not
// found" (the folder denied to this user, a name too long) leaves it
// unknown: the file may be there.
FileStamp stampOf(const std::wstring& path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    stamp.known = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return stamp;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return stamp;
  stamp.present = true;
  stamp.lastWrite =
      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

// The stamp of a full path of any length: through its "\\?\" form, which
// reaches past MAX_PATH, so that a copy too long for the file calls is not
// taken for a missing one.
FileStamp stampOfFullPath(const std::wstring& path) {
  if (hasDriveRoot(path)) return stampOf(L"\\\\?\\" + path);
  if (path.compare(0, 2, L"\\\\") == 0) return stampOf(L"\\\\?\\UNC\\" + path.substr(2));
  return stampOf(path);
}

// The save path's full spelling with as much of it spelt long as exists:
// under a virtualised folder the game's save folder may exist only in the
// VirtualStore, and GetLongPathNameW spells only what is there.
std::wstring spellingOfSave(const std::wstring& savePath) {
  const std::wstring full = longFullPathOf(savePath);
  if (!hasDriveRoot(full) || GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return full;
  }
  // Each folder above it in turn, down to the drive's root, which is spelt
  // as it is.
  for (size_t cut = full.find_last_of(L'\\'); cut != std::wstring::npos && cut > 2;
       cut = full.find_last_of(L'\\', cut - 1)) {
    const std::wstring folder = full.substr(0, cut);
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return longFullPathOf(folder) + full.substr(cut);
    }
  }
  return full;
}

// The path as the disk seam takes it (DiskPathCodePage UTF-8); empty when
// its UTF-8 would name another file, as a lone surrogate's would.
std::string utf8Of(const std::wstring& path) {
  const std::string bytes = narrowOf(path.data(), path.size(), CP_UTF8);
  return wideOf(bytes, CP_UTF8) == path ? bytes : std::string();
}

}  // namespace

bool findSaveTheGameReads(const std::wstring& savePath, std::string* save) {
  *save = utf8Of(savePath);
  if (save->empty()) return false;
  // A relative path is never virtualised; nor is it spelt here, as it is
  // opened from the program folder, entered later.
  if (!hasDriveRoot(savePath)) return true;
  const std::wstring spelling = spellingOfSave(savePath);
  const GetFolderPathFn lookup = shellFolderLookup();
  bool virtualised = false;
  for (const std::wstring& folder :
       {shellFolder(lookup, CSIDL_PROGRAM_FILES), shellFolder(lookup, CSIDL_PROGRAM_FILESX86),
        nativeProgramFiles(), shellFolder(lookup, CSIDL_COMMON_APPDATA),
        shellFolder(lookup, CSIDL_WINDOWS)}) {
    virtualised =
        virtualised || (!folder.empty() &&
                        liesInsideFolder(spelling, longFullPathOf(folder), samePathIgnoringCase));
  }
  if (!virtualised) return true;
  // Windows keeps the copy under the path's long spelling.
  const std::wstring copy = virtualStorePathOf(spelling, shellFolder(lookup, CSIDL_LOCAL_APPDATA));
  if (copy.empty()) return true;
  const std::string copyBytes = utf8Of(copy);
  // Past MAX_PATH the plain wide calls of the disk seam fail, also for the
  // neighbours, whose paths are as long as the save's.
  const bool openable = !copyBytes.empty() && copy.size() < MAX_PATH;
  const SaveNames copyNames = saveNamesOf(copyBytes);
  const std::wstring backup = wideOf(copyNames.backup, CP_UTF8);
  const FileStamp copySave = stampOfFullPath(copy);
  FileStamp copyBackup = stampOfFullPath(backup);
  // The backup stands in only for a missing copy, and a damaged one for
  // nothing: the update would not refuse a missing save beside it, and would
  // start one there that the game reads. Read only then, so that a run with
  // both copies in place does not read the whole backup first.
  if (!copySave.present && copyBackup.present && openable) {
    copyBackup.present = soundBackupStands(copyNames);
  }
  switch (chooseSaveCopy(stampOf(savePath), copySave, copyBackup, openable)) {
    case SaveCopyChoice::kOriginal:
      return true;
    case SaveCopyChoice::kCopy:
      *save = copyBytes;
      return true;
    case SaveCopyChoice::kNeither:
      break;
  }
  save->clear();
  return false;
}
