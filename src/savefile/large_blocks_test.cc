#include "savefile/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "savefile/word_list.h"

namespace {

#if defined(FERNHOLT_HAS_LARGE_BLOCKS)
TEST(LargeBlocks, ZeroFilledAlignedAndWholeUpToTheirLastByte) {
  // One huge page exactly, and a size that ends inside a page.
  for (const size_t bytes : {kLargeBlockBytes, (size_t{5} << 20) + 3}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(allocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargeBlockBytes, 0u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[bytes / 2], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    releaseLargeBlock(block, bytes);
  }
}
#endif

// Past 2 MiB a list moves from the heap into a block of its own and back:
// its words must come along each time.
TEST(WordList, KeepsItsWordsAcrossTheLargeBlockSize) {
  const size_t large = (size_t{3} << 20) / sizeof(int32_t);
  WordList<int32_t> words;
  for (size_t i = 0; i < large; ++i) words.push_back(static_cast<int32_t>(i * 7));
  WordList<int32_t> copy = words;
  copy.resize(16);
  copy.shrink_to_fit();
  words.resize(large + 5);  // unset words: only the first `large` are checked
  for (size_t i = 0; i < large; i += 4099) {
    ASSERT_EQ(words[i], static_cast<int32_t>(i * 7)) << i;
  }
  EXPECT_EQ(words[large - 1], static_cast<int32_t>((large - 1) * 7));
  EXPECT_EQ(copy,
            (WordList<int32_t>{0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 105}));
}

}  // namespace
