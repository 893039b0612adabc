// Add.txt: the identifiers a run appends to the save's ID list, one decimal
// integer per line after a first line. A first line that begins with "[Add]"
// marks a plain list; any other first line marks a scrambled one, whose later
// lines are unscrambled before they are converted.
#ifndef FERNHOLT_ADDLIST_ADD_LIST_H_
#define FERNHOLT_ADDLIST_ADD_LIST_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "addlist/add_text_stream.h"
#include "savefile/word_list.h"

extern WordList<int32_t> AddList;

enum class AddLineMode { kPlain, kScrambled };

// The tag that makes a first line mark a plain list (case-sensitive; anything
// may follow it).
extern const char kPlainListTag[];

AddLineMode addModeOfFirstLine(const char* firstLine);

// Reads the next piece of a line into the 256-byte buffer, NUL-terminated and
// unscrambled in scrambled mode. False at the end, with the buffer empty.
bool readAddLine(AddTextStream* stream, char* line, AddLineMode mode);

// What a list's first bytes say of how it was saved. Windows editors save
// UTF-8 with a byte order mark (Notepad's "UTF-8 with BOM", and every UTF-8
// file of its older versions), and UTF-16 as "Unicode".
enum class AddListStart {
  kText,      // Shift-JIS, ASCII or UTF-8: read as it stands
  kUtf8Mark,  // EF BB BF, skipped: the first line starts after it
  kUtf16,     // FF FE or FE FF, or a first line of ASCII in UTF-16 without one: not to be read
};

constexpr size_t kUtf8MarkBytes = 3;

// Looks at the first bytes of a stream that nothing has been read from yet,
// and takes a UTF-8 byte order mark out of it. A list without one is read
// exactly as it would be without this call.
AddListStart startAddListStream(AddTextStream* stream);

// What a reading found of a list's first line, which names the mode and
// nothing else.
struct AddListHeader {
  bool hasFirstLine = false;                   // false for a list that ends (or meets 0x1A) at once
  AddLineMode mode = AddLineMode::kScrambled;  // as an empty first line names
};

enum class AddListLoadResult {
  kLoaded,
  kNotOpened,  // missing, or not a file
  kRefused,    // there, but held by another program past the retries, or not ours to open
  kUtf16,      // not read: AddList is as it was
  kReadError,  // the file broke off partway; AddList is as it was before
};

// A piece as a reading took it, for a caller that shows that reading (the
// tool's list, explanation and warnings) rather than making one of its own.
struct AddListPieceRead {
  const char* bytes = nullptr;  // as read: LF included, the CR of a CR LF dropped
  size_t length = 0;
  bool crLf = false;           // in the file, its LF follows a CR
  const char* text = nullptr;  // what is converted: unscrambled, NUL-terminated, LF kept
  bool converted = false;      // false for the first piece, which only names the mode
  bool gaveValue = false;      // value was appended to AddList
  int32_t value = 0;
};

// How a reading that got to its end ended.
struct AddListEnd {
  bool utf8Mark = false;                        // skipped before the first piece
  uint64_t eofMarkOffset = kUnknownStreamSize;  // of a byte 0x1A that ended it early
};

// Told of every piece in file order, then of the end; not told of a UTF-16
// list. A reading that ends in kReadError may have told of pieces first.
class AddListObserver {
 public:
  virtual void pieceRead(const AddListPieceRead& piece) = 0;
  virtual void readEnded(const AddListEnd& end) = 0;

 protected:
  ~AddListObserver() = default;
};

// Reads an open list to its end into AddList: the first line decides the
// mode and is never converted. sizeAtOpen is what streamSizeAtOpen said as
// it was opened. kLoaded, or kUtf16 with nothing read, or kReadError when a
// read error ended it early or it did not end at sizeAtOpen: a list that
// cannot be read to its end then adds nothing, since a part of it would pass
// for the whole (and a second run would add that part twice). header, unless
// null, receives what the first line named, so that a caller that shows it
// need not read the list again; observer, unless null, is told of each piece
// as it is read (without one, the reading is the updater's, at its speed).
AddListLoadResult readAddListStream(FILE* file, uint64_t sizeAtOpen,
                                    AddListHeader* header = nullptr,
                                    AddListObserver* observer = nullptr);

// Opens path (binary, shared), takes its size, reads it into AddList and
// closes it. An open refused as a hold is tried again on the save's schedule
// (disk_retry.h).
AddListLoadResult loadAddListFile(const char* path);

// Reads Add.txt from the current directory. Platform-specific; the caller
// tells the user what anything but kLoaded means (main/outcome_table.h).
AddListLoadResult loadAddList();

#endif  // FERNHOLT_ADDLIST_ADD_LIST_H_
