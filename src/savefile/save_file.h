// A whole save file over one open stream: the three sections in their fixed
// order and whatever follows them.
#ifndef FERNHOLT_SAVEFILE_SAVE_FILE_H_
#define FERNHOLT_SAVEFILE_SAVE_FILE_H_

#include <cstddef>
#include <cstdio>

#include "savefile/save_lists.h"

enum class SaveReadResult {
  kWellFormed,  // three sections read in full
  kEmpty,       // a file of 0 bytes: three empty lists
  kMalformed,   // see the fault
};

// Reads the three sections (HS, ID, CD) and the trailing bytes into the
// lists, with idHeadroom identifiers' room to spare in IdList
// (SaveReader::idHeadroom). fault, unless null, receives the first fault met:
// kNone for a well-formed or empty file.
SaveReadResult readSaveFile(FILE* stream, size_t idHeadroom, SaveFault* fault);

// What readSaveFile would return for the stream, with the same fault, from
// a pass that holds none of it: the lists are untouched.
SaveReadResult checkSaveFile(FILE* stream, SaveFault* fault);

// Writes the lists as a save file and flushes the stream. True only when the
// stream took every byte.
bool writeSaveFile(FILE* stream);

#endif  // FERNHOLT_SAVEFILE_SAVE_FILE_H_
