// A whole save file over one open stream: the three sections in their fixed
// order and whatever follows them.
#ifndef FERNHOLT_SAVEFILE_SAVE_FILE_H_
#define FERNHOLT_SAVEFILE_SAVE_FILE_H_

#include <cstdio>

enum class SaveReadOutcome {
  kWellFormed,  // three sections read in full
  kEmpty,       // a file of 0 bytes: three empty lists
  kMalformed,   // see LastSaveFault
};

// Reads the three sections (HS, ID, CD) and the trailing bytes into the lists.
SaveReadOutcome readSaveFile(FILE* stream);

// Writes the lists as a save file and flushes the stream. True only when the
// stream took every byte.
bool writeSaveFile(FILE* stream);

#endif  // FERNHOLT_SAVEFILE_SAVE_FILE_H_
