#include "savefile/save_store.h"

#include <gtest/gtest.h>

#include "savefile/save_lists.h"
#include "testing/save_bytes.h"

namespace {

// A game folder in a fresh temporary folder, with its save folder made.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTempFolder();
    ASSERT_FALSE(root_.empty());
    ASSERT_TRUE(makeFolder(root_ + "/save"));
    savePath_ = root_ + "/save/GlobalData.sav";
    clearSaveLists();
  }
  void TearDown() override { removeTree(root_); }

  std::string root_;
  std::string savePath_;
};

const Bytes kOldSave = joined({sectionBytes("HS", 1, nameFields({"old"})),
                               sectionBytes("ID", 1, wordEntries({1})), sectionBytes("CD", 0, {})});

void setNewLists() {
  clearSaveLists();
  HsList = {"new"};
  IdList = {1, 2};
}

TEST_F(SaveStoreTest, FirstStoreCreatesTheSaveAndNoBackup) {
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  ASSERT_TRUE(storeSave(savePath_));
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_FALSE(pathExists(saveBackupPath(savePath_)));
  EXPECT_FALSE(pathExists(saveTempPath(savePath_)));
}

TEST_F(SaveStoreTest, StoreKeepsThePreviousBytesInTheBackup) {
  ASSERT_TRUE(writeFileBytes(savePath_, kOldSave));
  ASSERT_TRUE(writeFileBytes(saveBackupPath(savePath_), bytesOf("an older backup")));
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  ASSERT_TRUE(storeSave(savePath_));
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_EQ(readFileBytes(saveBackupPath(savePath_)), kOldSave);
  EXPECT_FALSE(pathExists(saveTempPath(savePath_)));
}

TEST_F(SaveStoreTest, StaleTempFileOfAKilledRunIsReusedAndGone) {
  ASSERT_TRUE(writeFileBytes(savePath_, kOldSave));
  // Longer than the new save: a reuse that does not truncate would show.
  ASSERT_TRUE(writeFileBytes(saveTempPath(savePath_), Bytes(4096, 0xEE)));
  ASSERT_TRUE(makeReadOnly(saveTempPath(savePath_)));
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  ASSERT_TRUE(storeSave(savePath_));
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_FALSE(pathExists(saveTempPath(savePath_)));
  // Root may write into a file without write bits, so the store above can
  // pass as root even if the stale file's read-only mark was never cleared.
  // The mark would then have come along with the rename, and the next run,
  // which refuses a read-only save, shows it to root too.
  EXPECT_FALSE(isReadOnly(savePath_));
  EXPECT_TRUE(storeSave(savePath_));
}

TEST_F(SaveStoreTest, FailedStoreLeavesTheSaveAsItWasAndNoTempFile) {
  struct Case {
    const char* label;
    void (*arrange)(const std::string& savePath);
    bool saveIsFile;  // whether there is an original file to compare
  };
  const Case cases[] = {
      {"save folder missing", [](const std::string& p) { removeTree(p.substr(0, p.rfind('/'))); },
       false},
      {"save is a folder", [](const std::string& p) { makeFolder(p); }, false},
      // The mark is what counts: root could write the file anyway.
      {"save is read-only",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         makeReadOnly(p);
       },
       true},
      {"backup cannot be written",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         makeFolder(saveBackupPath(p));
       },
       true},
      {"backup cannot be written, stale temp file",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         writeFileBytes(saveTempPath(p), bytesOf("stale"));
         makeFolder(saveBackupPath(p));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    c.arrange(savePath_);
    const bool readOnlyBefore = isReadOnly(savePath_);
    const FileIdentity before = fileIdentity(savePath_);
    setNewLists();
    EXPECT_FALSE(storeSave(savePath_));
    EXPECT_FALSE(pathExists(saveTempPath(savePath_)));
    if (c.saveIsFile) {
      EXPECT_EQ(readFileBytes(savePath_), kOldSave);
      EXPECT_EQ(isReadOnly(savePath_), readOnlyBefore);
      ASSERT_NE(before.index, 0u);
      EXPECT_TRUE(fileIdentity(savePath_) == before) << "the save was replaced";
    }
  }
}

TEST_F(SaveStoreTest, LoadTellsWhatStandsAtThePath) {
  struct Case {
    const char* label;
    void (*arrange)(const std::string& savePath);
    SaveLoadResult result;
    bool holdsOldSave;  // else every list must come out empty
  };
  const Case cases[] = {
      {"no file yet", [](const std::string&) {}, SaveLoadResult::kAbsent, false},
      {"no save folder", [](const std::string& p) { removeTree(p.substr(0, p.rfind('/'))); },
       SaveLoadResult::kAbsent, false},
      {"well-formed", [](const std::string& p) { writeFileBytes(p, kOldSave); },
       SaveLoadResult::kLoaded, true},
      {"0 bytes", [](const std::string& p) { writeFileBytes(p, {}); }, SaveLoadResult::kLoaded,
       false},
      {"malformed", [](const std::string& p) { writeFileBytes(p, bytesOf("HS\x01")); },
       SaveLoadResult::kMalformed, false},
      {"a folder", [](const std::string& p) { makeFolder(p); }, SaveLoadResult::kNotAFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    c.arrange(savePath_);
    HsList = {"stale"};
    IdList = {42};
    EXPECT_EQ(loadSave(savePath_), c.result);
    if (c.holdsOldSave) {
      EXPECT_EQ(HsList, std::vector<std::string>{"old"});
      EXPECT_EQ(IdList, WordList<int32_t>{1});
    } else {
      EXPECT_TRUE(HsList.empty() && IdList.empty() && CdList.empty());
    }
  }
}

}  // namespace
