// Shift-JIS aware path cutting: the second byte of a double-byte character
// may be 0x5C, the backslash, and must not be taken for a separator.
#ifndef FERNHOLT_MAIN_SJIS_H_
#define FERNHOLT_MAIN_SJIS_H_

#include <cstddef>

// 2 for a Shift-JIS lead byte (0x81..0x9F, 0xE0..0xFC), 1 for any other byte,
// whatever the system's code page.
int sjisCharLength(unsigned char byte);

// Cuts a NUL-terminated executable path to its folder in place: at its last
// real backslash. A folder that is a drive's root keeps its backslash
// ("C:\", also as "\\?\C:\"), since "C:" alone names the current directory
// on that drive.
// A path with no backslash past its first byte is left as it is.
void cutToProgramFolder(char* path);

#endif  // FERNHOLT_MAIN_SJIS_H_
