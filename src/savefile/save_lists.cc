#include "savefile/save_lists.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "savefile/stream_size.h"

std::vector<std::string> HsList;
WordList<int32_t> IdList;
WordList<uint32_t> CdList;
std::vector<uint8_t> TrailingBytes;
size_t IdListHeadroom = 0;
SaveFault LastSaveFault;

namespace {

// Bytes the readers have taken from the stream since resetSaveFault(): the
// offsets of faults, counted here because not every stream can tell.
uint64_t BytesConsumed = 0;

size_t readBytes(FILE* stream, void* into, size_t size) {
  const size_t got = size ? std::fread(into, 1, size, stream) : 0;
  BytesConsumed += got;
  return got;
}

const uint8_t kHsTag[2] = {'H', 'S'};
const uint8_t kIdTag[2] = {'I', 'D'};
const uint8_t kCdTag[2] = {'C', 'D'};

// Entries of a stream whose size cannot be learnt are read this many bytes at
// a time, so that a huge count costs no more memory than the data present.
constexpr size_t kUnsizedChunkBytes = size_t{1} << 20;

// The same chunk in the 32-bit words of an ID or CD section.
constexpr size_t kUnsizedChunkWords = kUnsizedChunkBytes / 4;

bool hostIsLittleEndian() {
  const uint16_t probe = 1;
  uint8_t first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Swaps 32-bit words between file order and host order; a no-op on the
// little-endian hosts we ship for.
void swapWordsIfBigEndian(void* words, size_t count) {
  if (hostIsLittleEndian()) return;
  auto* bytes = static_cast<uint8_t*>(words);
  for (size_t i = 0; i < count; ++i) {
    std::reverse(bytes + 4 * i, bytes + 4 * i + 4);
  }
}

// Whether a section of this many bytes can be held at all: on a 32-bit
// build a huge count must be refused before size_t wraps.
bool fitsInMemory(uint64_t bytes) { return bytes <= std::numeric_limits<size_t>::max() / 2; }

void recordTooLarge(const char* section, uint64_t offset, uint64_t needed) {
  SaveFault fault;
  fault.kind = SaveFaultKind::kTooLarge;
  fault.section = section;
  fault.offset = offset;
  fault.needed = needed;
  if (LastSaveFault.kind == SaveFaultKind::kNone) LastSaveFault = fault;
}

void recordFault(const SaveFault& fault) {
  if (LastSaveFault.kind == SaveFaultKind::kNone) LastSaveFault = fault;
}

void recordShortRead(FILE* stream, SaveFaultKind kind, const char* section, uint64_t offset,
                     uint64_t needed, uint64_t available) {
  SaveFault fault;
  fault.kind = std::ferror(stream) ? SaveFaultKind::kReadError : kind;
  fault.section = section;
  fault.offset = offset;
  fault.needed = needed;
  fault.available = available;
  recordFault(fault);
}

// Reads the tag and count of a section. Returns false, with the fault
// recorded, when the section cannot go on.
bool readSectionHeader(FILE* stream, const uint8_t tag[2], const char* section, uint32_t* count) {
  const uint64_t start = BytesConsumed;
  uint8_t found[2] = {0, 0};
  const size_t tagBytes = readBytes(stream, found, 2);
  if (tagBytes < 2) {
    recordShortRead(stream, SaveFaultKind::kTagCutShort, section, start, 2, tagBytes);
    return false;
  }
  if (found[0] != tag[0] || found[1] != tag[1]) {
    SaveFault fault;
    fault.kind = SaveFaultKind::kTagMismatch;
    fault.section = section;
    fault.offset = start;
    fault.needed = 2;
    fault.available = 2;
    fault.foundTag[0] = found[0];
    fault.foundTag[1] = found[1];
    recordFault(fault);
    return false;
  }
  uint8_t raw[4] = {0, 0, 0, 0};
  const size_t countBytes = readBytes(stream, raw, 4);
  if (countBytes < 4) {
    recordShortRead(stream, SaveFaultKind::kCountCutShort, section, start + 2, 4, countBytes);
    return false;
  }
  *count =
      uint32_t{raw[0]} | uint32_t{raw[1]} << 8 | uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24;
  return true;
}

// Whether the bytes left in the stream are known, in *left, before a section
// of `needed` bytes is read. A section of at most one chunk is read without
// asking: asking costs two system calls, more than such a read itself, and a
// false count then holds at most one chunk until the short read is seen.
bool sizedBeforeReading(FILE* stream, uint64_t needed, uint64_t* left) {
  return needed > kUnsizedChunkBytes && streamBytesLeft(stream, left);
}

// Reads count entries of entrySize bytes into a byte vector, never allocating
// more than one chunk beyond what the stream can deliver. Returns false, with
// the fault recorded, if the stream ends first.
bool readEntryBytes(FILE* stream, const char* section, uint32_t count, size_t entrySize,
                    std::vector<uint8_t>* out) {
  const uint64_t start = BytesConsumed;
  const uint64_t needed = uint64_t{count} * entrySize;
  // A count the file cannot hold is a section cut short on every build; only
  // one the file does hold can be too large for a 32-bit process.
  uint64_t left = 0;
  const bool sized = sizedBeforeReading(stream, needed, &left);
  if (sized && needed > left) {
    recordShortRead(stream, SaveFaultKind::kEntriesCutShort, section, start, needed, left);
    return false;
  }
  if (!fitsInMemory(needed)) {
    recordTooLarge(section, start, needed);
    return false;
  }
  if (sized) {
    out->resize(static_cast<size_t>(needed));
    const size_t got = readBytes(stream, out->data(), out->size());
    if (got < needed) {
      out->resize(got);
      recordShortRead(stream, SaveFaultKind::kEntriesCutShort, section, start, needed, got);
      return false;
    }
    return true;
  }
  out->clear();
  while (out->size() < needed) {
    const size_t have = out->size();
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(needed - have, kUnsizedChunkBytes));
    out->resize(have + chunk);
    const size_t got = readBytes(stream, out->data() + have, chunk);
    if (got < chunk) {
      out->resize(have + got);
      recordShortRead(stream, SaveFaultKind::kEntriesCutShort, section, start, needed, out->size());
      return false;
    }
  }
  return true;
}

// ID and CD entries are 32-bit words read straight into the list's storage.
// A section the stream's size has backed, or one of at most one chunk, has its
// room (with the headroom) reserved at once; where a longer one's size cannot
// be learnt, the list grows only as far as the data goes.
template <typename Word>
void readWordSection(FILE* stream, const uint8_t tag[2], const char* section, WordList<Word>* list,
                     size_t headroom) {
  static_assert(sizeof(Word) == 4, "ID and CD entries are 4 bytes");
  list->clear();
  uint32_t count = 0;
  if (!readSectionHeader(stream, tag, section, &count)) return;
  const uint64_t start = BytesConsumed;
  const uint64_t needed = uint64_t{count} * 4;
  uint64_t left = 0;
  const bool small = needed <= kUnsizedChunkBytes;
  const bool sized = sizedBeforeReading(stream, needed, &left);
  if (sized && needed > left) {
    recordShortRead(stream, SaveFaultKind::kEntriesCutShort, section, start, needed, left);
    return;
  }
  if (!fitsInMemory(needed)) {  // after the size check, as for the HS names
    recordTooLarge(section, start, needed);
    return;
  }
  if (small || sized) {
    try {
      list->reserve(count + headroom);
    } catch (const std::bad_alloc&) {
      // Without the room the append allocates again, or fails there.
    } catch (const std::length_error&) {
    }
    list->reserve(count);  // a no-op unless the room above could not be had
  }
  // A count the stream's size has backed is read in one go.
  const size_t step = sized ? count : kUnsizedChunkWords;
  uint64_t got = 0;
  while (list->size() < count) {
    const size_t have = list->size();
    const size_t chunk = std::min<size_t>(count - have, step);
    list->resize(have + chunk);
    const size_t bytes = readBytes(stream, list->data() + have, chunk * 4);
    got += bytes;
    if (bytes < chunk * 4) break;
  }
  if (got < needed) {
    list->clear();
    recordShortRead(stream, SaveFaultKind::kEntriesCutShort, section, start, needed, got);
    return;
  }
  swapWordsIfBigEndian(list->data(), list->size());
}

void writeSectionHeader(FILE* stream, const uint8_t tag[2], uint32_t count) {
  const uint8_t header[kSectionHeaderSize] = {
      tag[0],
      tag[1],
      static_cast<uint8_t>(count),
      static_cast<uint8_t>(count >> 8),
      static_cast<uint8_t>(count >> 16),
      static_cast<uint8_t>(count >> 24),
  };
  std::fwrite(header, 1, sizeof header, stream);
}

template <typename Word>
void writeWordSection(FILE* stream, const uint8_t tag[2], WordList<Word>* list) {
  const uint32_t count = static_cast<uint32_t>(list->size());
  writeSectionHeader(stream, tag, count);
  if (count == 0) return;
  swapWordsIfBigEndian(list->data(), count);
  std::fwrite(list->data(), 4, count, stream);
  swapWordsIfBigEndian(list->data(), count);
}

}  // namespace

