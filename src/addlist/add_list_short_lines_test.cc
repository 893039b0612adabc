// The short-line path of the Add list reader takes a line whose LF lies in
// its first 16 bytes in one block, but only while a whole piece's worth of
// bytes follows it; near the end of the input the piece reader takes over.
// These cases put every shape of short number line where the block path
// reads it, in both builds of that path (SSE2 and 64-bit words).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/add_text_stream.h"
#include "addlist/unscramble.h"
#include "testing/add_list_values.h"
#include "testing/test_files.h"

namespace {

// Digits that differ from their neighbours, so that a value taken one byte
// off shows.
std::string digitsOfLength(size_t count) { return std::string("123456789012345").substr(0, count); }

int32_t expectedValue(const std::string& sign, const std::string& digits) {
  uint32_t magnitude = 0;
  for (char d : digits) magnitude = magnitude * 10u + static_cast<uint32_t>(d - '0');
  return static_cast<int32_t>(sign == "-" ? 0u - magnitude : magnitude);
}

TEST(AddListShortLines, EverySignAndDigitCountIsReadInTheBlockPath) {
  // Empty lines after the case keep more than a piece's bytes behind it.
  const std::string after(2 * kAddRawWindowBytes, '\n');
  for (bool scrambled : {false, true}) {
    for (const std::string eol : {"\n", "\r\n"}) {
      for (const std::string sign : {"", "-", "+"}) {
        // The line and its end fill at most the 16-byte block.
        const size_t most = 16 - eol.size() - sign.size();
        for (size_t count = 1; count <= most; ++count) {
          const std::string digits = digitsOfLength(count);
          std::string line = sign + digits;
          if (scrambled) unscrambleBytes(&line[0], line.size());
          const std::string text =
              std::string(scrambled ? "x" : "[Add]") + "\n" + line + eol + after;
          SCOPED_TRACE(testing::Message() << (scrambled ? "scrambled " : "plain ") << sign << digits
                                          << (eol.size() == 2 ? " CR LF" : " LF"));
          EXPECT_EQ(readerValuesOf(text), std::vector<int32_t>{expectedValue(sign, digits)});
        }
      }
    }
  }
}

}  // namespace
