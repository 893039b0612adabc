// Sections past the 1 MiB up to which the readers read without asking the
// file's size: beyond it a count is checked against the bytes left first,
// and a section that takes exactly the bytes left is whole.
#include <gtest/gtest.h>

#include "savefile/save_file.h"
#include "savefile/save_lists.h"
#include "testing/save_bytes.h"

namespace {

TEST(SaveFileSections, CdSectionOverOneMebibyteThatEndsTheFileIsWhole) {
  const uint32_t count = (1u << 18) + 1;  // 1 MiB and 4 bytes of entries
  clearSaveLists();
  HsList = {"ab"};
  IdList = {5};
  CdList.resize(count);
  for (uint32_t i = 0; i < count; ++i) CdList[i] = i * 2654435761u;
  const WordList<uint32_t> written = CdList;
  const Bytes file = writtenSaveBytes();
  ASSERT_EQ(file.size(), savedFileSize());

  clearSaveLists();
  ASSERT_EQ(readSaveBytes(file), SaveReadResult::kWellFormed);
  EXPECT_EQ(HsList, std::vector<std::string>{"ab"});
  EXPECT_EQ(IdList, WordList<int32_t>{5});
  EXPECT_EQ(CdList, written);
  EXPECT_TRUE(TrailingBytes.empty());
}

}  // namespace