void resetSaveFault() {
  LastSaveFault = SaveFault();
  BytesConsumed = 0;
}

void readHsSection(FILE* stream) {
  HsList.clear();
  uint32_t count = 0;
  if (!readSectionHeader(stream, kHsTag, "HS", &count)) return;
  std::vector<uint8_t> fields;
  if (!readEntryBytes(stream, "HS", count, kHsFieldSize, &fields)) return;
  HsList.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* field = reinterpret_cast<const char*>(fields.data() + size_t{i} * kHsFieldSize);
    const void* nul = std::memchr(field, 0, kHsFieldSize);
    const size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : kHsFieldSize;
    HsList[i].assign(field, length);
  }
}

void readIdSection(FILE* stream) { readWordSection(stream, kIdTag, "ID", &IdList, IdListHeadroom); }

void readCdSection(FILE* stream) { readWordSection(stream, kCdTag, "CD", &CdList, 0); }

void readTrailingBytes(FILE* stream) {
  TrailingBytes.clear();
  uint64_t left = 0;
  if (streamBytesLeft(stream, &left)) {
    // On a 32-bit build the cast below would silently drop all above 4 GiB,
    // and a rewrite would then cut the file short.
    if (!fitsInMemory(left)) {
      recordTooLarge("", BytesConsumed, left);
      return;
    }
    TrailingBytes.resize(static_cast<size_t>(left));
    const size_t got = readBytes(stream, TrailingBytes.data(), TrailingBytes.size());
    TrailingBytes.resize(got);
  } else {
    for (;;) {
      const size_t have = TrailingBytes.size();
      TrailingBytes.resize(have + kUnsizedChunkBytes);
      const size_t got = readBytes(stream, TrailingBytes.data() + have, kUnsizedChunkBytes);
      TrailingBytes.resize(have + got);
      if (got < kUnsizedChunkBytes) break;
    }
  }
  if (std::ferror(stream)) {
    SaveFault fault;
    fault.kind = SaveFaultKind::kReadError;
    fault.offset = BytesConsumed;
    recordFault(fault);
  }
}

