// What the save format says about a byte string, worked out directly from
// the bytes, without the readers under test.
#ifndef FERNHOLT_FUZZ_SAVE_REFERENCE_H_
#define FERNHOLT_FUZZ_SAVE_REFERENCE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savefile/save_lists.h"

struct SaveLists {
  std::vector<std::string> hs;
  std::vector<int32_t> id;
  std::vector<uint32_t> cd;
  std::vector<uint8_t> trailing;
};

struct ExpectedSave {
  bool empty = false;
  bool wellFormed = false;
  SaveLists lists;        // the sections read in full before the first fault
  SaveFault fault;        // the first fault, with its offset
  int faultSection = -1;  // 0 HS, 1 ID, 2 CD; -1 when there is no fault
  // Bytes a reader that takes the stream in order must consume before it
  // can see the fault (all of them for an accepted input).
  uint64_t faultSeenAt = 0;
};

ExpectedSave parseSaveReference(const uint8_t* data, size_t size);

#endif  // FERNHOLT_FUZZ_SAVE_REFERENCE_H_
