#include "testing/add_list_reference.h"

#include <cstring>

#include "addlist/add_text_stream.h"
#include "addlist/decimal_conversion.h"
#include "addlist/unscramble.h"

namespace {

std::string translateText(const uint8_t* data, size_t size) {
  const void* stop = size ? std::memchr(data, 0x1A, size) : nullptr;
  const size_t end = stop ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - data) : size;
  std::string text;
  for (size_t i = 0; i < end; ++i) {
    // Only the CR directly before a LF goes, so CR CR LF becomes CR LF.
    if (data[i] == '\r' && i + 1 < end && data[i + 1] == '\n') continue;
    text.push_back(static_cast<char>(data[i]));
  }
  return text;
}

bool isKeptAsIs(unsigned char b) { return b <= 0x20 || b == 0x7F; }

// "%d" with the digits taken modulo 2^32.
bool referenceDecimal(const std::string& line, int32_t* value) {
  size_t i = 0;
  while (i < line.size() && isDecimalSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  if (i == line.size() || line[i] < '0' || line[i] > '9') return false;
  const uint64_t modulus = uint64_t{1} << 32;
  uint64_t magnitude = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    // Reducing at each digit keeps the product within 64 bits however long the number is:
    // 4294967297 gives 1.
    magnitude = (magnitude * 10 + static_cast<uint64_t>(line[i] - '0')) % modulus;
  }
  // The outer modulo keeps -0 at 0; for -1 this gives 4294967295, which the casts turn back into
  // -1.
  if (negative) magnitude = (modulus - magnitude) % modulus;
  *value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  return true;
}

}  // namespace

std::vector<std::string> referencePieces(const uint8_t* data, size_t size) {
  const std::string text = translateText(data, size);
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < text.size()) {
    size_t length = 0;
    // A full piece ends without its LF, which then starts the next piece, and a number across the
    // cut is read as two.
    while (length < kAddPieceBytes && at + length < text.size()) {
      if (text[at + length++] == '\n') break;
    }
    pieces.push_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

std::vector<std::string> referencePieces(const std::string& input) {
  return referencePieces(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string asLine(const std::string& piece) { return std::string(piece.c_str()); }

std::string referenceUnscramble(std::string line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(line[i]);
    const unsigned char t = static_cast<unsigned char>(b ^ scrambleKeyAt(i));
    // Testing both bytes makes the transform its own inverse: a swapped byte swaps back, and a
    // kept one is kept again. Kept bytes still use up a key position.
    if (!isKeptAsIs(b) && !isKeptAsIs(t)) line[i] = static_cast<char>(t);
  }
  return line;
}

std::vector<int32_t> referenceValues(const std::vector<std::string>& pieces) {
  std::vector<int32_t> values;
  if (pieces.empty()) return values;
  // Case matters, and a first piece shorter than five characters counts as scrambled.
  const bool scrambled = asLine(pieces[0]).compare(0, 5, "[Add]") != 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    std::string line = asLine(pieces[i]);
    if (scrambled) line = referenceUnscramble(line);
    int32_t value = 0;
    if (referenceDecimal(line, &value)) values.push_back(value);
  }
  return values;
}

namespace {

// UTF-16 of ASCII without a mark: within the first 256 bytes of the text (to
// its first 0x1A), the first line to its LF and one byte more has its NULs at
// exactly the odd positions (little endian) or the even ones (big endian),
// and no byte above 0x7F.
bool referenceUtf16FirstLine(const uint8_t* data, size_t size) {
  std::string line;
  for (size_t i = 0; i < size && i < 256 && data[i] != 0x1A; ++i) {
    line.push_back(static_cast<char>(data[i]));
    if (data[i] == '\n') {
      if (i + 1 < size && i + 1 < 256 && data[i + 1] != 0x1A)
        line.push_back(static_cast<char>(data[i + 1]));
      break;
    }
  }
  if (line.size() < 2) return false;
  for (const size_t nulAt : {1u, 0u}) {
    bool matches = true;
    for (size_t i = 0; i < line.size(); ++i) {
      const bool nul = line[i] == '\0';
      if (nul != (i % 2 == nulAt) || static_cast<unsigned char>(line[i]) > 0x7F) matches = false;
    }
    if (matches) return true;
  }
  return false;
}

}  // namespace

bool referenceListValues(const uint8_t* data, size_t size, std::vector<int32_t>* values) {
  values->clear();
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    return false;
  }
  if (referenceUtf16FirstLine(data, size)) return false;
  const size_t mark = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  *values = referenceValues(referencePieces(data + mark, size - mark));
  return true;
}

// Drops the verdict, so refused text and a list without numbers both come back empty.
std::vector<int32_t> referenceListValues(const std::string& input) {
  std::vector<int32_t> values;
  referenceListValues(reinterpret_cast<const uint8_t*>(input.data()), input.size(), &values);
  return values;
}
