// Fuzzes the save-file reader and writer. Every input is read three ways: from
// a seekable memory stream, from a stream that cannot seek (the readers then
// cannot learn the size and read in chunks), and from a seekable stream that
// fails part-way. Each read is checked against the direct parse in
// save_reference.cc; an accepted save is written back and read again, and
// must not change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_streams.h"
#include "save_reference.h"
#include "savefile/save_file.h"
#include "savefile/save_lists.h"

namespace {

struct ReadResult {
  SaveReadResult outcome = SaveReadResult::kMalformed;
  SaveLists lists;
  SaveFault fault;
};

ReadResult readFrom(FILE* stream) {
  ReadResult result;
  result.outcome = readSaveFile(stream, 0, &result.fault);
  result.lists.hs = HsList;
  result.lists.id.assign(IdList.begin(), IdList.end());
  result.lists.cd.assign(CdList.begin(), CdList.end());
  result.lists.trailing = TrailingBytes;
  std::fclose(stream);
  return result;
}

bool sameLists(const SaveLists& a, const SaveLists& b) {
  return a.hs == b.hs && a.id == b.id && a.cd == b.cd && a.trailing == b.trailing;
}

bool sameFault(const SaveFault& a, const SaveFault& b) {
  return a.kind == b.kind && std::strcmp(a.section, b.section) == 0 && a.offset == b.offset &&
         a.needed == b.needed && a.available == b.available && a.foundTag[0] == b.foundTag[0] &&
         a.foundTag[1] == b.foundTag[1];
}

// The lists that a read must have right: all of them for an accepted input;
// before the first fault those read in full, and the faulting one empty.
// Sections after a fault are read from wherever the stream stands and are
// not the format's business.
void checkLists(const ReadResult& read, const ExpectedSave& expected, const char* what) {
  if (expected.faultSection < 0) {
    require(sameLists(read.lists, expected.lists), what);
    return;
  }
  require(read.lists.trailing.empty(), what);
  const bool hsRight =
      expected.faultSection == 0 ? read.lists.hs.empty() : read.lists.hs == expected.lists.hs;
  const bool idRight = expected.faultSection < 1    ? true
                       : expected.faultSection == 1 ? read.lists.id.empty()
                                                    : read.lists.id == expected.lists.id;
  const bool cdRight = expected.faultSection < 2 || read.lists.cd.empty();
  require(hsRight && idRight && cdRight, what);
}

// No list may hold more than the bytes it came from: a count is believed
// only as far as the input backs it.
void checkMemoryBound(const ReadResult& read, size_t size) {
  const uint64_t held = kHsFieldSize * uint64_t{read.lists.hs.size()} +
                        4 * uint64_t{read.lists.id.size()} + 4 * uint64_t{read.lists.cd.size()} +
                        uint64_t{read.lists.trailing.size()};
  require(held <= size, "lists hold more entries than the input has bytes");
  const SaveFault& fault = read.fault;
  if (fault.kind == SaveFaultKind::kEntriesCutShort) {
    require(fault.needed > fault.available, "entries fault with enough bytes");
  }
}

SaveReadResult expectedOutcome(const ExpectedSave& expected) {
  if (expected.empty) return SaveReadResult::kEmpty;
  return expected.wellFormed ? SaveReadResult::kWellFormed : SaveReadResult::kMalformed;
}

bool hsFieldsNormalised(const uint8_t* data, size_t hsCount) {
  for (size_t i = 0; i < hsCount; ++i) {
    const uint8_t* field = data + kSectionHeaderSize + i * kHsFieldSize;
    const void* nul = std::memchr(field, 0, kHsFieldSize);
    if (!nul) continue;
    for (const uint8_t* b = static_cast<const uint8_t*>(nul); b < field + kHsFieldSize; ++b) {
      if (*b != 0) return false;
    }
  }
  return true;
}

// Writes the lists now held and reads the result back.
void checkRewrite(const uint8_t* data, size_t size, const ReadResult& first) {
  char* written = nullptr;
  size_t writtenSize = 0;
  FILE* out = open_memstream(&written, &writtenSize);
  require(out != nullptr, "open_memstream failed");
  require(writeSaveFile(out), "writeSaveFile failed on a memory stream");
  const uint64_t promised = savedFileSize();
  std::fclose(out);
  require(writtenSize == promised, "savedFileSize differs from the bytes written");

  const ReadResult again =
      readFrom(openMemoryForReading(reinterpret_cast<const uint8_t*>(written), writtenSize));
  require(again.outcome == SaveReadResult::kWellFormed, "a rewritten save is not well-formed");
  require(sameLists(again.lists, first.lists), "a rewritten save reads back different lists");
  if (first.outcome == SaveReadResult::kWellFormed &&
      hsFieldsNormalised(data, first.lists.hs.size())) {
    require(writtenSize == size && std::memcmp(written, data, size) == 0,
            "rewriting a normalised save changed its bytes");
  }
  std::free(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ExpectedSave expected = parseSaveReference(data, size);

  const ReadResult plain = readFrom(openMemoryForReading(data, size));
  require(plain.outcome == expectedOutcome(expected), "seekable read: wrong outcome");
  checkLists(plain, expected, "seekable read: wrong lists");
  checkMemoryBound(plain, size);
  if (plain.outcome == SaveReadResult::kMalformed) {
    require(sameFault(plain.fault, expected.fault), "seekable read: wrong fault");
  } else {
    require(plain.fault.kind == SaveFaultKind::kNone, "accepted read with a fault");
  }

  // Reads are capped at an odd size so that entries straddle them.
  ByteSource pipe;
  pipe.bytes = data;
  pipe.size = size;
  pipe.maxRead = 4099;
  const ReadResult unsized = readFrom(openByteSource(&pipe, false));
  require(unsized.outcome == expectedOutcome(expected), "unseekable read: wrong outcome");
  checkLists(unsized, expected, "unseekable read: wrong lists");
  checkMemoryBound(unsized, size);
  if (unsized.outcome == SaveReadResult::kMalformed) {
    require(sameFault(unsized.fault, expected.fault), "unseekable read: wrong fault");
  }

  // A read error before the reader could decide must be reported as one, so
  // that the caller calls the save unreadable rather than malformed.
  if (size > 0) {
    ByteSource failing;
    failing.bytes = data;
    failing.size = size;
    failing.failAt = offsetFromBytes(data, size);
    const ReadResult broken = readFrom(openByteSource(&failing, true));
    require(broken.outcome == SaveReadResult::kMalformed, "failing read was accepted");
    checkMemoryBound(broken, size);
    const SaveFaultKind kind =
        failing.failAt < expected.faultSeenAt ? SaveFaultKind::kReadError : expected.fault.kind;
    require(broken.fault.kind == kind, "failing read: wrong fault kind");
  }

  if (plain.outcome != SaveReadResult::kMalformed) {
    // The failing read left its own lists; put back those of the plain read,
    // as a real load would leave them for the writer.
    HsList = plain.lists.hs;
    IdList.assign(plain.lists.id.begin(), plain.lists.id.end());
    CdList.assign(plain.lists.cd.begin(), plain.lists.cd.end());
    TrailingBytes = plain.lists.trailing;
    checkRewrite(data, size, plain);
  }
  clearSaveLists();
  return 0;
}
