// The Add list read the simplest way, for the unit tests and the fuzzer to
// compare the real reader with: translate the whole input as text at once,
// cut it into pieces, and unscramble and convert each piece a byte at a time.
// The real reader works in 64 KiB blocks, 16 bytes or a word at a time, and
// carries carriage returns and partial pieces across blocks, which is where it
// can go wrong. The rules' constants (piece size, key, white space) are the
// core's; their reading is this file's own.
#ifndef FERNHOLT_TESTING_ADD_LIST_REFERENCE_H_
#define FERNHOLT_TESTING_ADD_LIST_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pieces of data[0, size): CR LF read as LF, any other CR kept, 0x1A
// ending the text; at most 255 bytes each, up to and including a LF.
std::vector<std::string> referencePieces(const uint8_t* data, size_t size);
std::vector<std::string> referencePieces(const std::string& input);

// A piece as a 256-byte line buffer holds it: up to its first NUL.
std::string asLine(const std::string& piece);

// The scramble transform over a whole line, positions from 0.
std::string referenceUnscramble(std::string line);

// The values of the pieces after the first, which picks the mode.
std::vector<int32_t> referenceValues(const std::vector<std::string>& pieces);

// The values of a whole list: false for UTF-16 text (FF FE or FE FF first,
// or a first line of ASCII in UTF-16 without them), which is not read; a
// UTF-8 byte order mark first is skipped.
bool referenceListValues(const uint8_t* data, size_t size, std::vector<int32_t>* values);
std::vector<int32_t> referenceListValues(const std::string& input);

#endif  // FERNHOLT_TESTING_ADD_LIST_REFERENCE_H_
