#include "main/program_folder.h"

size_t programFolderLength(const wchar_t* path, size_t length) {
  // In UTF-16 no unit of another character is a backslash.
  size_t cut = length;
  while (cut > 0 && path[cut - 1] != L'\\') --cut;
  if (cut <= 1) return 0;
  --cut;  // the backslash itself
  // "C:\" or, behind a "\\?\" prefix, "\\?\C:\": the drive letter's colon
  // stands right before the cut.
  const bool driveRoot = cut >= 2 && path[cut - 1] == L':' && (cut == 2 || path[cut - 3] == L'\\');
  return driveRoot ? cut + 1 : cut;
}
