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

namespace {

size_t readBytes(SaveReader* reader, void* into, size_t size) {
  const size_t got = size ? std::fread(into, 1, size, reader->stream) : 0;
  reader->offset += got;
  return got;
}

const uint8_t kHsTag[2] = {'H', 'S'};
const uint8_t kIdTag[2] = {'I', 'D'};
const uint8_t kCdTag[2] = {'C', 'D'};

// Entries of a stream whose size cannot be learnt are read this many bytes at
// a time, so that a huge count costs no more memory than the data present.
constexpr size_t kUnsizedChunkBytes = size_t{1} << 20;

// Whether a section of this many bytes can be held at all: on a 32-bit
// build a huge count must be refused before size_t wraps.
bool fitsInMemory(uint64_t bytes) { return bytes <= std::numeric_limits<size_t>::max() / 2; }

bool isShortRead(SaveFaultKind kind) {
  return kind == SaveFaultKind::kTagCutShort || kind == SaveFaultKind::kCountCutShort ||
         kind == SaveFaultKind::kEntriesCutShort;
}

// Keeps the first fault only; a short read on a stream in error is a read
// error.
void recordFault(SaveReader* reader, SaveFaultKind kind, const char* section, uint64_t offset,
                 uint64_t needed, uint64_t available = 0, const uint8_t* foundTag = nullptr) {
  if (reader->fault.kind != SaveFaultKind::kNone) return;
  SaveFault fault;
  fault.kind = isShortRead(kind) && std::ferror(reader->stream) ? SaveFaultKind::kReadError : kind;
  fault.section = section;
  fault.offset = offset;
  fault.needed = needed;
  fault.available = available;
  if (foundTag) {
    fault.foundTag[0] = foundTag[0];
    fault.foundTag[1] = foundTag[1];
  }
  reader->fault = fault;
}

// Reads the tag and count of a section. Returns false, with the fault
// recorded, when the section cannot go on.
bool readSectionHeader(SaveReader* reader, const uint8_t tag[2], const char* section,
                       uint32_t* count) {
  const uint64_t start = reader->offset;
  uint8_t found[2] = {0, 0};
  const size_t tagBytes = readBytes(reader, found, 2);
  if (tagBytes < 2) {
    recordFault(reader, SaveFaultKind::kTagCutShort, section, start, 2, tagBytes);
    return false;
  }
  if (found[0] != tag[0] || found[1] != tag[1]) {
    recordFault(reader, SaveFaultKind::kTagMismatch, section, start, 2, 2, found);
    return false;
  }
  uint8_t raw[4] = {0, 0, 0, 0};
  const size_t countBytes = readBytes(reader, raw, 4);
  if (countBytes < 4) {
    recordFault(reader, SaveFaultKind::kCountCutShort, section, start + 2, 4, countBytes);
    return false;
  }
  *count =
      uint32_t{raw[0]} | uint32_t{raw[1]} << 8 | uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24;
  return true;
}

// Reads a section's entries, `count` elements of the list's type, straight
// into the list's storage; on any fault the list is left empty.
// A section of at most one chunk is read without asking the stream's size:
// asking costs two system calls, more than such a read itself, and a false
// count then holds at most one chunk until the short read is seen. A longer
// one whose size the stream backs has its room (with the headroom) reserved
// and is read in one go; where its size cannot be learnt, the list grows a
// chunk at a time, only as far as the data goes.
template <typename List>
void readEntries(SaveReader* reader, const char* section, uint64_t count, List* list,
                 size_t headroom) {
  constexpr size_t kElementSize = sizeof(typename List::value_type);
  constexpr size_t kChunkElements = kUnsizedChunkBytes / kElementSize;
  FILE* stream = reader->stream;
  const uint64_t start = reader->offset;
  const uint64_t needed = count * kElementSize;
  uint64_t left = 0;
  const bool small = needed <= kUnsizedChunkBytes;
  const bool sized = !small && streamBytesLeft(stream, &left);
  if (sized && needed > left) {
    recordFault(reader, SaveFaultKind::kEntriesCutShort, section, start, needed, left);
    return;
  }
  // Only after the size check: a count the file cannot hold is a section cut
  // short on every build, not one too large for a 32-bit process.
  if (!fitsInMemory(needed)) {
    recordFault(reader, SaveFaultKind::kTooLarge, section, start, needed);
    return;
  }
  const size_t elements = static_cast<size_t>(count);
  if (small || sized) {
    try {
      list->reserve(elements + headroom);
    } catch (const std::bad_alloc&) {
      // Without the room the append allocates again, or fails there.
    } catch (const std::length_error&) {
    }
    list->reserve(elements);  // a no-op unless the room above could not be had
  }
  const size_t step = sized ? elements : kChunkElements;
  uint64_t got = 0;
  while (list->size() < elements) {
    const size_t have = list->size();
    const size_t chunk = std::min<size_t>(elements - have, step);
    list->resize(have + chunk);
    const size_t bytes = readBytes(reader, list->data() + have, chunk * kElementSize);
    got += bytes;
    if (bytes < chunk * kElementSize) break;
  }
  if (got < needed) {
    list->clear();
    recordFault(reader, SaveFaultKind::kEntriesCutShort, section, start, needed, got);
  }
}

// ID and CD entries are 32-bit words in file order, which is host order on
// the little-endian hosts this builds for.
template <typename Word>
void readWordSection(SaveReader* reader, const uint8_t tag[2], const char* section,
                     WordList<Word>* list, size_t headroom) {
  static_assert(sizeof(Word) == kWordEntrySize, "ID and CD entries are 4 bytes");
  list->clear();
  uint32_t count = 0;
  if (!readSectionHeader(reader, tag, section, &count)) return;
  readEntries(reader, section, count, list, headroom);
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
void writeWordSection(FILE* stream, const uint8_t tag[2], const WordList<Word>& list) {
  const uint32_t count = static_cast<uint32_t>(list.size());
  writeSectionHeader(stream, tag, count);
  if (count != 0) std::fwrite(list.data(), 4, count, stream);
}

}  // namespace

void readHsSection(SaveReader* reader) {
  HsList.clear();
  uint32_t count = 0;
  if (!readSectionHeader(reader, kHsTag, "HS", &count)) return;
  std::vector<uint8_t> fields;
  readEntries(reader, "HS", uint64_t{count} * kHsFieldSize, &fields, 0);
  if (fields.empty()) return;
  HsList.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* field = reinterpret_cast<const char*>(fields.data() + size_t{i} * kHsFieldSize);
    const void* nul = std::memchr(field, 0, kHsFieldSize);
    const size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : kHsFieldSize;
    HsList[i].assign(field, length);
  }
}

