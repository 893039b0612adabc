#include "savefile/save_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/save_bytes.h"

namespace {

// Writes one section with the given writer and returns its bytes.
Bytes sectionWrittenBy(void (*writer)(FILE*)) {
  FilePtr stream = streamWithBytes({});
  writer(stream.get());
  // Writers return nothing, so the stream's error flag is the one sign of a failed write.
  EXPECT_FALSE(std::ferror(stream.get()));
  return bytesOfStream(stream.get());
}

struct HsFieldCase {
  const char* label;
  std::string name;
  Bytes field;
};

TEST(HsSection, WritesEachNameAsOneZeroFilledEightByteField) {
  // The last two cases give the same bytes: a 10-byte name is copied for min(10, 8) = 8 bytes, and
  // no NUL is added to a full field.
  const HsFieldCase cases[] = {
      {"short name", "ab", {0x61, 0x62, 0, 0, 0, 0, 0, 0}},
      {"empty name", "", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"eight bytes, no room for a NUL", "abcdefgh", bytesOf("abcdefgh")},
      {"longer name is cut to its field", "abcdefghij", bytesOf("abcdefgh")},
  };
  for (const HsFieldCase& c : cases) {
    SCOPED_TRACE(c.label);
    HsList = {c.name};
    EXPECT_EQ(sectionWrittenBy(writeHsSection), sectionBytes("HS", 1, c.field));
  }
}

TEST(HsSection, ReadsNameUpToItsNulAndWritesTheRestAsZeros) {
  const HsFieldCase cases[] = {
      {"bytes after the NUL", "ab", {0x61, 0x62, 0, 0x7A, 0x7A, 0, 0, 0}},
      // The longest name with its NUL: the NUL in the last byte ends it.
      {"seven bytes", "abcdefg", bytesOf(std::string("abcdefg", 8))},
  };
  for (const HsFieldCase& c : cases) {
    SCOPED_TRACE(c.label);
    FilePtr stream = streamWithBytes(sectionBytes("HS", 1, c.field));
    SaveReader reader{stream.get()};
    readHsSection(&reader);
    ASSERT_EQ(HsList, std::vector<std::string>{c.name});
    EXPECT_EQ(reader.fault.kind, SaveFaultKind::kNone);
    EXPECT_EQ(sectionWrittenBy(writeHsSection), sectionBytes("HS", 1, nameFields({c.name})));
  }
}

TEST(HsSection, FieldWithoutNulRoundTripsByteIdentical) {
  // Shift-JIS bytes included: names are bytes, not text.
  const Bytes field = {0x83, 0x5C, 'a', 0xFF, 0x81, 0x40, 0x7F, 'z'};
  // A second field follows directly, so a reader that looked for a NUL past the 8 bytes would run
  // on into "x".
  const Bytes section = sectionBytes("HS", 2, joined({field, nameFields({"x"})}));
  FilePtr stream = streamWithBytes(section);
  SaveReader reader{stream.get()};
  readHsSection(&reader);
  ASSERT_EQ(HsList.size(), 2u);
  EXPECT_EQ(HsList[0], std::string(field.begin(), field.end()));
  EXPECT_EQ(HsList[1], "x");
  EXPECT_EQ(sectionWrittenBy(writeHsSection), section);
}

TEST(WordSections, KeepOrderAndEveryBitOfSignedAndUnsignedWords) {
  IdList = {-1, 0, INT32_MIN, INT32_MAX, 300};
  const Bytes id = sectionBytes("ID", 5, wordEntries({0xFFFFFFFF, 0, 0x80000000, 0x7FFFFFFF, 300}));
  EXPECT_EQ(sectionWrittenBy(writeIdSection), id);
  CdList = {0xFFFFFFFF, 1, 0x01020304};
  const Bytes cd = sectionBytes("CD", 3, wordEntries({0xFFFFFFFF, 1, 0x01020304}));
  EXPECT_EQ(sectionWrittenBy(writeCdSection), cd);

  // The readers refill these same globals, so the expected values are copied before the lists are
  // emptied.
  const WordList<int32_t> idWritten = IdList;
  const WordList<uint32_t> cdWritten = CdList;
  IdList.clear();
  CdList.clear();
  FilePtr stream = streamWithBytes(joined({id, cd}));
  // One reader serves both sections: the ID section takes 6 + 5 * 4 = 26 bytes, which leaves the
  // stream at the CD tag.
  SaveReader reader{stream.get()};
  readIdSection(&reader);
  readCdSection(&reader);
  EXPECT_EQ(IdList, idWritten);
  EXPECT_EQ(CdList, cdWritten);
  EXPECT_EQ(reader.fault.kind, SaveFaultKind::kNone);
}

TEST(SectionReaders, WrongTagConsumesTwoBytesLeavesListEmptyAndNextReaderGoesOn) {
  HsList = {"stale"};  // a reader empties its list whatever it finds
  FilePtr stream = streamWithBytes(
      joined({bytesOf("XY"), sectionBytes("ID", 1, wordEntries({7})), bytesOf("Z")}));
  SaveReader reader{stream.get()};
  readHsSection(&reader);
  EXPECT_TRUE(HsList.empty());
  EXPECT_EQ(std::ftell(stream.get()), 2);
  // Readers do not look at an earlier fault, so this one still runs and finds its tag at byte 2.
  readIdSection(&reader);
  EXPECT_EQ(IdList, WordList<int32_t>{7});

  EXPECT_EQ(reader.fault.kind, SaveFaultKind::kTagMismatch);
  EXPECT_STREQ(reader.fault.section, "HS");
  EXPECT_EQ(reader.fault.offset, 0u);
  EXPECT_EQ(reader.fault.foundTag[0], 'X');
  EXPECT_EQ(reader.fault.foundTag[1], 'Y');

  // A later fault does not replace the first one.
  readCdSection(&reader);
  EXPECT_EQ(reader.fault.kind, SaveFaultKind::kTagMismatch);
  EXPECT_STREQ(reader.fault.section, "HS");
}

TEST(SectionReaders, HugeCountIsRefusedBeforeAnythingIsAllocated) {
  // 0xFFFFFFFF fields would be 32 GiB of HS names: allocating them first
  // would run out of memory long before the short read is seen.
  FilePtr stream = streamWithBytes(sectionBytes("HS", 0xFFFFFFFF, nameFields({"a", "b"})));
  SaveReader reader{stream.get()};
  readHsSection(&reader);
  EXPECT_TRUE(HsList.empty());
  EXPECT_EQ(reader.fault.kind, SaveFaultKind::kEntriesCutShort);
  EXPECT_EQ(reader.fault.offset, kSectionHeaderSize);
  // Multiplied in 64 bits this is 34359738360; in 32 bits it would wrap to 4294967288.
  EXPECT_EQ(reader.fault.needed, uint64_t{0xFFFFFFFF} * kHsFieldSize);
  EXPECT_EQ(reader.fault.available, 16u);
}

TEST(SectionReaders, CountPastTheDataIsACutShortSectionEitherSideOfOneMebibyte) {
  // Up to 1 MiB of entries the reader reads and sees the end; beyond, it
  // asks the file's size first and allocates nothing.
  struct Case {
    uint32_t count;
    bool mayAllocate;
  };
  // 1 << 18 words are exactly 1048576 bytes, the last size read without asking the stream's size;
  // one word more is 1048580 and takes the other path.
  for (const Case c : {Case{1u << 18, true}, Case{(1u << 18) + 1, false}}) {
    SCOPED_TRACE(c.count);
    IdList.clear();
    // Clearing may keep storage from an earlier read, which would spoil the capacity check below.
    IdList.shrink_to_fit();
    FilePtr stream = streamWithBytes(sectionBytes("ID", c.count, wordEntries({1, 2, 3})));
    SaveReader reader{stream.get()};
    readIdSection(&reader);
    EXPECT_TRUE(IdList.empty());
    EXPECT_EQ(reader.fault.kind, SaveFaultKind::kEntriesCutShort);
    EXPECT_EQ(reader.fault.offset, kSectionHeaderSize);
    EXPECT_EQ(reader.fault.needed, uint64_t{c.count} * 4);
    EXPECT_EQ(reader.fault.available, 12u);
    if (!c.mayAllocate) {
      EXPECT_EQ(IdList.capacity(), 0u);
    }
  }
}

TEST(SavedFileSize, MatchesWhatTheWritersProduce) {
  HsList = {"a", "abcdefghij"};
  IdList = {1, 2, 3};
  CdList = {4};
  TrailingBytes = {9, 9};
  // Three 6-byte headers, two 8-byte name fields (the 10-byte name counts as 8), three ID words,
  // one CD word and two trailing bytes: 52 in all, with ID at 22, CD at 40 and the trailing bytes
  // at 50.
  EXPECT_EQ(savedFileSize(), 18u + 16 + 12 + 4 + 2);
  const Bytes written = writtenSaveBytes();
  EXPECT_EQ(written.size(), savedFileSize());
  // Each section's tag stands where the layout puts it.
  const SaveLayout layout = saveLayout();
  const std::pair<uint64_t, const char*> tags[] = {
      {layout.hs, "HS"}, {layout.id, "ID"}, {layout.cd, "CD"}};
  for (const auto& [offset, tag] : tags) {
    SCOPED_TRACE(tag);
    ASSERT_LT(offset + 1, written.size());
    EXPECT_EQ(written[offset], tag[0]);
    EXPECT_EQ(written[offset + 1], tag[1]);
  }
  EXPECT_EQ(layout.trailing, written.size() - 2);
  clearSaveLists();
  EXPECT_TRUE(HsList.empty() && IdList.empty() && CdList.empty() && TrailingBytes.empty());
  // Empty lists still have their three headers.
  EXPECT_EQ(savedFileSize(), 18u);
}

}  // namespace
