/*
 * Walks a line character by character, collects the name of each look-alike it meets, and joins
 * the names into one phrase. Full-width digits are tried first, then the table; anything else is
 * stepped over whole, by lengths that depend on whether the entire text is valid UTF-8. The UTF-16
 * check is separate and looks only at the first two bytes.
 */
#include "pasted_text.h"

#include <algorithm>
#include <vector>

#include "text_display.h"

namespace {

struct LookAlike {
  const char* bytes;  // as UTF-8 or as Shift-JIS
  const char* name;
};

// Each kind once, in the order told. Full-width digits are found by range.
const LookAlike kLookAlikes[] = {
    {"\xC2\xA0", "a no-break space (U+00A0), which is no white space to the updater"},
    {"\xE2\x80\x8B", "a zero-width space (U+200B), which cannot be seen but is no white space"},
    {"\xE3\x80\x80", "an ideographic space (U+3000), which is no white space to the updater"},
    {"\x81\x40", "an ideographic space (U+3000), which is no white space to the updater"},
    {"\xE2\x88\x92", "a minus sign U+2212, which is no sign to the updater (it takes only \"-\")"},
    {"\xEF\xBC\x8D", "a full-width minus (U+FF0D), which is no sign to the updater"},
    {"\x81\x7C", "a full-width minus (U+FF0D), which is no sign to the updater"},
    {"\xEF\xBB\xBF",
     "a byte order mark (U+FEFF) inside the file, as joined files have it; it is read as text"},
};

const char kFullWidthDigits[] = "full-width digits (０ to ９), which are no digits to the updater";

bool isFullWidthDigitAt(const std::string& text, size_t i, size_t* length) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (i + 2 < text.size() && at(0) == 0xEF && at(1) == 0xBC && at(2) >= 0x90 && at(2) <= 0x99) {
    *length = 3;
    return true;
  }
  // The Shift-JIS form can be tried on UTF-8 text too: no valid UTF-8 character starts with 0x82.
  if (i + 1 < text.size() && at(0) == 0x82 && at(1) >= 0x4F && at(1) <= 0x58) {
    *length = 2;
    return true;
  }
  return false;
}

// The bytes of the character at i, so that a byte inside one is not taken
// for the start of another: UTF-8 text by its own lengths, anything else as
// Shift-JIS, whose lead bytes start a pair.
size_t characterBytes(const std::string& text, size_t i, bool utf8) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  if (utf8) {
    length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
    // In 83 81 40, a step of one byte would find the ideographic space 81 40 at offset 1.
    length = 2;
  }
  // A character cut off by the end of the text counts only the bytes left, so the walk ends
  // exactly at text.size().
  return std::min(length, text.size() - i);
}

void addOnce(std::vector<const char*>* names, const char* name) {
  for (const char* known : *names) {
    // Compared as text, not by pointer: the ideographic space has a row per encoding, with equal
    // names.
    if (std::string(known) == name) return;
  }
  names->push_back(name);
}

}  // namespace

std::string namePastedText(const std::string& text) {
  std::vector<const char*> names;
  const bool utf8 = isValidUtf8(text);
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    if (isFullWidthDigitAt(text, i, &length)) {
      addOnce(&names, kFullWidthDigits);
      i += length;
      continue;
    }
    const LookAlike* found = nullptr;
    for (const LookAlike& candidate : kLookAlikes) {
      if (text.compare(i, std::string(candidate.bytes).size(), candidate.bytes) == 0) {
        found = &candidate;
        break;
      }
    }
    if (found) {
      addOnce(&names, found->name);
      i += std::string(found->bytes).size();
    } else {
      i += characterBytes(text, i, utf8);
    }
  }
  if (names.empty()) return "";
  std::string out = "it holds ";
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names a, b and c come out as "a, b and c".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

bool looksLikeUtf16(const std::string& bytes) {
  if (bytes.size() < 2) return false;
  // "A" is 41 00 in little-endian order and 00 41 in big-endian; two NULs match neither.
  const bool little = bytes[0] != '\0' && bytes[1] == '\0';
  const bool big = bytes[0] == '\0' && bytes[1] != '\0';
  return little || big;
}
