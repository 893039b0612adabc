#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "main/folder_spelling-win32.h"
#include "testing/test_files.h"

namespace {

// A fresh folder holding "Program Files Long", whose 8.3 name the system
// makes up (Windows "PROGRA~1", Wine a hash such as "PROG~FBU").
class FolderSpellingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = makeTempFolder();
    ASSERT_FALSE(temp_.empty());
    base_ = longFullPathOf(std::wstring(temp_.begin(), temp_.end()));  // ASCII: the test's own
    ASSERT_FALSE(base_.empty());
    if (base_.back() != L'\\') base_ += L'\\';
    longFolder_ = base_ + L"Program Files Long";
    ASSERT_TRUE(CreateDirectoryW(longFolder_.c_str(), nullptr));
    wchar_t shortName[MAX_PATH];
    const DWORD units = GetShortPathNameW(longFolder_.c_str(), shortName, MAX_PATH);
    ASSERT_GT(units, 0u);
    ASSERT_LT(units, static_cast<DWORD>(MAX_PATH));
    shortFolder_ = shortName;
    ASSERT_NE(shortFolder_, longFolder_) << "the folder has no 8.3 name to test with";
  }
  void TearDown() override { removeTree(temp_); }

  std::string temp_;
  std::wstring base_, longFolder_, shortFolder_;
};

TEST_F(FolderSpellingTest, EverySpellingOfAFolderBecomesItsLongFullOne) {
  const std::wstring missing = base_ + L"Missing";
  const struct {
    std::wstring path;
    std::wstring spelling;
  } cases[] = {
      {shortFolder_, longFolder_},
      {shortFolder_ + L"\\", longFolder_ + L"\\"},
      {base_ + L"Missing\\..\\Program Files Long", longFolder_},
      {base_ + L".\\Program Files Long\\.", longFolder_},
      {longFolder_ + L"/", longFolder_ + L"\\"},
      // Windows drops trailing dots and spaces from the last name.
      {longFolder_ + L". ", longFolder_},
      // What does not exist keeps its full spelling, its short names too.
      {missing + L"\\x\\..\\y", missing + L"\\y"},
      {shortFolder_ + L"\\Missing", shortFolder_ + L"\\Missing"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(longFullPathOf(c.path), c.spelling) << "case " << &c - cases;
  }
}

TEST_F(FolderSpellingTest, APathLiesInsideTheFolderHoweverEitherIsSpelt) {
  const std::wstring inShort = shortFolder_ + L"\\Fernholt";
  ASSERT_TRUE(CreateDirectoryW(inShort.c_str(), nullptr));
  EXPECT_TRUE(liesInsideFolderAsSpelt(inShort, longFolder_));
  EXPECT_TRUE(liesInsideFolderAsSpelt(longFolder_ + L"\\Fernholt", shortFolder_ + L"\\"));
  EXPECT_TRUE(
      liesInsideFolderAsSpelt(base_ + L"Games\\..\\Program Files Long\\Fernholt", longFolder_));
  EXPECT_FALSE(
      liesInsideFolderAsSpelt(base_ + L"Program Files Long Games\\Fernholt", shortFolder_));
  EXPECT_FALSE(liesInsideFolderAsSpelt(longFolder_ + L"\\..\\Fernholt", longFolder_));
  EXPECT_FALSE(liesInsideFolderAsSpelt(longFolder_, shortFolder_));
  EXPECT_FALSE(liesInsideFolderAsSpelt(inShort, L""));
}

TEST(FolderSpelling, NamesCompareAsTheFileSystemComparesThem) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  } cases[] = {
      {L"C:\\Program Files", L"c:\\PROGRAM FILES", true},
      {L"C:\\Users\\\u00c4rger", L"C:\\Users\\\u00e4rger", true},
      {L"C:\\Users\\\U00020BB7\u7530", L"C:\\Users\\\U00020BB7\u7530", true},
      {L"C:\\Users\\\U00020BB7\u7530", L"C:\\Users\\\u5409\u7530", false},
      {L"C:\\Users\\a", L"C:\\Users\\b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samePathIgnoringCase(c.a, c.b), c.same) << "case " << &c - cases;
  }
}

}  // namespace
