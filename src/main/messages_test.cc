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

TEST(Messages, AreTheCp932BytesOfTheirJapaneseText) {
  const struct {
    const char* name;
    const char* bytes;
    const char* utf8;
  } messages[] = {
      {"kNotInstalledText", kNotInstalledText, "Fernholtがインストールされていません。"},
      {"kErrorCaption", kErrorCaption, "エラー"},
      {"kCompletedText", kCompletedText, "完了しました。"},
      {"kCompletedCaption", kCompletedCaption, "完了"},
      {"kAddTxtMissingText", kAddTxtMissingText, "Add.txtが見つかりません。"},
      {"kSaveUnreadableText", kSaveUnreadableText,
       "セーブデータを読み込めませんでした。セーブデータは変更されていません。"},
      {"kSaveNotStoredText", kSaveNotStoredText,
       "セーブデータを保存できませんでした。セーブデータは変更されていません。"},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.name);
    const std::string expected = cp932Of(m.utf8);
    ASSERT_GT(expected.size(), 0u);
    EXPECT_EQ(std::string(m.bytes), expected);
  }
}

}  // namespace
