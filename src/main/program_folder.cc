#include "main/program_folder.h"

#include <cstring>

#include "main/sjis.h"

int pathCharLength(unsigned codePage, unsigned char byte) {
  switch (codePage) {
    case kCodePageShiftJis:
      return sjisCharLength(byte);
    case 936:  // Simplified Chinese (GBK)
    case 949:  // Korean (Unified Hangul Code)
    case 950:  // Traditional Chinese (Big5)
      return byte >= 0x81 && byte <= 0xFE ? 2 : 1;
    default:
      return 1;
  }
}

void cutToProgramFolder(char* path, unsigned codePage) {
  const size_t length = std::strlen(path);
  size_t cut = 0;
  for (size_t p = 0; p < length;
       p += static_cast<size_t>(pathCharLength(codePage, static_cast<unsigned char>(path[p])))) {
    if (path[p] == '\\') cut = p;
  }
  if (cut == 0) return;
  // "C:\" or, behind a "\\?\" prefix, "\\?\C:\": the drive letter's colon
  // stands right before the cut.
  const bool driveRoot = cut >= 2 && path[cut - 1] == ':' && (cut == 2 || path[cut - 3] == '\\');
  path[driveRoot ? cut + 1 : cut] = '\0';
}
