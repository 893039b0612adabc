// Eight bytes at a time in one 64-bit word, for the Add list's hot loops: a
// number or a line of unknown length then costs no branch per byte, and so
// no mispredicted branch at its end. Byte k of a word is the byte at offset
// k in memory, which holds on the little-endian hosts this is built for.
#ifndef FERNHOLT_ADDLIST_BYTE_WORDS_H_
#define FERNHOLT_ADDLIST_BYTE_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the Add list's word loops take byte k of a word as the byte at offset k"
#endif

// A build may define FERNHOLT_NO_SSE2 to run the 64-bit-word forms on any
// host, so that they are tested where they are not the default (the 32-bit
// Windows build has no SSE2 by default).
#if !defined(FERNHOLT_NO_SSE2) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define FERNHOLT_HAVE_SSE2 1
#include <emmintrin.h>
#endif

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

inline uint64_t loadWord(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline void storeWord(char* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// The high bit of each byte of the result is set where that byte of word is
// below limit (limit at most 0x80); every other bit is clear. No carry
// crosses a byte.
inline uint64_t bytesBelow(uint64_t word, uint8_t limit) {
  const uint64_t lowSeven = word & ~kHighBits;
  const uint64_t reachesLimit = lowSeven + kEveryByte * (0x80u - limit);
  return ~(reachesLimit | word) & kHighBits;
}

// High bit set where that byte of word equals b.
inline uint64_t bytesEqual(uint64_t word, uint8_t b) {
  return bytesBelow(word ^ (kEveryByte * b), 1);
}

// 0xFF in every byte whose high bit is set in flags, 0x00 elsewhere.
inline uint64_t byteMask(uint64_t flags) { return (flags >> 7) * 0xFFu; }

// The offset of the first byte whose high bit is set in flags, or 8 if none.
// A sentinel bit stands in for "none", so there is no branch on it.
inline size_t firstFlaggedByte(uint64_t flags) {
  uint64_t bits = (flags >> 7) | (uint64_t{1} << 63);  // bit 8k for byte k
#if defined(__GNUC__) || defined(__clang__)
  const size_t lowest = static_cast<size_t>(__builtin_ctzll(bits));
#else
  size_t lowest = 0;
  while (!(bits & 1)) {
    bits >>= 1;
    ++lowest;
  }
#endif
  return (lowest + 1) / 8;
}

// The value of eight digit values (0 to 9) in memory order, the first the
// highest: pairs, then quads, then the eight are combined with three
// multiplications.
inline uint32_t valueOfEightDigitValues(uint64_t v) {
  v = v * 10 + (v >> 8);
  const uint64_t pairs = 0x000000FF000000FFu;
  v = ((v & pairs) * (100 + (uint64_t{1000000} << 32)) +
       ((v >> 16) & pairs) * (1 + (uint64_t{10000} << 32))) >>
      32;
  return static_cast<uint32_t>(v);
}

// The offset of the lowest set bit of a nonzero mask.
inline size_t lowestSetBit(unsigned mask) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<size_t>(__builtin_ctz(mask));
#else
  size_t offset = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++offset;
  }
  return offset;
#endif
}

// The high bits of the eight bytes of flags as bits 0 to 7: one
// multiplication moves each to its place, with no two products overlapping.
inline unsigned gatherFlags(uint64_t flags) {
  return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080u) >> 56);
}

#endif  // FERNHOLT_ADDLIST_BYTE_WORDS_H_
