// Add.txt: the identifiers a run appends to the save's ID list, one decimal
// integer per line after a first line. A first line that begins with "[Add]"
// marks a plain list; any other first line marks a scrambled one, whose later
// lines are unscrambled before they are converted.
#ifndef FERNHOLT_ADDLIST_ADD_LIST_H_
#define FERNHOLT_ADDLIST_ADD_LIST_H_

#include <cstdint>
#include <cstdio>
#include <vector>

#include "addlist/add_text_stream.h"

extern std::vector<int32_t> AddList;

enum class AddLineMode { kPlain, kScrambled };

// The tag that makes a first line mark a plain list (case-sensitive; anything
// may follow it).
extern const char kPlainListTag[];

AddLineMode addModeOfFirstLine(const char* firstLine);

// Reads the next piece of a line into the 256-byte buffer, NUL-terminated and
// unscrambled in scrambled mode. False at the end, with the buffer empty.
bool readAddLine(AddTextStream* stream, char* line, AddLineMode mode);

// Reads an open list to its end into AddList: the first line decides the
// mode and is never converted. False when a read error ended it early; a
// list that cannot be read to its end then adds nothing, since a part of it
// would pass for the whole.
bool readAddListStream(FILE* file);

enum class AddListLoad {
  kLoaded,
  kNotOpened,
  kReadError,  // the file broke off partway; AddList is as it was before
};

// Opens path (binary, shared), reads it into AddList and closes it.
AddListLoad loadAddListFile(const char* path);

// Finds Add.txt in the current directory and reads it; tells the user and
// returns false when it is missing or cannot be read. Platform-specific.
bool loadAddList();

#endif  // FERNHOLT_ADDLIST_ADD_LIST_H_
