#include "main/messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#if defined(_WIN32)
// The CP932 bytes of UTF-8 text, by Windows' own code page tables.
std::string cp932Of(const std::string& utf8) {
  const int inLength = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  const int wideLength =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), inLength, &wide[0], inLength);
  if (wideLength <= 0) return "(not UTF-8)";
  std::string out(utf8.size() * 2 + 1, '\0');
  BOOL defaulted = FALSE;
  const int outLength =
      WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &out[0],
                          static_cast<int>(out.size()), nullptr, &defaulted);
  if (outLength <= 0 || defaulted) return "(not convertible)";
  out.resize(static_cast<size_t>(outLength));
  return out;
}
#else
// The CP932 bytes of UTF-8 text, by the C library's own converter.
std::string cp932Of(const std::string& utf8) {
  const iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "(no CP932 converter)";
  std::string in = utf8;
  std::string out(in.size() * 2 + 1, '\0');
  char* inBytes = &in[0];
  char* outBytes = &out[0];
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t converted = iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<size_t>(-1) || inLeft != 0) return "(not convertible)";
  out.resize(out.size() - outLeft);
  return out;
}
#endif

struct Message {
  const char* name;
  const char* bytes;
  const char* utf8;
};

// The texts of scripts/fernholt_messages.py, which the Python tests and the
// release checks read. A name there that messages.h lacks fails to compile.
const Message kMessages[] = {
#include "message_texts.inc"
};

// The name of every text messages.cc defines, in its order.
std::vector<std::string> namesDefinedInSource() {
  std::ifstream source(FERNHOLT_MESSAGES_SOURCE);
  const std::string text((std::istreambuf_iterator<char>(source)),
                         std::istreambuf_iterator<char>());
  const std::string mark = "extern const char ";
  std::vector<std::string> names;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    names.push_back(text.substr(start, text.find('[', start) - start));
  }
  return names;
}

TEST(Messages, EveryTextOfTheProgramIsInThePythonModule) {
  const std::vector<std::string> defined = namesDefinedInSource();
  ASSERT_FALSE(defined.empty()) << "cannot read " << FERNHOLT_MESSAGES_SOURCE;
  std::set<std::string> listed;
  for (const Message& m : kMessages) listed.insert(m.name);
  for (const std::string& name : defined) {
    EXPECT_EQ(listed.count(name), 1u)
        << name << " is in messages.cc but not in scripts/fernholt_messages.py";
  }
}

TEST(Messages, AreTheCp932BytesOfTheirJapaneseText) {
  for (const Message& m : kMessages) {
    SCOPED_TRACE(m.name);
    const std::string expected = cp932Of(m.utf8);
    ASSERT_GT(expected.size(), 0u);
    EXPECT_EQ(std::string(m.bytes), expected);
  }
}

}  // namespace
