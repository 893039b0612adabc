// An observed reading is the updater's reading: it gives AddList the same
// values, and the pieces it tells of are the file's bytes, in order, from
// both the short-line path and the piece reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/unscramble.h"
#include "testing/add_list_values.h"
#include "testing/test_files.h"

namespace {

struct Observed final : AddListObserver {
  void pieceRead(const AddListPieceRead& piece) override {
    std::string bytes(piece.bytes, piece.length);
    // The CR the reading dropped goes back, to compare with the file.
    if (piece.crLf) bytes.insert(bytes.size() - 1, "\r");
    file += bytes;
    if (!piece.converted) ++unconverted;
    if (piece.gaveValue) values.push_back(piece.value);
    if (piece.gaveValue && piece.text[0] == '\0') ++valueWithoutText;
  }
  void readEnded(const AddListEnd& seen) override {
    end = seen;
    ++ends;
  }

  std::string file;
  std::vector<int32_t> values;
  int unconverted = 0;
  int valueWithoutText = 0;
  AddListEnd end;
  int ends = 0;
};

std::string scrambledLine(std::string line) {
  unscrambleBytes(&line[0], line.size());
  return line;
}

// Short lines many blocks long, so that both paths of the reading serve them.
std::string manyLines(const char* end, bool scrambled) {
  std::string body;
  for (int i = 0; i < 3000; ++i) {
    std::string line = i % 7 == 0 ? std::string(300, '5') : std::to_string(i * 37 - 900);
    if (i % 11 == 0) line = " +" + line + " x";
    body += (scrambled ? scrambledLine(line) : line) + end;
  }
  return body;
}

TEST(AddListObserver, IsToldTheBytesTheUpdaterReadsAndTheValuesItGets) {
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"plain, LF", "[Add]\n" + manyLines("\n", false)},
      {"plain, CR LF, no last line end", "[Add]\r\n" + manyLines("\r\n", false) + "7"},
      {"scrambled, CR LF", "x\r\n" + manyLines("\r\n", true)},
      {"a mark, an overlong first line, a NUL and 0x1A",
       "\xEF\xBB\xBF[Add]" + std::string(300, 'y') + "\n8\0009\n" + manyLines("\n", false) +
           "\x1A"
           "5\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<int32_t> unobserved = readerValuesOf(c.bytes);
    AddList.clear();
    Observed observed;
    FilePtr file = streamWithBytes(bytesOf(c.bytes));
    ASSERT_EQ(readAddListStream(file.get(), streamSizeAtOpen(file.get()), nullptr, &observed),
              AddListLoadResult::kLoaded);
    EXPECT_EQ(std::vector<int32_t>(AddList.begin(), AddList.end()), unobserved);
    EXPECT_EQ(observed.values, unobserved);
    EXPECT_EQ(observed.ends, 1);
    EXPECT_EQ(observed.unconverted, c.bytes.empty() ? 0 : 1);
    EXPECT_EQ(observed.valueWithoutText, 0);
    const size_t mark = observed.end.utf8Mark ? 3 : 0;
    const size_t stop = c.bytes.find('\x1A');
    EXPECT_EQ(observed.end.eofMarkOffset, stop == std::string::npos ? kUnknownStreamSize : stop);
    EXPECT_EQ(mark + observed.file.size(), stop == std::string::npos ? c.bytes.size() : stop);
    EXPECT_EQ(observed.file, c.bytes.substr(mark, observed.file.size()));
  }
}

}  // namespace
