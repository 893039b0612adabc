// A fixture for tests of the files beside a save: a fresh temporary folder,
// the names of the save and its neighbours in it (save_names.h), and empty
// lists.
#ifndef FERNHOLT_TESTING_SAVE_FOLDER_TEST_H_
#define FERNHOLT_TESTING_SAVE_FOLDER_TEST_H_

#include <gtest/gtest.h>

#include <string>

#include "savefile/save_lists.h"
#include "savefile/save_names.h"
#include "testing/test_files.h"

class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = makeTempFolder();
    ASSERT_FALSE(folder_.empty());
    save_ = folder_ + "/GlobalData.sav";
    const SaveNames names = saveNamesOf(save_);
    backup_ = names.backup;
    swap_ = names.swap;
    temp_ = names.temp;
    nextBackup_ = names.nextBackup;
    clearSaveLists();
  }
  void TearDown() override { removeTree(folder_); }

  std::string folder_, save_, backup_, swap_, temp_, nextBackup_;
};

#endif  // FERNHOLT_TESTING_SAVE_FOLDER_TEST_H_
