// Sixteen bytes in one SSE2 register where there is one, or in two 64-bit
// words elsewhere, for the Add list's loop over short lines: a line, its
// number and its unscrambling then stay in registers, with no branch per
// byte. Byte k of a block is the byte at offset k in memory.
#ifndef FERNHOLT_ADDLIST_BYTE_BLOCKS_H_
#define FERNHOLT_ADDLIST_BYTE_BLOCKS_H_

#include <cstddef>
#include <cstdint>

#include "addlist/byte_words.h"

#if defined(FERNHOLT_HAVE_SSE2)

struct Block16 {
  __m128i v;
};

inline Block16 loadBlock16(const char* bytes) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))};
}
inline void storeBlock16(char* bytes, Block16 block) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), block.v);
}
inline Block16 xorBlocks16(Block16 a, Block16 b) { return {_mm_xor_si128(a.v, b.v)}; }
inline Block16 orBlocks16(Block16 a, Block16 b) { return {_mm_or_si128(a.v, b.v)}; }
// Bytes of a where mask is 0xFF, of b where it is 0x00.
inline Block16 selectBytes16(Block16 mask, Block16 a, Block16 b) {
  return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}
// 0xFF where the byte equals b, else 0x00.
inline Block16 bytesEqual16(Block16 block, uint8_t b) {
  return {_mm_cmpeq_epi8(block.v, _mm_set1_epi8(static_cast<char>(b)))};
}
// 0xFF where the byte is at most limit (unsigned; limit below 0x80), else 0x00.
inline Block16 bytesAtMost16(Block16 block, uint8_t limit) {
  const __m128i over = _mm_subs_epu8(block.v, _mm_set1_epi8(static_cast<char>(limit)));
  return {_mm_cmpeq_epi8(over, _mm_setzero_si128())};
}
// Bit k set where byte k of a byte mask is 0xFF.
inline unsigned bitMask16(Block16 mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask.v)); }
inline uint8_t firstByte16(Block16 block) {
  return static_cast<uint8_t>(_mm_cvtsi128_si32(block.v));
}
// Every byte less c (modulo 256).
inline Block16 subtractFromBytes16(Block16 block, uint8_t c) {
  return {_mm_sub_epi8(block.v, _mm_set1_epi8(static_cast<char>(c)))};
}
// The block moved down by one byte when drop is set (a zero byte comes in
// at the end), unchanged otherwise.
inline Block16 dropFirstByteIf16(Block16 block, bool drop) {
  const __m128i mask = _mm_set1_epi8(static_cast<char>(drop ? 0xFF : 0x00));
  return selectBytes16({mask}, {_mm_srli_si128(block.v, 1)}, block);
}
// The first count bytes (1 to 16) moved up to end the block, zeros before
// them. SSE2 has no variable byte shift, so the two 64-bit halves are shifted
// by bit counts; a count of 64 or more gives zero, which covers every case.
inline Block16 alignFirstBytesToEnd16(Block16 block, size_t count) {
  const int bits = static_cast<int>(8 * (16 - count));  // 0 to 120
  const __m128i lowToHigh = _mm_slli_si128(block.v, 8);
  const __m128i within = _mm_sll_epi64(block.v, _mm_cvtsi32_si128(bits));
  const __m128i carried = _mm_srl_epi64(lowToHigh, _mm_cvtsi32_si128(64 - bits));
  const __m128i crossed = _mm_sll_epi64(lowToHigh, _mm_cvtsi32_si128(bits - 64));
  return {_mm_or_si128(_mm_or_si128(within, carried), crossed)};
}
// The value, modulo 2^32, of 16 digit values (0 to 9), the first the
// highest: pairs, quads and eights are formed by multiply-adds of 16-bit
// lanes, and the two eights combined at the end.
inline uint32_t valueOfDigitValues16(Block16 block) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_set1_epi32(0x0001000A);      // 10 and 1 in each lane pair
  const __m128i hundreds = _mm_set1_epi32(0x00010064);  // 100 and 1
  const __m128i myriads = _mm_set1_epi32(0x00012710);   // 10000 and 1
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(block.v, zero), tens),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(block.v, zero), tens));
  const __m128i quads = _mm_madd_epi16(pairs, hundreds);
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(quads, quads), myriads);
  const uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
  const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return first * 100000000u + last;
}

#else  // two 64-bit words

struct Block16 {
  uint64_t low;   // bytes 0 to 7
  uint64_t high;  // bytes 8 to 15
};

inline Block16 loadBlock16(const char* bytes) { return {loadWord(bytes), loadWord(bytes + 8)}; }
inline void storeBlock16(char* bytes, Block16 block) {
  storeWord(bytes, block.low);
  storeWord(bytes + 8, block.high);
}
inline Block16 xorBlocks16(Block16 a, Block16 b) { return {a.low ^ b.low, a.high ^ b.high}; }
inline Block16 orBlocks16(Block16 a, Block16 b) { return {a.low | b.low, a.high | b.high}; }
inline Block16 selectBytes16(Block16 mask, Block16 a, Block16 b) {
  return {(mask.low & a.low) | (~mask.low & b.low), (mask.high & a.high) | (~mask.high & b.high)};
}
inline Block16 bytesEqual16(Block16 block, uint8_t b) {
  return {byteMask(bytesEqual(block.low, b)), byteMask(bytesEqual(block.high, b))};
}
inline Block16 bytesAtMost16(Block16 block, uint8_t limit) {
  const uint8_t below = static_cast<uint8_t>(limit + 1);
  return {byteMask(bytesBelow(block.low, below)), byteMask(bytesBelow(block.high, below))};
}
inline unsigned bitMask16(Block16 mask) {
  return gatherFlags(mask.low & kHighBits) | gatherFlags(mask.high & kHighBits) << 8;
}
inline uint8_t firstByte16(Block16 block) { return static_cast<uint8_t>(block.low); }
// Digits only: a digit less '0' is the digit XOR '0', with no borrow.
inline Block16 subtractFromBytes16(Block16 block, uint8_t c) {
  return {block.low ^ (kEveryByte * c), block.high ^ (kEveryByte * c)};
}
inline Block16 dropFirstByteIf16(Block16 block, bool drop) {
  const unsigned bits = drop ? 8 : 0;
  const uint64_t carried = (block.high << 1) << (63 - bits);  // high's byte 0 when dropping
  return {(block.low >> bits) | (drop ? carried : 0), block.high >> bits};
}
inline Block16 alignFirstBytesToEnd16(Block16 block, size_t count) {
  const unsigned bits = static_cast<unsigned>(8 * (16 - count));  // 0 to 120
  // Both cases are computed and one picked, so that no branch depends on
  // the count; each shift is split in two so that none reaches 64.
  const unsigned within = bits & 63;
  const uint64_t shortHigh = ((block.high << (within / 2)) << (within - within / 2)) |
                             ((block.low >> 1) >> (63 - within) >> (within == 0 ? 1 : 0));
  const uint64_t shortLow = (block.low << (within / 2)) << (within - within / 2);
  const uint64_t pickLong = uint64_t{0} - static_cast<uint64_t>(bits >= 64);
  return {shortLow & ~pickLong, (shortLow & pickLong) | (shortHigh & ~pickLong)};
}
inline uint32_t valueOfDigitValues16(Block16 block) {
  return valueOfEightDigitValues(block.low) * 100000000u + valueOfEightDigitValues(block.high);
}

#endif

#endif  // FERNHOLT_ADDLIST_BYTE_BLOCKS_H_
