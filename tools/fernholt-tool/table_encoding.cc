#include "table_encoding.h"

#include "table_chars.h"

namespace {

bool startsWith(const std::string& bytes, const char* mark, size_t length) {
  return bytes.compare(0, length, mark, length) == 0;
}

void appendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// From the byte after the mark. A NUL is refused here as in 8-bit text: no
// spreadsheet writes one, and the cell it ends would be shown cut.
bool decodeUtf16(const std::string& bytes, bool bigEndian, std::string* out, std::string* problem) {
  if (bytes.size() % 2 != 0) {
    *problem = "is UTF-16 text with an odd number of bytes: it is cut short";
    return false;
  }
  const auto unitAt = [&](size_t i) {
    const unsigned hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const unsigned lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  for (size_t i = 2; i < bytes.size(); i += 2) {
    char32_t code = unitAt(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 2 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
        unitAt(i + 2) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
      i += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      *problem =
          "is not UTF-16 text as its mark says: a lone surrogate at offset " + std::to_string(i);
      return false;
    } else if (code == 0) {
      *problem = "holds a NUL character at offset " + std::to_string(i);
      return false;
    }
    appendUtf8(code, out);
  }
  return true;
}

std::string atOffset(const std::string& bytes, size_t offset) {
  return " at offset " + std::to_string(offset) + " (line " +
         std::to_string(lineAtOffset(bytes, offset)) + ")";
}

std::string byteAt(const std::string& bytes, size_t offset) {
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned char b = static_cast<unsigned char>(bytes[offset]);
  return std::string("0x") + kHex[b >> 4] + kHex[b & 0x0F];
}

}  // namespace

const char* tableEncodingName(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::kUtf8:
      return "UTF-8";
    case TableEncoding::kUtf8WithMark:
      return "UTF-8 with a byte order mark";
    case TableEncoding::kShiftJis:
      return "Shift-JIS";
    case TableEncoding::kUtf16Le:
      return "UTF-16 LE";
    case TableEncoding::kUtf16Be:
      return "UTF-16 BE";
  }
  return "";
}

size_t lineAtOffset(const std::string& text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

bool decodeTableText(const std::string& bytes, TableText* out, std::string* problem) {
  *out = TableText();
  if (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)) {
    const bool bigEndian = bytes[0] == '\xFE';
    out->encoding = bigEndian ? TableEncoding::kUtf16Be : TableEncoding::kUtf16Le;
    return decodeUtf16(bytes, bigEndian, &out->text, problem);
  }
  const bool marked = startsWith(bytes, "\xEF\xBB\xBF", 3);
  const size_t nul = bytes.find('\0');
  if (nul != std::string::npos) {
    *problem = "holds a NUL byte" + atOffset(bytes, nul) +
               ": is it UTF-16 text without a byte order mark? Save it as \"CSV UTF-8\" and "
               "run again";
    return false;
  }
  out->text = bytes.substr(marked ? 3 : 0);
  const size_t notUtf8 = firstInvalidByte(out->text, false);
  if (notUtf8 == out->text.size()) {
    out->encoding = marked ? TableEncoding::kUtf8WithMark : TableEncoding::kUtf8;
    return true;
  }
  const size_t offset = notUtf8 + (marked ? 3 : 0);
  if (marked) {
    *problem = "is not UTF-8 text as its byte order mark says: the byte " + byteAt(bytes, offset) +
               atOffset(bytes, offset);
    return false;
  }
  const size_t notShiftJis = firstInvalidByte(out->text, true);
  if (notShiftJis < out->text.size()) {
    *problem = "is neither UTF-8 nor Shift-JIS text: the byte " + byteAt(bytes, notShiftJis) +
               atOffset(bytes, notShiftJis) +
               " is in neither; save it as \"CSV UTF-8\" and run again";
    return false;
  }
  out->encoding = TableEncoding::kShiftJis;
  return true;
}
