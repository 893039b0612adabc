#include "main/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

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
      {"kSaveInUseText", kSaveInUseText,
       "セーブデータが他のプログラムで使用中のため、保存できませんでした。"
       "Fernholtを終了してから、もう一度実行してください。セーブデータは変更されていません。"},
      {"kSaveReadOnlyText", kSaveReadOnlyText,
       "セーブデータが読み取り専用のため、保存できませんでした。"
       "読み取り専用を解除してから、もう一度実行してください。セーブデータは変更されていません。"},
      {"kDiskFullText", kDiskFullText,
       "ディスクの空き容量が足りないため、セーブデータを保存できませんでした。"
       "空き容量を増やしてから、もう一度実行してください。セーブデータは変更されていません。"},
      {"kAddTxtUnreadableText", kAddTxtUnreadableText,
       "Add.txtを読み込めませんでした。セーブデータは変更されていません。"},
      {"kAlreadyRunningText", kAlreadyRunningText,
       "FernholtUpdate.exeはすでに実行中です。セーブデータは変更されていません。"},
      {"kSaveMissingText", kSaveMissingText,
       "セーブデータが見つかりません。FernholtUndo.exeで元に戻してから、もう一度実行してください。"
       "セーブデータは変更されていません。"},
      {"kNoBackupText", kNoBackupText,
       "元に戻せるセーブデータがありません。セーブデータは変更されていません。"},
      {"kBackupMalformedText", kBackupMalformedText,
       "バックアップのセーブデータが壊れているため、元に戻せませんでした。"
       "セーブデータは変更されていません。"},
      {"kUndoneText", kUndoneText,
       "セーブデータを元に戻しました。もう一度実行すると、元に戻す前の状態に戻ります。"},
      {"kUndoAlreadyRunningText", kUndoAlreadyRunningText,
       "FernholtUndo.exeはすでに実行中です。セーブデータは変更されていません。"},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.name);
    const std::string expected = cp932Of(m.utf8);
    ASSERT_GT(expected.size(), 0u);
    EXPECT_EQ(std::string(m.bytes), expected);
  }
}

}  // namespace
