/*
 * Pins down how the piece reader turns raw bytes into pieces, byte for byte. Each test passes an
 * input string through piecesOf, which drains a fresh stream over it, and compares the pieces with
 * those expected. Tables of small inputs settle line ends, 0x1A and the 255-byte cut, one test
 * puts a CR at the end of a raw block, and the last compares a long generated input with
 * referencePieces.
 */
#include "addlist/add_text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/add_list_reference.h"
#include "testing/test_files.h"

namespace {

using Pieces = std::vector<std::string>;

Pieces piecesOf(const std::string& input) {
  FilePtr file = streamWithBytes(bytesOf(input));
  AddTextStream stream;
  openAddTextStream(&stream, file.get());
  // Each piece is copied into a string, because its bytes stay valid only until the next call of
  // nextAddPiece.
  Pieces pieces;
  const char* piece = nullptr;
  size_t length = 0;
  while (nextAddPiece(&stream, &piece, &length)) pieces.emplace_back(piece, length);
  return pieces;
}

struct PieceCase {
  const char* label;
  std::string input;
  Pieces pieces;
};

TEST(AddTextStream, TranslatesLineEndsAndStopsAtEndOfFileByte) {
  // Literals are split after \x1A where a digit follows, since a hex escape would take in that
  // digit too.
  const PieceCase cases[] = {
      {"empty input", "", {}},
      {"no final LF", "1\n2", {"1\n", "2"}},
      {"empty lines", "\n\n", {"\n", "\n"}},
      {"CR LF is read as LF", "1\r\n2\r\n", {"1\n", "2\n"}},
      {"a lone CR stays", "1\r2\n", {"1\r2\n"}},
      {"CR at the end stays", "1\r", {"1\r"}},
      {"only the CR before the LF goes", "\r\r\n", {"\r\n"}},
      {"0x1A inside a line", std::string("12\x1A") + "34\n56\n", {"12"}},
      {"0x1A first", std::string("\x1A") + "12\n", {}},
      {"0x1A right after a CR", std::string("12\r\x1A") + "\n", {"12\r"}},
      {"0x1A after CR LF", std::string("12\r\n\x1A") + "3", {"12\n"}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(piecesOf(c.input), c.pieces);
  }
}

TEST(AddTextStream, CutsLongLinesIntoPiecesOf255BytesLineFeedIncluded) {
  const std::string d254(254, '1'), d255(255, '2'), d300(300, '3');
  // 255 digits put the LF at raw length 256, one over a piece, so it comes out alone. 254 digits
  // with CR LF are also 256 raw bytes, but the LF overwrites the CR and the piece is 255 long.
  const PieceCase cases[] = {
      {"254 bytes and LF fit one piece", d254 + "\n", {d254 + "\n"}},
      {"255 bytes leave the LF alone", d255 + "\n", {d255, "\n"}},
      {"300 bytes", d300 + "\n", {d300.substr(0, 255), d300.substr(255) + "\n"}},
      // The CR is dropped before the line is cut, so the LF still fits.
      {"254 bytes and CR LF fit one piece", d254 + "\r\n", {d254 + "\n"}},
      {"a lone CR counts", d254 + "\r\n" + "\r" + d254 + "\n", {d254 + "\n", "\r" + d254, "\n"}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(piecesOf(c.input), c.pieces);
  }
}

TEST(AddTextStream, CarriageReturnEndingA64KiBBlockWaitsForTheNextByte) {
  // "777\r" puts its CR in the last byte of the first 64 KiB block.
  std::string filler;
  while (filler.size() < 65532) filler += "9\n";
  const std::string head = filler + "777\r";
  ASSERT_EQ(head.size(), size_t{64} * 1024);
  const PieceCase cases[] = {
      {"LF follows in the next block", head + "\n5\n", {"777\n", "5\n"}},
      {"other byte follows", head + "5\n", {"777\r5\n"}},
      {"0x1A follows", head + "\x1A" + "5\n", {"777\r"}},
      {"the file ends", head, {"777\r"}},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Pieces pieces = piecesOf(c.input);
    // The filler is 65532 / 2 = 32766 pieces of "9\n", so the case's own pieces start at index
    // 32766.
    ASSERT_EQ(pieces.size(), 32766 + c.pieces.size());
    EXPECT_EQ(pieces.front(), "9\n");
    EXPECT_EQ(pieces[32765], "9\n");
    EXPECT_EQ(Pieces(pieces.begin() + 32766, pieces.end()), c.pieces);
  }
}

TEST(AddTextStream, LongMixedInputMatchesATextModeReadOfTheWholeFile) {
  // Several blocks of lines of every length up to 600 with LF, CR LF and
  // lone CRs, so that block ends fall on all sorts of bytes.
  std::string input;
  // A fixed seed gives the same input on every run, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&state](uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  while (input.size() < 300000) {
    const uint32_t length = next(600);
    for (uint32_t i = 0; i < length; ++i) input += next(8) == 0 ? '\r' : char('0' + next(10));
    input += next(2) ? "\r\n" : "\n";
  }
  const Pieces expected = referencePieces(input);
  // Guards against a comparison of two nearly empty lists.
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(piecesOf(input), expected);
}

}  // namespace
