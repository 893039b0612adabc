// The Add list reader takes short lines a block of 16 bytes at a time and
// other pieces a word at a time. These tests hold it to a reference written
// the slow way (translate the whole text, cut it into pieces, unscramble and
// convert each byte by byte) on inputs made to hit every edge of those
// paths: numbers of 0 to 20 digits, signs, spaces, CR LF, lone CRs, NULs,
// 0x1A, long lines, 64 KiB block boundaries and a UTF-8 byte order mark
// before it all.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/decimal_conversion.h"
#include "addlist/unscramble.h"
#include "testing/add_list_reference.h"
#include "testing/add_list_values.h"
#include "testing/test_files.h"

namespace {

using Values = std::vector<int32_t>;

// One line of a kind the fast paths treat differently, without its line end.
std::string randomLine(std::mt19937* random) {
  auto pick = [random](uint32_t n) { return static_cast<uint32_t>((*random)() % n); };
  std::string line;
  const uint32_t kind = pick(20);
  if (kind == 0) return line;                                     // empty
  if (kind == 1) return std::string(200 + pick(400), '7');        // long digits
  if (kind == 2) return std::string(1 + pick(300), 'x');          // long text
  if (kind == 3) line.append(1 + pick(3), pick(2) ? ' ' : '\t');  // leading space
  if (kind == 4) line += std::string(1, '\0');                    // NUL first
  const uint32_t sign = pick(5);
  if (sign == 0) line += '-';
  if (sign == 1) line += '+';
  const uint32_t digits = kind == 5 ? 0 : pick(21);
  for (uint32_t i = 0; i < digits; ++i) line += static_cast<char>('0' + pick(10));
  const uint32_t tail = pick(12);
  if (tail == 0) line += "abc";
  if (tail == 1) line += ' ';
  if (tail == 2) line += '\r';  // a CR not before the LF stays
  if (tail == 3) line += std::string(1, '\0') + "99";
  if (tail == 4) line += "\xFF\x80";
  if (tail == 5) line += "-5";
  return line;
}

std::string lineEnd(std::mt19937* random) {
  const uint32_t kind = (*random)() % 8;
  if (kind < 4) return "\r\n";
  if (kind < 7) return "\n";
  return "\r";  // a lone CR: the line goes on
}

std::string scrambledLine(const std::string& line) {
  std::string out = line;
  unscrambleBytes(&out[0], out.size());
  return out;
}

std::string randomInput(std::mt19937* random, bool scrambled, size_t bytes) {
  std::string input = scrambled ? "Fernholt\r\n" : "[Add]\r\n";
  if ((*random)() % 3 == 0) input.insert(0, "\xEF\xBB\xBF");  // every later offset moves by 3
  while (input.size() < bytes) {
    const std::string line = randomLine(random);
    input += (scrambled ? scrambledLine(line) : line) + lineEnd(random);
  }
  if ((*random)() % 10 == 0) input.insert(input.size() - (*random)() % input.size(), "\x1A");
  if ((*random)() % 2) input.resize(input.size() - (*random)() % 3);  // no final line end
  return input;
}

TEST(AddListWords, MatchesTheByteByByteReferenceOnEdgyInputs) {
  std::mt19937 random(1234567u);
  for (int round = 0; round < 120; ++round) {
    const bool scrambled = round % 2 == 1;
    const size_t bytes = round % 10 == 0 ? 140000 : 50 + random() % 3000;
    const std::string input = randomInput(&random, scrambled, bytes);
    SCOPED_TRACE(round);
    ASSERT_EQ(readerValuesOf(input), referenceListValues(input));
  }
}

TEST(AddListWords, EveryShortNumberLineAroundABlockBoundary) {
  // Lines of every length from 1 to 18 bytes, placed so that each offset
  // near the 64 KiB block boundary starts or ends one of them.
  for (size_t pad = 0; pad < 40; ++pad) {
    for (int form = 0; form < 4; ++form) {
      const bool scrambled = form % 2 == 1;
      std::string input =
          std::string(form >= 2 ? "\xEF\xBB\xBF" : "") + (scrambled ? "x\n" : "[Add]\n");
      input += std::string(65536 - 20 + pad - input.size(), '\n');
      for (size_t digits = 1; digits <= 16; ++digits) {
        const std::string line = (digits % 2 ? "-" : "") + std::string(digits, '9');
        input += (scrambled ? scrambledLine(line) : line) + (digits % 3 ? "\r\n" : "\n");
      }
      SCOPED_TRACE(testing::Message() << "pad " << pad << ", form " << form);
      ASSERT_EQ(readerValuesOf(input), referenceListValues(input));
    }
  }
}

TEST(AddListWords, WordWideConversionMatchesTheByteLoop) {
  std::mt19937 random(7654321u);
  const char alphabet[] = "0123456789999-+ \t\r\n\0x";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    std::string padded = text + std::string(kDecimalReadAheadBytes, static_cast<char>(random()));
    int32_t expected = 0;
    int32_t got = 0;
    const bool converted = convertDecimal(text.data(), text.size(), &expected);
    ASSERT_EQ(convertDecimalInBuffer(padded.data(), text.size(), &got), converted) << text;
    if (converted) {
      ASSERT_EQ(got, expected) << text;
    }
  }
}

TEST(AddListWords, UnscrambleCopyMatchesTheByteLoop) {
  std::mt19937 random(24680u);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::string source = bytes + std::string(kUnscrambleSlackBytes, 'z');
    std::string out(bytes.size() + kUnscrambleSlackBytes, '\0');
    unscrambleCopyInBuffer(source.data(), bytes.size(), &out[0]);
    unscrambleBytes(&bytes[0], bytes.size());
    ASSERT_EQ(out.substr(0, bytes.size()), bytes);
  }
}

}  // namespace
