// Shift-JIS characters: one byte, or a lead byte and a second byte that may
// be any byte from 0x40, the backslash 0x5C among them.
#ifndef FERNHOLT_MAIN_SJIS_H_
#define FERNHOLT_MAIN_SJIS_H_

// Shift-JIS as Windows names it, present on every Windows since Vista
// whatever its language.
constexpr unsigned kCodePageShiftJis = 932;

// 2 for a Shift-JIS lead byte (0x81..0x9F, 0xE0..0xFC), 1 for any other byte,
// whatever the system's code page.
int sjisCharLength(unsigned char byte);

#endif  // FERNHOLT_MAIN_SJIS_H_
