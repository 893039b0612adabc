/*
 * Checks the reports' text and JSON on saves built in memory, mostly as whole strings. The helpers
 * section, words and names put the bytes together, and readSave writes them to a real file and
 * runs inspectSave on it. The entries stay in the shared lists, not in the ReadSave, so a test has
 * to format one save before it reads the next.
 */
#include "save_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/test_files.h"

namespace {

// Lowest byte first, whatever the machine's own order: 2 gives 02 00 00 00.
std::string le32(uint32_t word) {
  const char bytes[4] = {static_cast<char>(word), static_cast<char>(word >> 8),
                         static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
  return std::string(bytes, 4);
}

// The count is given apart from the entries so that a test can state one that does not fit them.
std::string section(const char* tag, uint32_t count, const std::string& entries) {
  return std::string(tag, 2) + le32(count) + entries;
}

std::string words(const std::vector<uint32_t>& values) {
  std::string bytes;
  for (uint32_t value : values) bytes += le32(value);
  return bytes;
}

// Fills each name up to 8 bytes with zeros, so a name may have at most 8; one of exactly 8 has no
// terminator.
std::string names(const std::vector<std::string>& values) {
  std::string bytes;
  for (std::string value : values) bytes += value.append(8 - value.size(), '\0');
  return bytes;
}

// Reads bytes through a real file, as the tool does.
struct ReadSave {
  SaveInspection inspection;
  std::string line;  // the check's line: the fault, or what was read
};

ReadSave readSave(const std::string& bytes) {
  const std::string folder = makeTempFolder();
  const std::string path = folder + "/GlobalData.sav";
  EXPECT_TRUE(writeFileBytes(path, bytesOf(bytes)));
  ReadSave read;
  std::string problem;
  EXPECT_TRUE(inspectSave(path, &read.inspection, &problem)) << problem;
  read.line = read.inspection.outcome == SaveReadResult::kMalformed
                  ? describeSaveFault(read.inspection.fault)
                  : describeReadableSave(read.inspection);
  removeTree(folder);
  return read;
}

// An empty section is 6 bytes, a tag and a count, so what follows kNoHs starts at offset 6 and
// what follows both starts at 12.
const std::string kNoHs = section("HS", 0, "");
const std::string kNoId = section("ID", 0, "");

TEST(SaveCheck, EachFaultHasItsOwnLine) {
  struct Case {
    std::string bytes;
    std::string line;
  };
  // Offsets point at the part that failed: the tag at the section's start, the count 2 bytes in,
  // the entries 6 bytes in. After an empty HS, the ID tag is thus at 6 and its entries at 12. The
  // tag 00 ff needs an explicit length, since a string made from the bare literal would end at its
  // first zero.
  const Case cases[] = {
      {"H", "malformed save: HS section: tag cut short at offset 0: needs 2 bytes, file has 1"},
      {"XS" + le32(0),
       "malformed save: HS section: wrong tag at offset 0: expected \"HS\", found \"XS\" (58 53)"},
      {kNoHs + std::string("\0\xFF", 2),
       "malformed save: ID section: wrong tag at offset 6: expected \"ID\", found \"\\x00\\xFF\" "
       "(00 ff)"},
      {"HS\x01",
       "malformed save: HS section: count cut short at offset 2: needs 4 bytes, file has 1"},
      {section("HS", 3, std::string(10, 'a')),
       "malformed save: HS section: entries cut short at offset 6: 3 entries need 24 bytes, file "
       "has 10"},
      {kNoHs + section("ID", 2, "12345"),
       "malformed save: ID section: entries cut short at offset 12: 2 entries need 8 bytes, file "
       "has 5"},
      {kNoHs + section("ID", 1, words({7})),
       "malformed save: CD section: tag cut short at offset 16: needs 2 bytes, file has 0"},
      {kNoHs + kNoId + section("CD", 1, ""),
       "malformed save: CD section: entries cut short at offset 18: 1 entry needs 4 bytes, file "
       "has 0"},
      {"", "empty file: the updater reads it as a save with no entries"},
      {kNoHs + kNoId + section("CD", 0, "") + "xy",
       "well-formed save: HS 0 entries, ID 0 entries, CD 0 entries, 2 trailing bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readSave(c.bytes).line, c.line);
  }
}

// These faults are filled in by hand, as a count beyond the bytes of a small test file is reported
// as cut short instead.
TEST(SaveCheck, TooLargeAndReadErrorHaveTheirLines) {
  SaveFault tooLarge;
  tooLarge.kind = SaveFaultKind::kTooLarge;
  tooLarge.section = "HS";
  tooLarge.offset = 6;
  // The product, 34359738360, does not fit in 32 bits, so the multiplication has to be done in 64.
  tooLarge.needed = uint64_t{0xFFFFFFFF} * 8;
  EXPECT_EQ(describeSaveFault(tooLarge),
            "malformed save: HS section: too large at offset 6: 4294967295 entries need "
            "34359738360 bytes, more than this program can hold");
  SaveFault readError;
  readError.kind = SaveFaultKind::kReadError;
  readError.offset = 40;
  EXPECT_EQ(describeSaveFault(readError), "unreadable: read error at offset 40");
  readError.section = "ID";
  EXPECT_EQ(describeSaveFault(readError), "unreadable: read error at offset 40 in the ID section");
}

TEST(SaveCheck, AWrongCountIsNamedByTheCountThatLetsTheWholeFileRead) {
  // The ID count says 2. At 3 entries the bytes "CD" and a count of 0 would
  // read too, but leave bytes over; at 6 the file reads to its end.
  const std::string ids = words({1, 2, 3}) + "CD" + std::string(2, '\0') + words({0, 9});
  // The ID entries start at 12, so a count of 2 looks for CD at 20 and meets the word 3. A count
  // of 3 finds the false CD at 24, which ends at 30 of the file's 42 bytes. The 24 bytes of ids
  // make 6 entries, and 12 + 24 is 36, where the real CD stands.
  const std::string save = kNoHs + section("ID", 2, ids) + section("CD", 0, "");
  const SaveInspection inspection = readSave(save).inspection;
  EXPECT_EQ(describeSaveProblem(inspection),
            "malformed save: CD section: wrong tag at offset 20: expected \"CD\", found "
            "\"\\x03\\x00\" (03 00); the previous count looks wrong: the ID section's count is 2, "
            "but 6 would fit: it puts the CD tag at offset 36, after which the rest reads as a "
            "save");
  // ID counts as read in full, since the 2 entries it states were there; its wrong count shows up
  // in the section after it.
  EXPECT_EQ(inspection.sectionsRead, 2u);
}

TEST(SaveShow, TextShowsEverySectionAndTheTrailingBytes) {
  // アリス in Shift-JIS, a name that fills its field, a control byte.
  const std::string save =
      section("HS", 4, names({"Alder", "\x83\x41\x83\x8a\x83\x58", "Eightchr", "a\x01"})) +
      section("ID", 2, words({101, static_cast<uint32_t>(-5)})) +
      section("CD", 1, words({0xFFFFFFFF})) + "\x01\x02\xff";
  // HS takes 6 + 4 * 8 bytes, so ID is at 38; ID takes 6 + 2 * 4, so CD is at 52; CD takes 6 + 4,
  // so the trailing bytes are at 62 and the size is 65.
  const ReadSave read = readSave(save);
  EXPECT_EQ(formatSaveText(read.inspection, "g.sav"),
            "g.sav: 65 bytes, well-formed save: HS 4 entries, ID 2 entries, CD 1 entry, 3 "
            "trailing bytes\n"
            "HS at offset 0, 4 entries:\n"
            "  0: \"Alder\"\n"
            "  1: \"\xE3\x82\xA2\xE3\x83\xAA\xE3\x82\xB9\" (83 41 83 8a 83 58)\n"
            "  2: \"Eightchr\"\n"
            "  3: \"a\\x01\" (61 01)\n"
            "ID at offset 38, 2 entries:\n"
            "  0: 101\n"
            "  1: -5\n"
            "CD at offset 52, 1 entry:\n"
            "  0: 4294967295\n"
            "trailing bytes at offset 62, 3: 01 02 ff\n");
}

TEST(SaveShow, TextShortensLongTrailingBytes) {
  const ReadSave read = readSave(kNoHs + kNoId + section("CD", 0, "") + std::string(70, 'z'));
  const std::string text = formatSaveText(read.inspection, "g.sav");
  EXPECT_NE(text.find("trailing bytes at offset 18, 70: 7a 7a"), std::string::npos) << text;
  EXPECT_NE(text.find(" 7a ... (6 more)\n"), std::string::npos) << text;
}

TEST(SaveShow, JsonHasTheDocumentedShape) {
  // The backslash in the name passes two escapes, displayCp932's and then jsonString's, and so
  // stands four times in the JSON.
  const ReadSave read = readSave(section("HS", 1, names({"\x83\x41\\\""})) +
                                 section("ID", 2, words({1, static_cast<uint32_t>(-2)})) +
                                 section("CD", 1, words({3})) + "\x7f");
  EXPECT_EQ(
      formatSaveJson(read.inspection),
      "{\n"
      "  \"version\": 1,\n"
      "  \"size\": 39,\n"
      "  \"well_formed\": true,\n"
      "  \"empty\": false,\n"
      "  \"fault\": null,\n"
      "  \"sections\": [\n"
      "    {\"tag\": \"HS\", \"offset\": 0, \"count\": 1, \"entries\": [{\"text\": "
      "\"\xE3\x82\xA2\\\\\\\\\\\"\", \"hex\": \"83415c22\"}]},\n"
      "    {\"tag\": \"ID\", \"offset\": 14, \"count\": 2, \"entries\": [1, -2], \"repeated\": "
      "[]},\n"
      "    {\"tag\": \"CD\", \"offset\": 28, \"count\": 1, \"entries\": [3]}\n"
      "  ],\n"
      "  \"trailing\": {\"offset\": 38, \"length\": 1, \"hex\": \"7f\"}\n"
      "}\n");
  // Read after the first JSON is checked, because the formatter takes its entries from the lists
  // that this read fills anew.
  const ReadSave empty = readSave("");
  EXPECT_EQ(
      formatSaveJson(empty.inspection),
      "{\n"
      "  \"version\": 1,\n"
      "  \"size\": 0,\n"
      "  \"well_formed\": true,\n"
      "  \"empty\": true,\n"
      "  \"fault\": null,\n"
      "  \"sections\": [\n"
      "    {\"tag\": \"HS\", \"offset\": null, \"count\": 0, \"entries\": []},\n"
      "    {\"tag\": \"ID\", \"offset\": null, \"count\": 0, \"entries\": [], \"repeated\": []},\n"
      "    {\"tag\": \"CD\", \"offset\": null, \"count\": 0, \"entries\": []}\n"
      "  ],\n"
      "  \"trailing\": {\"offset\": null, \"length\": 0, \"hex\": \"\"}\n"
      "}\n");
}

// Both calls fail at opening, so no save is read. The folder itself serves as the path that is not
// a file, and so has to exist until the second check is done.
TEST(SaveInspection, NamesWhatStandsInTheWay) {
  const std::string folder = makeTempFolder();
  SaveInspection inspection;
  std::string problem;
  EXPECT_FALSE(inspectSave(folder + "/missing.sav", &inspection, &problem));
  EXPECT_EQ(problem, "no such file");
  EXPECT_FALSE(inspectSave(folder, &inspection, &problem));
  EXPECT_EQ(problem, "is not a file");
  removeTree(folder);
}

}  // namespace
