// The program's folder, cut from its own path as the system's ANSI code page
// spells it. A separator is a byte 0x5C that is not the second byte of a
// double-byte character, and which bytes lead such characters depends on the
// code page: Shift-JIS has katakana and kanji whose second byte is 0x5C, while
// UTF-8 and the single-byte code pages use 0x5C for nothing but the backslash.
#ifndef FERNHOLT_MAIN_PROGRAM_FOLDER_H_
#define FERNHOLT_MAIN_PROGRAM_FOLDER_H_

constexpr unsigned kCodePageShiftJis = 932;

// 2 for a byte that leads a double-byte character in the ANSI code page
// codePage, 1 for any other byte. 932: the fixed Shift-JIS ranges
// (0x81..0x9F, 0xE0..0xFC). 936, 949 and 950: 0x81..0xFE, the lead bytes
// Windows gives for them. Every other code page Windows runs in (UTF-8, the
// single-byte ones) has no double-byte characters.
int pathCharLength(unsigned codePage, unsigned char byte);

// Cuts a NUL-terminated executable path in codePage to its folder in place:
// at its last real backslash. A folder that is a drive's root keeps its
// backslash ("C:\", also as "\\?\C:\"), since "C:" alone names the current
// directory on that drive. A path with no backslash past its first byte is
// left as it is.
void cutToProgramFolder(char* path, unsigned codePage);

#endif  // FERNHOLT_MAIN_PROGRAM_FOLDER_H_
