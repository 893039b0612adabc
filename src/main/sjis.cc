#include "main/sjis.h"

#include <cstring>

int sjisCharLength(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
}

void cutToProgramFolder(char* path) {
  const size_t length = std::strlen(path);
  size_t cut = 0;
  for (size_t p = 0; p < length;
       p += static_cast<size_t>(sjisCharLength(static_cast<unsigned char>(path[p])))) {
    if (path[p] == '\\') cut = p;
  }
  if (cut == 0) return;
  // "C:\" or, behind a "\\?\" prefix, "\\?\C:\": the drive letter's colon
  // stands right before the cut.
  const bool driveRoot = cut >= 2 && path[cut - 1] == ':' && (cut == 2 || path[cut - 3] == '\\');
  path[driveRoot ? cut + 1 : cut] = '\0';
}