void writeHsSection(FILE* stream) {
  const uint32_t count = static_cast<uint32_t>(HsList.size());
  writeSectionHeader(stream, kHsTag, count);
  if (count == 0) return;
  // Zero-filled fields: bytes after a name's NUL are always written as zeros,
  // and a name never spills past its 8-byte field.
  std::vector<uint8_t> fields(size_t{count} * kHsFieldSize, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string& name = HsList[i];
    std::memcpy(fields.data() + size_t{i} * kHsFieldSize, name.data(),
                std::min(name.size(), kHsFieldSize));
  }
  std::fwrite(fields.data(), 1, fields.size(), stream);
}

void writeIdSection(FILE* stream) { writeWordSection(stream, kIdTag, &IdList); }

void writeCdSection(FILE* stream) { writeWordSection(stream, kCdTag, &CdList); }

void writeTrailingBytes(FILE* stream) {
  if (!TrailingBytes.empty()) std::fwrite(TrailingBytes.data(), 1, TrailingBytes.size(), stream);
}

void clearSaveLists() {
  HsList.clear();
  IdList.clear();
  CdList.clear();
  TrailingBytes.clear();
}

uint64_t savedFileSize() {
  return 3 * kSectionHeaderSize + kHsFieldSize * uint64_t{HsList.size()} +
         4 * uint64_t{IdList.size()} + 4 * uint64_t{CdList.size()} + uint64_t{TrailingBytes.size()};
}
