/*
 * Parses a save straight from memory, walking the HS, ID and CD sections in that order with a
 * single position. Each section is a two-byte tag, a 32-bit count and that many entries; what
 * follows the last one is kept as trailing bytes. The first fault ends the parse, leaving the
 * lists of earlier sections filled and the faulting section's list empty.
 */
#include "save_reference.h"

namespace {

const char* const kSectionNames[3] = {"HS", "ID", "CD"};
const size_t kEntrySizes[3] = {kHsFieldSize, 4, 4};

// The readers ask a stream for its size only before a section of more than
// 1 MiB; a shorter one they simply read, and see that it is cut short when
// the stream ends.
constexpr uint64_t kSizedSectionBytes = uint64_t{1} << 20;

uint32_t littleEndian32(const uint8_t* bytes) {
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot
  // overflow a signed int.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void appendEntries(int section, const uint8_t* entries, uint64_t count, SaveLists* lists) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries + i * kEntrySizes[section];
    if (section == 0) {
      // The text ends at the first NUL or, without one, at the full field width; bytes after the
      // NUL are dropped.
      size_t length = 0;
      while (length < kHsFieldSize && entry[length] != 0) ++length;
      lists->hs.emplace_back(reinterpret_cast<const char*>(entry), length);
    } else if (section == 1) {
      lists->id.push_back(static_cast<int32_t>(littleEndian32(entry)));
    } else {
      lists->cd.push_back(littleEndian32(entry));
    }
  }
}

}  // namespace

ExpectedSave parseSaveReference(const uint8_t* data, size_t size) {
  ExpectedSave expected;
  if (size == 0) {
    expected.empty = true;
    return expected;
  }
  uint64_t position = 0;
  for (int section = 0; section < 3; ++section) {
    SaveFault& fault = expected.fault;
    fault.section = kSectionNames[section];
    // Cannot wrap: position only advances past bytes already found to be there.
    const uint64_t left = size - position;
    if (left < 2) {
      fault.kind = SaveFaultKind::kTagCutShort;
      fault.offset = position;
      fault.needed = 2;
      fault.available = left;
      expected.faultSeenAt = size;
    } else if (data[position] != kSectionNames[section][0] ||
               data[position + 1] != kSectionNames[section][1]) {
      fault.kind = SaveFaultKind::kTagMismatch;
      fault.offset = position;
      fault.needed = 2;
      fault.available = 2;
      fault.foundTag[0] = data[position];
      fault.foundTag[1] = data[position + 1];
      expected.faultSeenAt = position + 2;
    } else if (left < kSectionHeaderSize) {
      fault.kind = SaveFaultKind::kCountCutShort;
      fault.offset = position + 2;
      fault.needed = 4;
      fault.available = left - 2;
      expected.faultSeenAt = size;
    } else {
      const uint64_t count = littleEndian32(data + position + 2);
      // Multiplied in 64 bits: a count of 0xFFFFFFFF four-byte entries needs 17179869180 bytes,
      // which 32 bits would truncate to a small number.
      const uint64_t needed = count * kEntrySizes[section];
      position += kSectionHeaderSize;
      if (needed <= size - position) {
        appendEntries(section, data + position, count, &expected.lists);
        position += needed;
        continue;
      }
      fault.kind = SaveFaultKind::kEntriesCutShort;
      fault.offset = position;
      fault.needed = needed;
      fault.available = size - position;
      // An ID count of 300000 needs 1200000 bytes, over 1 MiB, so the fault shows right after the
      // header; a count of 1000 needs 4000 and shows only at the stream's end.
      expected.faultSeenAt = needed > kSizedSectionBytes ? position : size;
    }
    expected.faultSection = section;
    return expected;
  }
  // The loop left the last section's name here.
  expected.fault.section = "";
  expected.wellFormed = true;
  expected.lists.trailing.assign(data + position, data + size);
  expected.faultSeenAt = size;
  return expected;
}
