#include "savefile/save_store.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "savefile/save_lists.h"
#include "savefile/save_recovery.h"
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

TEST(SaveStorePaths, NeighboursNeedNoLongerPathThanTheSave) {
  struct Case {
    const char* save;
    const char* temp;
    const char* backup;
    const char* nextBackup;
  };
  const Case cases[] = {
      {"/g/save/GlobalData.sav", "/g/save/GlobalData.tmp", "/g/save/GlobalData.bak",
       "/g/save/GlobalData.nbk"},
      {"C:\\g\\save\\GlobalData.sav", "C:\\g\\save\\GlobalData.tmp", "C:\\g\\save\\GlobalData.bak",
       "C:\\g\\save\\GlobalData.nbk"},
      {"GLOBALDATA.SAV", "GLOBALDATA.tmp", "GLOBALDATA.bak", "GLOBALDATA.nbk"},
      // Other names keep theirs whole, so that no two saves share neighbours.
      {"New.dat", "New.dat.tmp", "New.dat.bak", "New.dat.nbk"},
      {"/g/.sav", "/g/.sav.tmp", "/g/.sav.bak", "/g/.sav.nbk"},
      {"/g.sav/save", "/g.sav/save.tmp", "/g.sav/save.bak", "/g.sav/save.nbk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    EXPECT_EQ(saveNamesOf(c.save).temp, c.temp);
    EXPECT_EQ(saveNamesOf(c.save).backup, c.backup);
    EXPECT_EQ(saveNamesOf(c.save).nextBackup, c.nextBackup);
  }
}

TEST_F(SaveStoreTest, FirstStoreCreatesTheSaveAndNoBackup) {
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  ASSERT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).backup));
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).temp));
}

TEST_F(SaveStoreTest, OldSaveBecomesTheBackupWithoutACopy) {
  ASSERT_TRUE(writeFileBytes(savePath_, kOldSave));
#if !defined(_WIN32)
  ASSERT_EQ(::chmod(savePath_.c_str(), 0600), 0);
#endif
  ASSERT_TRUE(writeFileBytes(saveNamesOf(savePath_).backup, bytesOf("an older backup")));
  const FileIdentity old = fileIdentity(savePath_);
  ASSERT_NE(old.index, 0u);
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  ASSERT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_EQ(readFileBytes(saveNamesOf(savePath_).backup), kOldSave);
  EXPECT_TRUE(fileIdentity(saveNamesOf(savePath_).backup) == old)
      << "the backup was copied, not linked";
#if !defined(_WIN32)
  struct stat saved {};
  ASSERT_EQ(::stat(savePath_.c_str(), &saved), 0);
  EXPECT_EQ(saved.st_mode & 07777, 0600u) << "the new save lost the old one's permissions";
#endif
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).temp));
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).nextBackup));
}

#if !defined(_WIN32)
TEST_F(SaveStoreTest, AFolderThisUserMayNotWriteIsAPermissionAndChangesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ASSERT_TRUE(writeFileBytes(savePath_, kOldSave));
  const std::string folder = root_ + "/save";
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  setNewLists();
  const SaveOutcome result = storeSave(saveNamesOf(savePath_));
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(result, SaveOutcomeKind::kNoPermission);
  EXPECT_EQ(readFileBytes(savePath_), kOldSave);
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).temp));
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).backup));
}
#endif

TEST_F(SaveStoreTest, LeftoversOfAKilledRunAreReplacedAndGone) {
  ASSERT_TRUE(writeFileBytes(savePath_, kOldSave));
  // Longer than the new save: a reuse that does not truncate would show.
  for (const std::string& leftover :
       {saveNamesOf(savePath_).temp, saveNamesOf(savePath_).nextBackup}) {
    ASSERT_TRUE(writeFileBytes(leftover, Bytes(4096, 0xEE)));
    ASSERT_TRUE(makeReadOnly(leftover));
  }
  setNewLists();
  const Bytes expected = writtenSaveBytes();
  // The store refuses while a next backup stands, which may be the only old
  // save; the recovery settles it first, as every run does.
  EXPECT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kNotStored);
  bool undoFinished = false;
  ASSERT_EQ(recoverLeftovers(saveNamesOf(savePath_), &undoFinished), SaveOutcomeKind::kDone);
  ASSERT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kDone);
  EXPECT_EQ(readFileBytes(savePath_), expected);
  EXPECT_EQ(readFileBytes(saveNamesOf(savePath_).backup), kOldSave);
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).temp));
  EXPECT_FALSE(pathExists(saveNamesOf(savePath_).nextBackup));
  // Root may write into a file without write bits, so the store above can
  // pass as root even if a leftover's read-only mark was never cleared. The
  // mark would then have come along into the save or the backup, and the
  // next run, which refuses a read-only save, shows it to root too.
  EXPECT_FALSE(isReadOnly(savePath_));
  EXPECT_FALSE(isReadOnly(saveNamesOf(savePath_).backup));
  EXPECT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kDone);
}

