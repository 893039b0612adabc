// Fuzzes the Add list reader: its pieces, its values and the unscrambling of
// every piece are compared with the direct reading in src/testing/add_list_reference.cc,
// from a memory stream, from a stream that fails part-way and from streams
// that end before or after the size they announce.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/add_text_stream.h"
#include "addlist/unscramble.h"
#include "fuzz_streams.h"
#include "testing/add_list_reference.h"

namespace {

// Every piece the text stream hands out, and whether it saw a read error.
std::vector<std::string> streamPieces(FILE* file, bool* readError) {
  AddTextStream stream;
  openAddTextStream(&stream, file);
  std::vector<std::string> pieces;
  const char* piece = nullptr;
  size_t length = 0;
  while (nextAddPiece(&stream, &piece, &length)) {
    require(length > 0 && length <= kAddPieceBytes, "a piece of impossible length");
    pieces.emplace_back(piece, length);
  }
  *readError = stream.readError;
  std::fclose(file);
  return pieces;
}

void checkUnscramble(const std::vector<std::string>& pieces) {
  char line[kAddLineBufferBytes];
  for (const std::string& piece : pieces) {
    std::memcpy(line, piece.data(), piece.size());
    line[piece.size()] = '\0';
    const std::string original = asLine(piece);
    unscrambleLine(line);
    require(std::strlen(line) == original.size(), "unscrambling moved a NUL");
    require(line == referenceUnscramble(original), "unscrambleLine differs from the key");
    unscrambleLine(line);
    require(line == original, "unscrambling twice is not the identity");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> expectedPieces = referencePieces(data, size);
  std::vector<int32_t> expectedValues;
  const bool expectRead = referenceListValues(data, size, &expectedValues);

  bool readError = false;
  const std::vector<std::string> pieces =
      streamPieces(openMemoryForReading(data, size), &readError);
  require(pieces == expectedPieces, "text stream pieces differ from the reference");
  require(!readError, "read error on a memory stream");
  checkUnscramble(pieces);

  AddList.clear();
  FILE* file = openMemoryForReading(data, size);
  const bool read = readAddListStream(file, streamSizeAtOpen(file)) == AddListLoadResult::kLoaded;
  std::fclose(file);
  require(read == expectRead, "UTF-16 told differently from the reference");
  require(AddList.size() + 1 <= pieces.size() || AddList.empty(),
          "more values than lines after the first");
  require(std::equal(AddList.begin(), AddList.end(), expectedValues.begin(), expectedValues.end()),
          "Add list differs from the reference");

  // A read error ends the text where it struck: what came before still counts,
  // and the error is noted unless a 0x1A had ended the text already.
  if (size > 0) {
    ByteSource failing;
    failing.bytes = data;
    failing.size = size;
    failing.failAt = offsetFromBytes(data, size);
    failing.maxRead = 4099;
    const std::vector<std::string> cut = streamPieces(openByteSource(&failing, false), &readError);
    require(cut == referencePieces(data, failing.failAt),
            "pieces before a read error differ from the reference");
    if (!std::memchr(data, 0x1A, failing.failAt)) require(readError, "a read error went unseen");

    // Served to failAt while the whole size is announced, and served whole
    // while failAt is: the list is read only where a 0x1A ends it within
    // both, and nothing of it is kept otherwise.
    const bool stopsInTime = std::memchr(data, 0x1A, failing.failAt) != nullptr;
    for (const bool cut : {true, false}) {
      ByteSource served;
      served.bytes = data;
      served.size = cut ? failing.failAt : size;
      served.announced = cut ? size : failing.failAt;
      std::vector<int32_t> values;
      const bool expectText = referenceListValues(data, served.size, &values);
      AddList.clear();
      FILE* stream = openByteSource(&served, true);
      const AddListLoadResult result = readAddListStream(stream, streamSizeAtOpen(stream));
      std::fclose(stream);
      const AddListLoadResult expected = !expectText   ? AddListLoadResult::kUtf16
                                         : stopsInTime ? AddListLoadResult::kLoaded
                                                       : AddListLoadResult::kReadError;
      require(result == expected, "a list that misstates its size read differently");
      if (result != AddListLoadResult::kLoaded) values.clear();
      require(std::equal(AddList.begin(), AddList.end(), values.begin(), values.end()),
              "values kept from a list that misstates its size");
    }
  }
  AddList.clear();
  return 0;
}
