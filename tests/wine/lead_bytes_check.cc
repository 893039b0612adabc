// Holds the program-folder cut's lead bytes to Windows' own: for every ANSI
// code page Windows runs in, a byte starts a double-byte character for the
// cut exactly where IsDBCSLeadByteEx says it does. Prints each difference and
// exits 1 if there is one.
#include <windows.h>

#include <cstdio>

#include "main/program_folder.h"

int main() {
  // The double-byte code pages, then UTF-8 and the single-byte ones.
  const unsigned kCodePages[] = {932,  936,  949,  950,  65001, 874,  1250, 1251,
                                 1252, 1253, 1254, 1255, 1256,  1257, 1258};
  int differences = 0;
  int leadBytes = 0;
  for (const unsigned codePage : kCodePages) {
    if (!IsValidCodePage(codePage)) {
      std::printf("code page %u: not on this system\n", codePage);
      ++differences;
      continue;
    }
    for (int byte = 0; byte < 256; ++byte) {
      const bool windows = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(byte)) != 0;
      const bool ours = pathCharLength(codePage, static_cast<unsigned char>(byte)) == 2;
      leadBytes += ours ? 1 : 0;
      if (windows != ours) {
        std::printf("code page %u, byte 0x%02X: Windows %s, the cut %s\n", codePage, byte,
                    windows ? "lead" : "single", ours ? "lead" : "single");
        ++differences;
      }
    }
  }
  std::printf("%d differences, %d lead bytes\n", differences, leadBytes);
  return differences == 0 ? 0 : 1;
}
