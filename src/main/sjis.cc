/*
 * Tells from one byte alone how long a Shift-JIS character is.
 */
#include "main/sjis.h"

int sjisCharLength(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 2 : 1;
}
