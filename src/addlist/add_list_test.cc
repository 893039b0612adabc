#include "addlist/add_list.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/types.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addlist/unscramble.h"
#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "testing/disk_countdown.h"
#include "testing/served_stream.h"
#include "testing/test_files.h"

namespace {

using Values = WordList<int32_t>;  // AddList's own type

Values addListOf(const std::string& text) {
  AddList = {-999};  // a read replaces nothing: it only appends
  FilePtr file = streamWithBytes(bytesOf(text));
  readAddListStream(file.get(), streamSizeAtOpen(file.get()));
  if (AddList.empty() || AddList.front() != -999) return {-888};
  return Values(AddList.begin() + 1, AddList.end());
}

// The scrambled form of a line, by the transform that undoes itself; its
// key is pinned in unscramble_test.cc.
std::string scrambled(std::string line) {
  unscrambleBytes(&line[0], line.size());
  return line;
}

TEST(AddList, PlainListTakesOneValuePerLine) {
  EXPECT_EQ(addListOf("[Add]\n100\n-3\n  42abc\n"), (Values{100, -3, 42}));

  const std::string folder = makeTempFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(writeFileBytes(folder + "/Add.txt", bytesOf("[Add]\r\n100\r\n-3\r\n  42abc")));
  AddList.clear();
  EXPECT_EQ(loadAddListFile((folder + "/Add.txt").c_str()), AddListLoadResult::kLoaded);
  EXPECT_EQ(AddList, (Values{100, -3, 42}));
  EXPECT_EQ(loadAddListFile((folder + "/missing.txt").c_str()), AddListLoadResult::kNotOpened);
  removeTree(folder);
}

TEST(AddList, HeldListIsWaitedForAndNeverTakenForAMissingOne) {
  const std::string folder = makeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/Add.txt";
  ASSERT_TRUE(writeFileBytes(path, bytesOf("[Add]\n501\n")));
  const struct {
    const char* label;
    bool heldForGood;  // else the first open alone fails
    DiskFault fault;
    std::string path;
    AddListLoadResult read;
    int opens;
  } cases[] = {
      {"held for a moment", false, DiskFaultKind::kBusy, path, AddListLoadResult::kLoaded, 2},
      {"held past the retries", true, DiskFaultKind::kBusy, path, AddListLoadResult::kRefused,
       kDiskRetries + 1},
      {"refused past the retries", true, DiskFaultKind::kDenied, path, AddListLoadResult::kRefused,
       kDiskRetries + 1},
      {"a failure a wait cannot mend", true, DiskFaultKind::kFailed, path,
       AddListLoadResult::kRefused, 1},
      {"missing", false, DiskFaultKind::kNone, folder + "/missing.txt",
       AddListLoadResult::kNotOpened, 1},
      {"a folder of that name", false, DiskFaultKind::kNone, folder, AddListLoadResult::kNotOpened,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DiskCountdown countdown;
    countdown.failAt = c.fault.kind == DiskFaultKind::kNone ? 0 : 1;
    countdown.persistent = c.heldForGood;
    countdown.fault = c.fault;
    AddList = {1};
    {
      ScopedDiskCountdown failing(&countdown);
      EXPECT_EQ(loadAddListFile(c.path.c_str()), c.read);
    }
    EXPECT_EQ(countdown.calls(), c.opens);
    EXPECT_EQ(AddList, c.read == AddListLoadResult::kLoaded ? (Values{1, 501}) : Values{1});
  }
  removeTree(folder);
}

// Notepad's "UTF-16 LE" ("Unicode") and "UTF-16 BE" forms of "[Add]\r\n501\r\n",
// or without their mark as other editors save them.
std::string utf16(const std::string& ascii, bool bigEndian, bool marked = true) {
  std::string out = !marked ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

TEST(AddList, ByteOrderMarksOfWindowsEditors) {
  constexpr AddListLoadResult kRead = AddListLoadResult::kLoaded;
  constexpr AddListLoadResult kUtf16 = AddListLoadResult::kUtf16;
  const struct {
    const char* label;
    std::string text;
    AddListLoadResult read;
    Values values;
  } cases[] = {
      {"plain with a UTF-8 mark", "\xEF\xBB\xBF[Add]\r\n501\r\n502\r\n", kRead, {501, 502}},
      {"scrambled with a UTF-8 mark",
       "\xEF\xBB\xBF#\n" + scrambled("501\n") + scrambled("502"),
       kRead,
       {501, 502}},
      {"scrambled, [add] after the mark", "\xEF\xBB\xBF[add]\n" + scrambled("7\n"), kRead, {7}},
      {"a mark and nothing else", "\xEF\xBB\xBF", kRead, {}},
      {"a mark, then the first line's 0x1A", "\xEF\xBB\xBF\x1A[Add]\n1\n", kRead, {}},
      // Only the very first bytes count, and only a whole mark.
      {"two marks: the second is the first line's",
       "\xEF\xBB\xBF\xEF\xBB\xBF[Add]\n200\n",
       kRead,
       {6}},
      {"a cut mark", "\xEF\xBB[Add]\n200\n", kRead, {6}},
      {"a mark on the second line",
       "[Add]\n\xEF\xBB\xBF"
       "12\n3\n",
       kRead,
       {3}},
      {"a long first line after a mark",
       "\xEF\xBB\xBF[Add]" + std::string(250, ' ') + "77\n8\n",
       kRead,
       {77, 8}},
      {"UTF-16 LE", utf16("[Add]\r\n501\r\n", false), kUtf16, {}},
      {"UTF-16 BE", utf16("[Add]\r\n501\r\n", true), kUtf16, {}},
      {"UTF-16 LE mark alone", "\xFF\xFE", kUtf16, {}},
      {"UTF-16 LE without a mark", utf16("[Add]\r\n501\r\n", false, false), kUtf16, {}},
      {"UTF-16 BE without a mark", utf16("[Add]\r\n501\r\n", true, false), kUtf16, {}},
      {"FF FE after a UTF-8 mark", "\xEF\xBB\xBF\xFF\xFE\n" + scrambled("5\n"), kRead, {5}},
      {"FF alone", "\xFF\n200\n", kRead, {6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AddList = {-999};
    FilePtr file = streamWithBytes(bytesOf(c.text));
    EXPECT_EQ(readAddListStream(file.get(), streamSizeAtOpen(file.get())), c.read);
    ASSERT_FALSE(AddList.empty());
    EXPECT_EQ(Values(AddList.begin() + 1, AddList.end()), c.values);
  }

  const std::string folder = makeTempFolder();
  ASSERT_FALSE(folder.empty());
  for (const bool marked : {true, false}) {
    ASSERT_TRUE(
        writeFileBytes(folder + "/Add.txt", bytesOf(utf16("[Add]\r\n501\r\n", false, marked))));
    AddList = {1};
    EXPECT_EQ(loadAddListFile((folder + "/Add.txt").c_str()), AddListLoadResult::kUtf16);
    EXPECT_EQ(AddList, Values{1});
  }
  removeTree(folder);
}

TEST(AddList, FirstLineInUtf16WithoutAMarkIsRefusedWhateverItSays) {
  // The scrambled list players are given, and plain lists, as Notepad saves
  // them as "Unicode" without a mark.
  const std::string scrambledList =
      "FernholtAdd scrambled\r\n" + scrambled("501") + "\r\n" + scrambled("502") + "\r\n";
  const std::string refused[] = {
      scrambledList,
      "[Add]\r\n501\r\n",
      "[add]\r\n501\r\n",
      "\r\n501\r\n",               // blank
      "\n501\n",                   // blank, LF alone: in LE its NUL follows the LF
      "1\r\n" + scrambled("5\n"),  // one character
      "[Add]",                     // one line, no line end
      "1",
      std::string(300, 'x') + "\r\n501\r\n",  // past the bytes looked at
  };
  for (const bool bigEndian : {false, true}) {
    for (const std::string& text : refused) {
      SCOPED_TRACE(testing::Message()
                   << (bigEndian ? "BE " : "LE ") << testing::PrintToString(text));
      AddList = {7};
      FilePtr file = streamWithBytes(bytesOf(utf16(text, bigEndian, false)));
      EXPECT_EQ(readAddListStream(file.get(), streamSizeAtOpen(file.get())),
                AddListLoadResult::kUtf16);
      EXPECT_EQ(AddList, Values{7});
    }
  }
  // A list cut after an odd number of bytes is still UTF-16 up to there.
  std::string cut = utf16("[add]\r\n501\r\n", false, false);
  cut.pop_back();
  FilePtr file = streamWithBytes(bytesOf(cut));
  EXPECT_EQ(readAddListStream(file.get(), streamSizeAtOpen(file.get())), AddListLoadResult::kUtf16);

  // Text never holds a NUL; a first line whose NULs do not alternate with
  // ASCII is read as it always was.
  const struct {
    const char* label;
    std::string text;
    Values values;
  } read[] = {
      {"UTF-8", "\xEF\xBC\xA9\xEF\xBC\xA4\r\n" + scrambled("5\r\n"), {5}},
      {"Shift-JIS", "\x82\x68\x82\x63\r\n" + scrambled("5\r\n"), {5}},
      {"one byte", "1", {}},
      {"a lone NUL", std::string(1, '\0'), {}},
      {"UTF-16 LE of \"[Add\" ended by a one-byte LF",
       utf16("[Add", false, false) + '\n' + scrambled("9\n"),
       {9}},
      {"a NUL, then a CR LF", std::string("1\0\r\n", 4) + scrambled("5\n"), {5}},
      {"NULs side by side", std::string("\0\0\0\0\n", 5) + scrambled("5\n"), {5}},
      // Only ASCII is told; other UTF-16 text gives nothing either way.
      {"UTF-16 LE of a Japanese first line",
       std::string("\x6A\x75\xF7\x53\r\0\n\0", 8) + utf16("501\r\n", false, false),
       {}},
  };
  for (const auto& c : read) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(addListOf(c.text), c.values);
  }
}

TEST(AddList, FirstLineChoosesTheMode) {
  struct Case {
    std::string firstLine;
    AddLineMode mode;
  };
  const Case cases[] = {
      {"[Add]", AddLineMode::kPlain},
      {"[Add]\n", AddLineMode::kPlain},
      {"[Add] more words\n", AddLineMode::kPlain},
      {"[add]\n", AddLineMode::kScrambled},
      {"\xEF\xBB\xBF[Add]\n", AddLineMode::kScrambled},
      {" [Add]\n", AddLineMode::kScrambled},
      {"[Ad\n", AddLineMode::kScrambled},
      {"[Ad", AddLineMode::kScrambled},
      {"", AddLineMode::kScrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.firstLine));
    EXPECT_EQ(addModeOfFirstLine(c.firstLine.c_str()), c.mode);
  }
  // Through a whole read: the same two lines give different values.
  EXPECT_EQ(addListOf("[Add] more words\n200\n"), Values{200});
  EXPECT_EQ(addListOf("\xA0[Add]\n200\n"), Values{6});  // "200" unscrambles to 6
  EXPECT_EQ(addListOf("[add]\n" + scrambled("200\n")), Values{200});
}

TEST(AddList, ScrambledListIsUnscrambledLineByLine) {
  EXPECT_EQ(addListOf("#\n59!-4>8.$5!'(\n"), Values{1234567890});
  EXPECT_EQ(addListOf("x\n" + scrambled("-7\n") + scrambled("  12 \n") + scrambled("\n")),
            (Values{-7, 12}));
  // A plain list that forgot its first line: the first value only chooses
  // the mode, and the rest are read as scrambled.
  EXPECT_EQ(addListOf("100\n200\n"), Values{6});
}

TEST(AddList, LinesThatDoNotConvertAddNothing) {
  const struct {
    const char* label;
    std::string text;
    Values values;
  } cases[] = {
      {"empty and letters-only lines", "[Add]\n\n1\nabc\n \n2\n", {1, 2}},
      {"final LF gives no extra line", "[Add]\n1\n2\n", {1, 2}},
      {"no final LF", "[Add]\n1\n2", {1, 2}},
      {"CR LF", "[Add]\r\n1\r\n-2\r\n", {1, -2}},
      {"a stray CR ends the conversion", "[Add]\n12\r34\n5\n", {12, 5}},
      {"0x1A ends the input", std::string("[Add]\n1\n2\x1A") + "3\n4\n", {1, 2}},
      {"0x1A right after a CR", std::string("[Add]\n1\r\x1A") + "\n2\n", {1}},
      {"0x1A in the first line", std::string("[Add]\x1A") + "\n1\n", {}},
      {"only a first line", "[Add]\n", {}},
      {"empty file", "", {}},
      {"wrapping values", "[Add]\n4294967301\n2147483648\n", {5, INT32_MIN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(addListOf(c.text), c.values);
  }
}

TEST(AddList, LongLinesAreReadAndConvertedInPiecesOf255Bytes) {
  // A 300-digit line: the first 255 digits end in 1234567890, the last 45
  // in 42. Read whole, it would wrap to one other value.
  const std::string digits = std::string(245, '0') + "1234567890" + std::string(43, '0') + "42";
  ASSERT_EQ(digits.size(), 300u);
  EXPECT_EQ(addListOf("[Add]\n" + digits + "\n7\n"), (Values{1234567890, 42, 7}));

  // A first line too long for one piece: its remainder is the first line
  // that is converted.
  EXPECT_EQ(addListOf("[Add]" + std::string(250, ' ') + "77\n8\n"), (Values{77, 8}));

  // In a scrambled list each piece starts again at key position 0.
  const std::string firstPiece = scrambled(std::string(255, '0'));
  EXPECT_EQ(addListOf("x\n" + firstPiece + scrambled("42\n")), (Values{0, 42}));
}

// The list: 60,000 identifiers in 480,007 bytes.
std::string longPlainList() {
  std::string list = "[Add]\r\n";
  for (int i = 0; i < 60000; ++i) list += "123456\r\n";
  return list;
}

TEST(AddList, ListThatDoesNotEndAtItsSizeAtOpenAddsNothing) {
  // A real file, opened as the updater opens it, then cut or grown through
  // another handle before it is read, as a file cut while it is read, a
  // dropped network folder or a writer still at work leaves it. Each list
  // goes on past the reader's first block of 64 KiB, so that values were
  // taken before its end shows.
  const std::string list = longPlainList();
  ASSERT_EQ(list.size(), 480007u);
  const std::string stopped = "[Add]\r\n1\r\n\x1A" + list;
  const struct {
    const char* label;
    std::string atOpen;
    std::string whenRead;
    AddListLoadResult read;
    size_t values;
  } cases[] = {
      {"as it was opened", list, list, AddListLoadResult::kLoaded, 60000},
      {"cut at byte 200,000", list, list.substr(0, 200000), AddListLoadResult::kReadError, 0},
      {"cut in its first block", list, list.substr(0, 1000), AddListLoadResult::kReadError, 0},
      {"one byte short", list, list.substr(0, list.size() - 1), AddListLoadResult::kReadError, 0},
      {"emptied", list, "", AddListLoadResult::kReadError, 0},
      {"grown by a line", list, list + "777\r\n", AddListLoadResult::kReadError, 0},
      {"grown by a 0x1A", list, list + "\x1A", AddListLoadResult::kReadError, 0},
      // A 0x1A ends the list: what lies past it is never read, so a cut or
      // a growth there changes nothing.
      {"a 0x1A before the cut", stopped, stopped.substr(0, 200000), AddListLoadResult::kLoaded, 1},
      {"a 0x1A its last byte", "[Add]\r\n1\r\n\x1A", "[Add]\r\n1\r\n\x1A",
       AddListLoadResult::kLoaded, 1},
      {"grown past its 0x1A", "[Add]\r\n1\r\n\x1A",
       "[Add]\r\n1\r\n\x1A"
       "2\r\n",
       AddListLoadResult::kLoaded, 1},
  };
  const std::string folder = makeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/Add.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeFileBytes(path, bytesOf(c.atOpen)));
    DiskFault fault = DiskFaultKind::kNone;
    FilePtr file(openForReading(path.c_str(), &fault));
    ASSERT_NE(file, nullptr);
    const uint64_t size = streamSizeAtOpen(file.get());
    EXPECT_EQ(size, c.atOpen.size());
    ASSERT_TRUE(writeFileBytes(path, bytesOf(c.whenRead)));
    AddList = {7};
    EXPECT_EQ(readAddListStream(file.get(), size), c.read);
    EXPECT_EQ(AddList.size(), 1 + c.values);
    EXPECT_EQ(AddList.front(), 7);
  }
  removeTree(folder);
}

// The real files above stand in for these streams in the Windows build.
#if defined(__GLIBC__)
TEST(AddList, StreamThatBreaksOffOrMisstatesItsSizeAddsNothing) {
  const std::string list = longPlainList();
  const int64_t size = static_cast<int64_t>(list.size());
  const struct {
    const char* label;
    ServedSource source;
    AddListLoadResult read;
  } cases[] = {
      {"breaks off past its first block",
       {list.substr(0, 200000), true, -1},
       AddListLoadResult::kReadError},
      {"breaks off before its first line", {"", true, -1}, AddListLoadResult::kReadError},
      {"announces 480,007 bytes and ends at 200,000",
       {list.substr(0, 200000), false, size},
       AddListLoadResult::kReadError},
      {"serves more than it announces", {list, false, 200000}, AddListLoadResult::kReadError},
      {"serves what it announces", {list, false, size}, AddListLoadResult::kLoaded},
      // A pipe tells no size, and is read to its end as before.
      {"cannot tell its size", {list, false, -1}, AddListLoadResult::kLoaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ServedSource source = c.source;
    FILE* stream = openServedStream(&source);
    ASSERT_NE(stream, nullptr);
    AddList = {7};
    EXPECT_EQ(readAddListStream(stream, streamSizeAtOpen(stream)), c.read);
    std::fclose(stream);
    EXPECT_EQ(AddList.size(), c.read == AddListLoadResult::kLoaded ? 60001u : 1u);
    EXPECT_EQ(AddList.front(), 7);
  }
}
#endif  // __GLIBC__

}  // namespace
