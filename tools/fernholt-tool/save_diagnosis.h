// Why a save's tag is wrong, when the cause lies before it: a section whose
// count is off puts the next section's tag a whole number of entries away
// from where the reader looks for it.
#ifndef FERNHOLT_TOOL_SAVE_DIAGNOSIS_H_
#define FERNHOLT_TOOL_SAVE_DIAGNOSIS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "savefile/save_lists.h"

struct CountHint {
  bool found = false;
  const char* section = "";  // the section whose count looks wrong: "HS" or "ID"
  uint32_t count = 0;        // its count as the file has it
  uint32_t fits = 0;         // a count that puts the next tag where it is
  const char* tag = "";      // the tag that count places: "ID" or "CD"
  uint64_t tagOffset = 0;    // where that tag is
};

// 0, 1, 2 for "HS", "ID", "CD", in file order; 3 for anything else (a
// fault of the file as a whole).
size_t sectionIndexOf(const char* section);

// Bytes of one entry of the section at that index (0 to 2).
uint64_t sectionEntryBytes(size_t index);

// For a wrong or missing ID or CD tag, or HS or ID entries cut short: looks
// through the file (an open, seekable stream of size bytes) for a count of
// the section before that tag, with hsCount and idCount the counts of the
// sections read in full, that would put the tag where it is and let the rest
// of the file read as sections. Of several, the one after which
// nothing is left over wins, then the one nearest the count the file has.
CountHint findCountHint(FILE* stream, uint64_t size, const SaveFault& fault, uint32_t hsCount,
                        uint32_t idCount);

#endif  // FERNHOLT_TOOL_SAVE_DIAGNOSIS_H_