void readIdSection(SaveReader* reader) {
  readWordSection(reader, kIdTag, "ID", &IdList, reader->idHeadroom);
}

void readCdSection(SaveReader* reader) { readWordSection(reader, kCdTag, "CD", &CdList, 0); }

void readTrailingBytes(SaveReader* reader) {
  FILE* stream = reader->stream;
  TrailingBytes.clear();
  uint64_t left = 0;
  if (streamBytesLeft(stream, &left)) {
    // On a 32-bit build the cast below would silently drop all above 4 GiB,
    // and a rewrite would then cut the file short.
    if (!fitsInMemory(left)) {
      recordFault(reader, SaveFaultKind::kTooLarge, "", reader->offset, left);
      return;
    }
    TrailingBytes.resize(static_cast<size_t>(left));
    const size_t got = readBytes(reader, TrailingBytes.data(), TrailingBytes.size());
    TrailingBytes.resize(got);
  } else {
    for (;;) {
      const size_t have = TrailingBytes.size();
      TrailingBytes.resize(have + kUnsizedChunkBytes);
      const size_t got = readBytes(reader, TrailingBytes.data() + have, kUnsizedChunkBytes);
      TrailingBytes.resize(have + got);
      if (got < kUnsizedChunkBytes) break;
    }
  }
  if (std::ferror(stream)) recordFault(reader, SaveFaultKind::kReadError, "", reader->offset, 0);
}

namespace {

// Reads and drops up to `bytes` bytes; returns how many there were.
uint64_t passOverBytes(SaveReader* reader, uint64_t bytes, std::vector<uint8_t>* block) {
  uint64_t got = 0;
  while (got < bytes) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(bytes - got, block->size()));
    const size_t read = readBytes(reader, block->data(), chunk);
    got += read;
    if (read < chunk) break;
  }
  return got;
}

// As readEntries judges a section, in the same order: the bytes first, then
// whether this process could hold them.
void passOverSection(SaveReader* reader, const uint8_t tag[2], const char* section,
                     uint64_t entrySize, std::vector<uint8_t>* block) {
  uint32_t count = 0;
  if (!readSectionHeader(reader, tag, section, &count)) return;
  const uint64_t start = reader->offset;
  const uint64_t needed = count * entrySize;
  const uint64_t got = passOverBytes(reader, needed, block);
  if (got < needed) {
    recordFault(reader, SaveFaultKind::kEntriesCutShort, section, start, needed, got);
  } else if (!fitsInMemory(needed)) {
    recordFault(reader, SaveFaultKind::kTooLarge, section, start, needed);
  }
}

}  // namespace

void passOverSaveFile(SaveReader* reader) {
  std::vector<uint8_t> block(size_t{1} << 16);
  passOverSection(reader, kHsTag, "HS", kHsFieldSize, &block);
  if (reader->fault.kind == SaveFaultKind::kNone) {
    passOverSection(reader, kIdTag, "ID", kWordEntrySize, &block);
  }
  if (reader->fault.kind == SaveFaultKind::kNone) {
    passOverSection(reader, kCdTag, "CD", kWordEntrySize, &block);
  }
  if (reader->fault.kind != SaveFaultKind::kNone) return;
  const uint64_t start = reader->offset;
  const uint64_t trailing = passOverBytes(reader, std::numeric_limits<uint64_t>::max(), &block);
  if (!fitsInMemory(trailing)) {
    recordFault(reader, SaveFaultKind::kTooLarge, "", start, trailing);
  } else if (std::ferror(reader->stream)) {
    recordFault(reader, SaveFaultKind::kReadError, "", reader->offset, 0);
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

void writeIdSection(FILE* stream) { writeWordSection(stream, kIdTag, IdList); }

void writeCdSection(FILE* stream) { writeWordSection(stream, kCdTag, CdList); }

void writeTrailingBytes(FILE* stream) {
  if (!TrailingBytes.empty()) std::fwrite(TrailingBytes.data(), 1, TrailingBytes.size(), stream);
}

void clearSaveLists() {
  HsList.clear();
  IdList.clear();
  CdList.clear();
  TrailingBytes.clear();
}

SaveLayout saveLayout() {
  SaveLayout layout;
  layout.id = layout.hs + kSectionHeaderSize + kHsFieldSize * uint64_t{HsList.size()};
  layout.cd = layout.id + kSectionHeaderSize + kWordEntrySize * uint64_t{IdList.size()};
  layout.trailing = layout.cd + kSectionHeaderSize + kWordEntrySize * uint64_t{CdList.size()};
  layout.end = layout.trailing + uint64_t{TrailingBytes.size()};
  return layout;
}
