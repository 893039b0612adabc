#include "save_diagnosis.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "savefile/stream_size.h"

namespace {

struct SectionFormat {
  const char* tag;
  uint64_t entryBytes;
};
const SectionFormat kSections[3] = {
    {"HS", kHsFieldSize}, {"ID", kWordEntrySize}, {"CD", kWordEntrySize}};

// Candidates looked at, in file order; a file with more places that merely
// hold the tag's two bytes is no longer telling us anything.
constexpr size_t kMostCandidates = 4096;

bool readAt(FILE* stream, uint64_t offset, void* into, size_t size) {
  return seekStreamTo(stream, offset) && std::fread(into, 1, size, stream) == size;
}

uint32_t littleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Whether sections first..CD read in full from offset; *end is where they stop.
bool restReads(FILE* stream, uint64_t size, size_t first, uint64_t offset, uint64_t* end) {
  for (size_t k = first; k < 3; ++k) {
    uint8_t header[kSectionHeaderSize];
    if (offset + kSectionHeaderSize > size || !readAt(stream, offset, header, sizeof header) ||
        std::memcmp(header, kSections[k].tag, 2) != 0) {
      return false;
    }
    const uint64_t count = littleEndian32(header + 2);
    offset += kSectionHeaderSize + count * kSections[k].entryBytes;
    if (offset > size) return false;
  }
  *end = offset;
  return true;
}

// The counts c for which the tag lies at entries + c * entryBytes.
std::vector<uint64_t> countsWithTag(FILE* stream, uint64_t size, uint64_t entries,
                                    uint64_t entryBytes, const char* tag) {
  std::vector<uint64_t> counts;
  std::vector<char> block(size_t{1} << 16);
  uint64_t at = entries;  // file offset of block[0]
  if (!seekStreamTo(stream, at)) return counts;
  size_t kept = 0;  // bytes carried over from the last block
  for (;;) {
    // Only the bytes the reader saw: the file may have grown since.
    const uint64_t left = size > at + kept ? size - at - kept : 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size() - kept, left));
    const size_t got = want ? std::fread(block.data() + kept, 1, want, stream) : 0;
    const size_t have = kept + got;
    if (have < 2) break;
    // Offsets within the block that lie a whole number of entries on.
    const uint64_t skip = (entryBytes - (at - entries) % entryBytes) % entryBytes;
    for (uint64_t i = skip; i + 1 < have; i += entryBytes) {
      if (block[i] == tag[0] && block[i + 1] == tag[1]) {
        counts.push_back((at + i - entries) / entryBytes);
      }
    }
    if (got == 0) break;
    // The last byte may begin a tag that the next block ends.
    block[0] = block[have - 1];
    at += have - 1;
    kept = 1;
  }
  return counts;
}

}  // namespace

size_t sectionIndexOf(const char* section) {
  size_t index = 0;
  while (index < 3 && std::strcmp(kSections[index].tag, section) != 0) ++index;
  return index;
}

uint64_t sectionEntryBytes(size_t index) { return kSections[index].entryBytes; }

CountHint findCountHint(FILE* stream, uint64_t size, const SaveFault& fault, uint32_t hsCount,
                        uint32_t idCount) {
  CountHint hint;
  const size_t index = sectionIndexOf(fault.section);
  // A tag that is wrong or missing may be the previous count's fault; entries
  // cut short may be the section's own count's, when a section follows.
  size_t next = 0;
  if (fault.kind == SaveFaultKind::kTagMismatch || fault.kind == SaveFaultKind::kTagCutShort) {
    next = index == 1 || index == 2 ? index : 0;
  } else if (fault.kind == SaveFaultKind::kEntriesCutShort) {
    next = index == 0 || index == 1 ? index + 1 : 0;
  }
  if (next == 0) return hint;
  const SectionFormat& before = kSections[next - 1];
  const uint64_t start = next == 1 ? 0 : kSectionHeaderSize + kHsFieldSize * uint64_t{hsCount};
  const uint64_t entries = start + kSectionHeaderSize;
  uint32_t count = next == 1 ? hsCount : idCount;
  // A section cut short left its list empty: its count is read back.
  uint8_t raw[4];
  if (index == next - 1) {
    if (!readAt(stream, start + 2, raw, sizeof raw)) return hint;
    count = littleEndian32(raw);
  }
  std::vector<uint64_t> counts =
      countsWithTag(stream, size, entries, before.entryBytes, kSections[next].tag);
  bool bestExact = false;
  uint64_t bestDistance = 0;
  size_t looked = 0;
  for (uint64_t candidate : counts) {
    if (candidate == count || candidate > UINT32_MAX) continue;
    if (++looked > kMostCandidates) break;
    const uint64_t tagOffset = entries + candidate * before.entryBytes;
    uint64_t end = 0;
    if (!restReads(stream, size, next, tagOffset, &end)) continue;
    const bool exact = end == size;
    const uint64_t distance = candidate > count ? candidate - count : count - candidate;
    if (hint.found && (bestExact && !exact)) continue;
    if (hint.found && bestExact == exact && distance >= bestDistance) continue;
    hint.found = true;
    hint.section = before.tag;
    hint.count = count;
    hint.fits = static_cast<uint32_t>(candidate);
    hint.tag = kSections[next].tag;
    hint.tagOffset = tagOffset;
    bestExact = exact;
    bestDistance = distance;
  }
  return hint;
}
