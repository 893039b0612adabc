/*
 * Holds each message constant against the table text it was generated from. The Japanese bytes are
 * decoded from code page 932 to UTF-8, the English is narrowed to ASCII, and both are compared
 * with the row's text. A failed decoding returns a note in parentheses, so the comparison fails
 * and shows the reason.
 */
#include "main/messages.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#if defined(_WIN32)
// The bytes in code page 932 read by Windows' own table, as UTF-8.
std::string utf8OfCp932(const char* cp932) {
  wchar_t wide[1024];
  // With this flag an invalid byte fails the call instead of being silently replaced; the length
  // -1 takes the NUL along.
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932, -1, wide, 1024);
  if (units <= 0) return "(not code page 932)";
  char utf8[4096];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, 4096, nullptr, nullptr);
  if (bytes <= 0) return "(not convertible)";
  return utf8;
}
#else
// The bytes in code page 932 read by the C library's converter, as UTF-8.
std::string utf8OfCp932(const char* cp932) {
  const iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no CP932 converter)";
  std::string in = cp932;
  // One byte can grow to three: half-width katakana 0xB1 becomes EF BD B1 in UTF-8.
  std::string out(in.size() * 3 + 1, '\0');
  char* inBytes = &in[0];
  char* outBytes = &out[0];
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t converted = iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1) || inLeft != 0) return "(not code page 932)";
  out.resize(out.size() - outLeft);
  return out;
}
#endif

struct Row {
  const char* name;
  const MessageText& message;
  const char* japaneseUtf8;
  const char* englishUtf8;
};

// The generator's rows: each constant beside the table's own text.
const Row kRows[] = {
#include "message_texts.inc"
};

TEST(Messages, JapaneseBytesReadBackAsTheTablesText) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Two empty texts would compare equal and hide a missing message.
    ASSERT_NE(row.japaneseUtf8[0], '\0');
    EXPECT_EQ(utf8OfCp932(row.message.japanese), row.japaneseUtf8);
  }
}

TEST(Messages, EnglishIsTheTablesText) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    std::string english;
    for (const wchar_t* unit = row.message.english; *unit != L'\0'; ++unit) {
      ASSERT_LT(*unit, 0x80) << "not ASCII";
      english += static_cast<char>(*unit);
    }
    EXPECT_EQ(english, row.englishUtf8);
  }
}

}  // namespace
