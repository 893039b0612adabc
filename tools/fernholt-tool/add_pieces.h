// An Add list read the way the updater reads it, piece by piece, with every
// piece tied back to its bytes in the file, so that a rewrite can keep what
// the reading drops (the CR of a CR LF) and put each piece where it was.
#ifndef FERNHOLT_TOOL_ADD_PIECES_H_
#define FERNHOLT_TOOL_ADD_PIECES_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "addlist/add_list.h"

struct AddPiece {
  std::string bytes;      // as the updater reads it: LF included, CR of a CR LF dropped
  size_t line = 0;        // 1-based line of the file
  size_t part = 0;        // 1-based piece of that line
  size_t parts = 0;       // pieces the line is read as (more than one: overlong)
  bool endsLine = false;  // ends with the line's LF
  bool crLf = false;      // in the file, that LF follows a CR
};

struct AddFile {
  std::vector<AddPiece> pieces;
  bool utf8Mark = false;  // a UTF-8 byte order mark, skipped, comes before the pieces
  size_t size = 0;        // bytes in the file
  bool stopped = false;   // a byte 0x1A ended the reading before the end
  size_t stopOffset = 0;  // where that byte is
};

// Opens an Add list for binary reading, the way the save is opened, so that
// a folder or a missing file is named as such rather than read as empty.
FILE* openAddListFile(const std::string& path, std::string* problem);

// The mode the updater reads the list in, from its first piece.
AddLineMode addFileMode(const AddFile& file);

// What the tool says of a UTF-16 list, as the updater does: it is refused,
// and nothing is changed (the outcome table's words).
extern const char* const kUtf16ListProblem;

// What it says of a list that broke off, or did not end at the size it had
// when it was opened: the updater reads none of it.
extern const char kUnreadListProblem[];

// The first line of every scrambled list this tool makes.
extern const char kScrambledFirstLine[];

// Rewrites a list into the other form (target kScrambled: from a plain list;
// kPlain: from a scrambled one): the first line becomes the target's first
// line and every later piece is transformed, each from position 0, so that
// the updater reads the same identifiers from both. Line endings stay as they
// are. False, with problem set, when the list is not in the other form or
// holds a byte 0x1A.
bool rewriteAddList(const AddFile& file, AddLineMode target, std::string* out,
                    std::string* problem);

#endif  // FERNHOLT_TOOL_ADD_PIECES_H_
