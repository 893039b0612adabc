#include "add_first_line.h"

#include <cstring>

#include "add_pieces.h"
#include "addlist/add_list.h"
#include "text_display.h"

namespace {

// Characters a first line may carry that an editor shows as nothing or as
// space: white space of every width, a byte order mark, a zero-width space.
const char* const kInvisible[] = {
    " ",        "\t",           "\r",           "\v",          "\f", "\xC2\xA0", "\xE3\x80\x80",
    "\x81\x40", "\xEF\xBB\xBF", "\xE2\x80\x8B", "\xE2\x81\xA0"};
// A spreadsheet's quotes around a cell, before the tag.
const char* const kLeadingMarks[] = {"\"", "'"};

struct Replacement {
  const char* from;
  char to;
};
// Full-width brackets, as UTF-8 and as Shift-JIS.
const Replacement kBrackets[] = {
    {"\xEF\xBC\xBB", '['}, {"\x81\x6D", '['}, {"\xEF\xBC\xBD", ']'}, {"\x81\x6E", ']'}};

size_t matchAt(const std::string& text, size_t i, const char* const* list, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const size_t length = std::strlen(list[k]);
    if (text.compare(i, length, list[k]) == 0) return length;
  }
  return 0;
}

// The first line with invisible characters and leading marks dropped,
// full-width brackets made ASCII and letters made lower case, as far as the
// tag's length.
std::string normalizedTag(const std::string& line) {
  std::string out;
  const size_t tagBytes = std::strlen(kPlainListTag);
  for (size_t i = 0; i < line.size() && out.size() < tagBytes;) {
    size_t skip = matchAt(line, i, kInvisible, sizeof kInvisible / sizeof *kInvisible);
    if (skip == 0 && out.empty()) {
      skip = matchAt(line, i, kLeadingMarks, sizeof kLeadingMarks / sizeof *kLeadingMarks);
    }
    if (skip > 0) {
      i += skip;
      continue;
    }
    char c = line[i];
    size_t length = 1;
    for (const Replacement& bracket : kBrackets) {
      if (line.compare(i, std::strlen(bracket.from), bracket.from) == 0) {
        c = bracket.to;
        length = std::strlen(bracket.from);
      }
    }
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    i += length;
  }
  return out;
}

std::string withoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

bool isPlainDecimalLine(const std::string& bytes) {
  return bytes.find_first_not_of("0123456789+- \t\r\n") == std::string::npos;
}

std::string scrambledFirstLineWarning(const std::string& firstLine, bool laterArePlain,
                                      TextEncoding encoding) {
  const std::string shown = quotedText(withoutLineEnd(firstLine), encoding);
  const std::string consequence =
      ", so the updater takes the list as scrambled and unscrambles every later line";
  if (normalizedTag(firstLine) == "[add]") {
    return "the first line is " + shown + ", not \"[Add]\"" + consequence +
           ": it adds other identifiers than they show; a plain list begins with exactly "
           "\"[Add]\" (these letters in this case, ASCII brackets, nothing before them)";
  }
  // Padded with spaces when it stands for an overlong first line.
  if (laterArePlain && withoutLineEnd(firstLine) != kScrambledFirstLine) {
    return "the first line " + shown + " does not begin with \"[Add]\"" + consequence +
           ", but they are plain numbers: it adds other identifiers than they show; make "
           "\"[Add]\" the first line of a plain list";
  }
  return "";
}
