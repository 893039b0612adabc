// The Add list read the simplest way, for comparison with the real reader:
// translate the whole input as text at once, cut it into pieces, and convert
// each piece. The real reader works in 64 KiB blocks and carries carriage
// returns and partial pieces across them, which is where it can go wrong.
#ifndef FERNHOLT_FUZZ_ADD_LIST_REFERENCE_H_
#define FERNHOLT_FUZZ_ADD_LIST_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pieces of data[0, size): CR LF read as LF, any other CR kept, 0x1A
// ending the text; at most 255 bytes each, up to and including a LF.
std::vector<std::string> referencePieces(const uint8_t* data, size_t size);

// A piece as a 256-byte line buffer holds it: up to its first NUL.
std::string asLine(const std::string& piece);

// The scramble transform over a whole line, positions from 0.
std::string referenceUnscramble(std::string line);

// The values of the pieces after the first, which picks the mode.
std::vector<int32_t> referenceValues(const std::vector<std::string>& pieces);

// The values of a whole list: false for UTF-16 text (FF FE or FE FF first),
// which is not read; a UTF-8 byte order mark first is skipped.
bool referenceListValues(const uint8_t* data, size_t size, std::vector<int32_t>* values);

#endif  // FERNHOLT_FUZZ_ADD_LIST_REFERENCE_H_