#if !defined(_WIN32)
TEST_F(SaveStoreTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  // The target on another file system where there is one (/dev/shm), so
  // that the backup cannot be a link and is copied.
  for (const bool otherDisk : {false, true}) {
    SCOPED_TRACE(otherDisk ? "target on /dev/shm" : "target beside the save");
    struct stat info {};
    if (otherDisk && ::stat("/dev/shm", &info) != 0) continue;
    TearDown();
    SetUp();
    std::string folder = (otherDisk ? std::string("/dev/shm") : root_) + "/fernholt-target-XXXXXX";
    ASSERT_NE(::mkdtemp(&folder[0]), nullptr);
    const std::string target = folder + "/real.sav";
    ASSERT_TRUE(writeFileBytes(target, kOldSave));
    ASSERT_TRUE(writeFileBytes(saveNamesOf(savePath_).backup, bytesOf("an older backup")));
    ASSERT_EQ(::symlink(target.c_str(), savePath_.c_str()), 0);
    setNewLists();
    const Bytes expected = writtenSaveBytes();
    EXPECT_EQ(storeSave(saveNamesOf(savePath_)), SaveOutcomeKind::kDone);
    struct stat link {};
    ASSERT_EQ(::lstat(savePath_.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(readFileBytes(target), expected);
    EXPECT_EQ(readFileBytes(saveNamesOf(savePath_).backup), kOldSave);
    EXPECT_FALSE(pathExists(saveNamesOf(target).temp));
    EXPECT_FALSE(pathExists(saveNamesOf(savePath_).nextBackup));
    removeTree(folder);
  }
}
#endif

TEST_F(SaveStoreTest, FailedStoreLeavesTheSaveAndTheBackupAsTheyWere) {
  struct Case {
    const char* label;
    void (*arrange)(const std::string& savePath);
    SaveOutcomeKind result;
    bool saveIsFile;  // whether there is an original file to compare
  };
  const Case cases[] = {
      {"save folder missing", [](const std::string& p) { removeTree(p.substr(0, p.rfind('/'))); },
       SaveOutcomeKind::kNotStored, false},
      {"save is a folder", [](const std::string& p) { makeFolder(p); }, SaveOutcomeKind::kNotAFile,
       false},
      // The mark is what counts: root could write the file anyway.
      {"save is read-only",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         makeReadOnly(p);
       },
       SaveOutcomeKind::kReadOnly, true},
      // A folder at the backup's name: Windows would refuse the rename onto
      // it with "access denied", its answer for a backup held open too, so
      // the store refuses it first, as not stored rather than in use.
      {"backup cannot be replaced",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         makeFolder(saveNamesOf(p).backup);
         writeFileBytes(saveNamesOf(p).backup + "/keep", bytesOf("x"));
       },
       SaveOutcomeKind::kNotStored, true},
      {"new backup cannot be made",
       [](const std::string& p) {
         writeFileBytes(p, kOldSave);
         writeFileBytes(saveNamesOf(p).backup, bytesOf("an older backup"));
         makeFolder(saveNamesOf(p).nextBackup);
         writeFileBytes(saveNamesOf(p).nextBackup + "/keep", bytesOf("x"));
       },
       SaveOutcomeKind::kNotStored, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    c.arrange(savePath_);
    const Bytes backupBefore = readFileBytes(saveNamesOf(savePath_).backup);
    const bool backupWasThere = pathExists(saveNamesOf(savePath_).backup);
    const bool readOnlyBefore = isReadOnly(savePath_);
    const FileIdentity before = fileIdentity(savePath_);
    setNewLists();
    EXPECT_EQ(storeSave(saveNamesOf(savePath_)), c.result);
    EXPECT_FALSE(pathExists(saveNamesOf(savePath_).temp));
    EXPECT_EQ(pathExists(saveNamesOf(savePath_).backup), backupWasThere);
    EXPECT_EQ(readFileBytes(saveNamesOf(savePath_).backup), backupBefore);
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
    SaveOutcomeKind result;
    bool holdsOldSave;  // else every list must come out empty
  };
  const Case cases[] = {
      {"no file yet", [](const std::string&) {}, SaveOutcomeKind::kAbsent, false},
      {"no save folder", [](const std::string& p) { removeTree(p.substr(0, p.rfind('/'))); },
       SaveOutcomeKind::kAbsent, false},
      {"well-formed", [](const std::string& p) { writeFileBytes(p, kOldSave); },
       SaveOutcomeKind::kDone, true},
      {"0 bytes", [](const std::string& p) { writeFileBytes(p, {}); }, SaveOutcomeKind::kDone,
       false},
      {"malformed", [](const std::string& p) { writeFileBytes(p, bytesOf("HS\x01")); },
       SaveOutcomeKind::kMalformed, false},
      {"a folder", [](const std::string& p) { makeFolder(p); }, SaveOutcomeKind::kNotAFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    c.arrange(savePath_);
    HsList = {"stale"};
    IdList = {42};
    EXPECT_EQ(loadSave(savePath_, 0, nullptr), c.result);
    if (c.holdsOldSave) {
      EXPECT_EQ(HsList, std::vector<std::string>{"old"});
      EXPECT_EQ(IdList, WordList<int32_t>{1});
    } else {
      EXPECT_TRUE(HsList.empty() && IdList.empty() && CdList.empty());
    }
  }
}

}  // namespace
