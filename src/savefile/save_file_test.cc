#include "savefile/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "savefile/save_lists.h"
#include "savefile/stream_size.h"
#include "testing/save_bytes.h"

namespace {

// HS ["ab"], ID [5, 300], CD [7]: sections at 0, 14 and 28; 38 bytes.
Bytes threeSectionSave() {
  return joined({sectionBytes("HS", 1, nameFields({"ab"})),
                 sectionBytes("ID", 2, wordEntries({5, 300})),
                 sectionBytes("CD", 1, wordEntries({7}))});
}

TEST(SaveFile, WritesIdListAloneAsExactly26Bytes) {
  clearSaveLists();
  IdList = {5, 300};
  // HS and CD are empty, a tag and a zero count of 6 bytes each; ID takes 2 + 4 + 2 x 4 = 14, so
  // 26 in all. Numbers are little-endian: 300 is 0x012C, stored as 2C 01 00 00.
  const Bytes expected = {0x48, 0x53, 0x00, 0x00, 0x00, 0x00,                          //
                          0x49, 0x44, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  //
                          0x2C, 0x01, 0x00, 0x00,                                      //
                          0x43, 0x44, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(writtenSaveBytes(), expected);

  // Stale entries, which the read must replace and not append to.
  IdList = {99};
  HsList = {"stale"};
  ASSERT_EQ(readSaveBytes(expected), SaveReadResult::kWellFormed);
  EXPECT_TRUE(HsList.empty());
  EXPECT_EQ(IdList, (WordList<int32_t>{5, 300}));
  EXPECT_TRUE(CdList.empty());
  EXPECT_TRUE(TrailingBytes.empty());
}

TEST(SaveFile, FullSaveWithTrailingBytesRoundTripsByteIdentical) {
  // These bytes begin like another HS section, yet after CD nothing is parsed any more: they must
  // be kept and written back as they are.
  const Bytes trailing = {'H', 'S', 0, 0xFF, 0x1A};
  const Bytes file = joined({threeSectionSave(), trailing});
  ASSERT_EQ(readSaveBytes(file), SaveReadResult::kWellFormed);
  EXPECT_EQ(HsList, std::vector<std::string>{"ab"});
  EXPECT_EQ(IdList, (WordList<int32_t>{5, 300}));
  EXPECT_EQ(CdList, WordList<uint32_t>{7});
  EXPECT_EQ(TrailingBytes, trailing);
  EXPECT_EQ(writtenSaveBytes(), file);
}

TEST(SaveFile, ZeroByteFileIsThreeEmptyLists) {
  HsList = {"x"};
  IdList = {1};
  CdList = {2};
  TrailingBytes = {3};
  SaveFault fault;
  // Set to a fault beforehand, so that the kNone expected below proves the read wrote to it.
  fault.kind = SaveFaultKind::kReadError;
  EXPECT_EQ(readSaveBytes({}, &fault), SaveReadResult::kEmpty);
  EXPECT_TRUE(HsList.empty() && IdList.empty() && CdList.empty() && TrailingBytes.empty());
  EXPECT_EQ(fault.kind, SaveFaultKind::kNone);
}

TEST(SaveFile, WrongFirstTagShiftsTheIdReaderToBytesTwoAndThree) {
  // The HS reader uses up the two bytes of the wrong tag and stops there, so the ID reader starts
  // at offset 2 and finds its own tag. Later sections are still read after a fault, while the
  // fault reported stays the first.
  const Bytes file = joined({bytesOf("XX"), sectionBytes("ID", 2, wordEntries({5, 300})),
                             sectionBytes("CD", 1, wordEntries({7}))});
  SaveFault fault;
  EXPECT_EQ(readSaveBytes(file, &fault), SaveReadResult::kMalformed);
  EXPECT_TRUE(HsList.empty());
  EXPECT_EQ(IdList, (WordList<int32_t>{5, 300}));
  EXPECT_EQ(CdList, WordList<uint32_t>{7});
  EXPECT_EQ(fault.kind, SaveFaultKind::kTagMismatch);
  EXPECT_STREQ(fault.section, "HS");
  EXPECT_EQ(fault.offset, 0u);
}

struct MalformedCase {
  const char* label;
  Bytes file;
  SaveFaultKind kind;
  const char* section;
  // Where the tag, count or entries at fault begin, not where the file ends: a file cut to 10
  // bytes reports 6, the start of its HS entries.
  uint64_t offset;
};

Bytes cutTo(size_t length) {
  Bytes file = threeSectionSave();
  // length must not pass 38, or resize would pad the save with zeros instead of cutting it.
  file.resize(length);
  return file;
}

Bytes withBytes(size_t at, const Bytes& bytes) {
  Bytes file = threeSectionSave();
  // Overwrites in place and does not grow the file, so at plus the size of bytes must stay within
  // 38.
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

std::vector<MalformedCase> malformedCases() {
  using K = SaveFaultKind;
  const Bytes huge = le32(0xFFFFFFFF);
  // Tag, count and entries begin at 0, 2 and 6 for HS, at 14, 16 and 20 for ID, and at 28, 30 and
  // 34 for CD. In the last case a count of 2 asks for 8 bytes from offset 34, where only 4 are
  // left.
  return {
      {"1-byte file", cutTo(1), K::kTagCutShort, "HS", 0},
      {"cut inside HS count", cutTo(4), K::kCountCutShort, "HS", 2},
      {"cut inside HS entries", cutTo(10), K::kEntriesCutShort, "HS", 6},
      {"ends after HS", cutTo(14), K::kTagCutShort, "ID", 14},
      {"cut inside ID tag", cutTo(15), K::kTagCutShort, "ID", 14},
      {"cut inside ID count", cutTo(17), K::kCountCutShort, "ID", 16},
      {"cut inside ID entries", cutTo(24), K::kEntriesCutShort, "ID", 20},
      {"ends after ID", cutTo(28), K::kTagCutShort, "CD", 28},
      {"cut inside CD tag", cutTo(29), K::kTagCutShort, "CD", 28},
      {"cut inside CD count", cutTo(33), K::kCountCutShort, "CD", 30},
      {"cut inside CD entries", cutTo(37), K::kEntriesCutShort, "CD", 34},
      {"wrong HS tag", withBytes(0, bytesOf("hs")), K::kTagMismatch, "HS", 0},
      {"wrong ID tag", withBytes(14, bytesOf("IE")), K::kTagMismatch, "ID", 14},
      {"wrong CD tag", withBytes(28, bytesOf("DC")), K::kTagMismatch, "CD", 28},
      {"HS count 0xFFFFFFFF", withBytes(2, huge), K::kEntriesCutShort, "HS", 6},
      {"ID count 0xFFFFFFFF", withBytes(16, huge), K::kEntriesCutShort, "ID", 20},
      {"CD count 0xFFFFFFFF", withBytes(30, huge), K::kEntriesCutShort, "CD", 34},
      {"CD count one more than the file holds", withBytes(30, le32(2)), K::kEntriesCutShort, "CD",
       34},
  };
}

void expectFirstFaultNamed(SaveReadResult outcome, const SaveFault& fault, const MalformedCase& c) {
  EXPECT_EQ(outcome, SaveReadResult::kMalformed);
  EXPECT_EQ(fault.kind, c.kind);
  EXPECT_STREQ(fault.section, c.section);
  EXPECT_EQ(fault.offset, c.offset);
}

TEST(SaveFile, MalformedFilesNameTheirFirstFault) {
  for (const MalformedCase& c : malformedCases()) {
    SCOPED_TRACE(c.label);
    SaveFault fault;
    const SaveReadResult read = readSaveBytes(c.file, &fault);
    expectFirstFaultNamed(read, fault, c);
  }
}

// The check that weighs a leftover or a backup without loading it must say
// what the reader would: the same result and first fault for a file cut at
// every byte, for each malformed file above and with trailing bytes, and it
// must leave the lists as they were.
TEST(SaveFile, CheckJudgesEveryFileAsTheReaderDoesAndHoldsNothing) {
  std::vector<std::pair<std::string, Bytes>> files;
  const Bytes whole = threeSectionSave();
  for (size_t length = 0; length <= whole.size(); ++length) {
    files.emplace_back("cut to " + std::to_string(length), cutTo(length));
  }
  files.emplace_back("trailing bytes", joined({whole, bytesOf("\x01\x02")}));
  for (const MalformedCase& c : malformedCases()) files.emplace_back(c.label, c.file);
  for (const auto& file : files) {
    SCOPED_TRACE(file.first);
    SaveFault readFault;
    const SaveReadResult read = readSaveBytes(file.second, &readFault);
    clearSaveLists();
    HsList = {"kept"};
    IdList = {9};
    SaveFault checkFault;
    FilePtr stream = streamWithBytes(file.second);
    EXPECT_EQ(checkSaveFile(stream.get(), &checkFault), read);
    EXPECT_EQ(checkFault.kind, readFault.kind);
    EXPECT_STREQ(checkFault.section, readFault.section);
    EXPECT_EQ(checkFault.offset, readFault.offset);
    EXPECT_EQ(checkFault.needed, readFault.needed);
    EXPECT_EQ(checkFault.available, readFault.available);
    EXPECT_EQ(HsList, std::vector<std::string>{"kept"});
    EXPECT_EQ(IdList.size(), 1u);
  }
}

// The stream tests below build their streams with glibc's fopencookie; on
// other C runtimes only the file-backed tests above run.
#if defined(__GLIBC__)

// A read-only stream with no seek function, as a pipe would be: the readers
// cannot learn its size and must take the chunked path.
struct UnseekableSource {
  Bytes bytes;
  size_t at = 0;
};

ssize_t readFromSource(void* cookie, char* buffer, size_t size) {
  auto* source = static_cast<UnseekableSource*>(cookie);
  // Once the source is used up n is 0, which stdio takes as the end of the file.
  const size_t n = std::min(size, source->bytes.size() - source->at);
  if (n > 0) std::memcpy(buffer, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<ssize_t>(n);
}

FilePtr unseekableStream(UnseekableSource* source) {
  return FilePtr(fopencookie(source, "r", {readFromSource, nullptr, nullptr, nullptr}));
}

SaveReadResult readUnseekable(const Bytes& bytes, SaveFault* fault = nullptr) {
  // The stream keeps a pointer to source, so source is declared first and is destroyed after the
  // stream.
  UnseekableSource source{bytes};
  FilePtr stream = unseekableStream(&source);
  uint64_t left = 0;
  EXPECT_FALSE(streamBytesLeft(stream.get(), &left)) << "the stream must not be seekable";
  return readSaveFile(stream.get(), 0, fault);
}

TEST(SaveFile, UnseekableStreamReadsLikeAFile) {
  // More than one 1 MiB chunk in both the ID entries and the trailing bytes.
  WordList<int32_t> ids(300000);
  // 300000 ids take 1,200,000 bytes, against 1,048,576 in a chunk. The odd multiplier keeps the
  // ids distinct in their low 32 bits, so a chunk lost, repeated or out of place shows.
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(i * 2654435761u);
  Bytes trailing((size_t{3} << 20) / 2);
  for (size_t i = 0; i < trailing.size(); ++i) trailing[i] = static_cast<uint8_t>(i * 7);
  clearSaveLists();
  HsList = {"ab", "abcdefgh"};
  IdList = ids;
  CdList = {1, 2};
  TrailingBytes = trailing;
  const Bytes file = writtenSaveBytes();

  clearSaveLists();
  ASSERT_EQ(readUnseekable(file), SaveReadResult::kWellFormed);
  EXPECT_EQ(HsList, (std::vector<std::string>{"ab", "abcdefgh"}));
  EXPECT_EQ(IdList, ids);
  EXPECT_EQ(CdList, (WordList<uint32_t>{1, 2}));
  EXPECT_EQ(TrailingBytes, trailing);
  EXPECT_EQ(readUnseekable({}), SaveReadResult::kEmpty);
}

// Here a count of 0xFFFFFFFF cannot be checked against the file's size beforehand; the reader
// finds it false only by running out of bytes, and must still name the start of the entries.
TEST(SaveFile, UnseekableStreamFindsTheSameFaultsAtTheSameOffsets) {
  for (const MalformedCase& c : malformedCases()) {
    SCOPED_TRACE(c.label);
    SaveFault fault;
    const SaveReadResult read = readUnseekable(c.file, &fault);
    expectFirstFaultNamed(read, fault, c);
  }
}

// A sink that takes at most limit bytes in all. Past that a write is either
// short (it takes what still fits) or refused whole with -1.
struct LimitedSink {
  size_t limit;
  bool refuseWhole;
  Bytes taken;
};

ssize_t writeToSink(void* cookie, const char* bytes, size_t size) {
  auto* sink = static_cast<LimitedSink*>(cookie);
  // Cannot wrap below zero: at most room bytes are added at a time, so taken never outgrows limit.
  const size_t room = sink->limit - sink->taken.size();
  // With limit 10 and 8 bytes taken, a write of 5 is cut to 2, or refused whole in the other mode.
  // A full sink answers -1 in both.
  if (size > room && (sink->refuseWhole || room == 0)) return -1;
  const size_t n = std::min(size, room);
  sink->taken.insert(sink->taken.end(), bytes, bytes + n);
  return static_cast<ssize_t>(n);
}

TEST(SaveFile, WriteFailsWheneverTheStreamTakesLessThanTheWholeFile) {
  struct Mode {
    const char* label;
    bool unbuffered;  // each fwrite reaches the sink on its own
    bool refuseWhole;
    size_t ids;  // enough to pass the stream's buffer size in one case
  };
  // Buffered, a small save meets the sink only at the final flush; unbuffered, the failure comes
  // inside a section's own write. The 2100 ids take 8,400 bytes, so the buffer spills before the
  // end and both happen in one run.
  const Mode modes[] = {
      {"buffered, short writes", false, false, 4},
      {"buffered, refused writes", false, true, 4},
      {"unbuffered, short writes", true, false, 4},
      {"unbuffered, refused writes", true, true, 4},
      {"buffered, larger than the buffer", false, false, 2100},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.label);
    clearSaveLists();
    HsList = {"ab", "cd"};
    IdList.assign(mode.ids, -1);
    CdList = {3};
    TrailingBytes = {1, 2, 3};
    const Bytes file = writtenSaveBytes();
    ASSERT_EQ(file.size(), savedFileSize());
    // Each possible stopping point is tried. The last, k equal to the file's size, must succeed,
    // so a writer that always reported failure would not pass.
    for (size_t k = 0; k <= file.size(); ++k) {
      LimitedSink sink{k, mode.refuseWhole, {}};
      FILE* stream = fopencookie(&sink, "w", {nullptr, writeToSink, nullptr, nullptr});
      ASSERT_NE(stream, nullptr);
      // setvbuf has to come before the first write to the stream.
      if (mode.unbuffered) std::setvbuf(stream, nullptr, _IONBF, 0);
      const bool wrote = writeSaveFile(stream);
      // Closed before the assertions, since a failed ASSERT leaves the test at once and would
      // leave the stream open on a sink that is gone.
      std::fclose(stream);
      if (k < file.size()) {
        ASSERT_FALSE(wrote) << "the stream took only " << k << " of " << file.size() << " bytes";
      } else {
        ASSERT_TRUE(wrote);
        EXPECT_EQ(sink.taken, file);
      }
    }
  }
}

#endif  // __GLIBC__

}  // namespace
