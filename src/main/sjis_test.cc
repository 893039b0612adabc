/*
 * Tries sjisCharLength on all 256 byte values, so both ends of each lead-byte range are covered.
 */
#include "main/sjis.h"

#include <gtest/gtest.h>

namespace {

TEST(Sjis, LeadBytesAreExactly81To9FAndE0ToFC) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(sjisCharLength(static_cast<unsigned char>(byte)), lead ? 2 : 1);
  }
}

}  // namespace
