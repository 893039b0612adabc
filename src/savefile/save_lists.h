// The global save file: its three lists, held process-wide, and one reader and
// one writer per section of its little-endian binary format
// (tag: 2 bytes, count: u32, entries). Readers and writers work at the
// stream's current position; the caller opens and closes the stream.
#ifndef FERNHOLT_SAVEFILE_SAVE_LISTS_H_
#define FERNHOLT_SAVEFILE_SAVE_LISTS_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "savefile/word_list.h"

// The lists hold ID and CD words in file order, which is host order only on
// a little-endian host: the only kind this is built for.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the save format's words are read and written in host byte order"
#endif

// A name is at most 8 bytes: its file field is 8 bytes wide. A field without a
// NUL is kept as an 8-byte name so that it is written back unchanged.
extern std::vector<std::string> HsList;
extern WordList<int32_t> IdList;
extern WordList<uint32_t> CdList;
// Whatever follows the CD section, as it was read: the file's fourth part,
// held beside the three lists and written back after them unchanged, so that
// a rewrite loses nothing. Not a parameter or result of any call.
extern std::vector<uint8_t> TrailingBytes;

constexpr size_t kHsFieldSize = 8;
constexpr size_t kWordEntrySize = 4;  // an ID or CD entry
constexpr size_t kSectionHeaderSize = 6;

// Why the last read of a save was not a well-formed file, and where.
enum class SaveFaultKind {
  kNone,
  kTagCutShort,      // fewer than 2 tag bytes before the end of the file
  kTagMismatch,      // the 2 bytes are not the section's tag
  kCountCutShort,    // fewer than 4 count bytes before the end of the file
  kEntriesCutShort,  // the count needs more bytes than the file has left
  kReadError,        // the stream reported an error
  kTooLarge,         // the section cannot be held in this process's memory
};

struct SaveFault {
  SaveFaultKind kind = SaveFaultKind::kNone;
  const char* section = "";      // "HS", "ID", "CD" or "" for the file as a whole
  uint64_t offset = 0;           // byte offset in the file where the fault lies
  uint64_t needed = 0;           // bytes the format asks for at that offset
  uint64_t available = 0;        // bytes the file has there
  uint8_t foundTag[2] = {0, 0};  // for kTagMismatch
};

// One pass of the readers over a stream, owned by the caller: what it asks
// of them and what they found.
struct SaveReader {
  explicit SaveReader(FILE* readFrom, size_t headroom = 0)
      : stream(readFrom), idHeadroom(headroom) {}

  FILE* stream = nullptr;
  // Room the ID reader reserves in IdList beyond the section's count, for
  // identifiers to be appended after the load: the append then allocates
  // nothing, and a long list is never held twice.
  size_t idHeadroom = 0;
  // The bytes taken since the pass began, which a fault's offset is: counted
  // here because not every stream can tell its position.
  uint64_t offset = 0;
  // The first fault the pass met; later ones are not recorded.
  SaveFault fault;
};

// Each reader empties its list and reads one section. On a tag mismatch the
// two tag bytes are consumed and the list stays empty. A count that the rest
// of the stream cannot hold is never allocated beyond 1 MiB: the list stays
// empty and the fault is recorded.
void readHsSection(SaveReader* reader);
void readIdSection(SaveReader* reader);
void readCdSection(SaveReader* reader);
// Reads everything up to the end of the stream into TrailingBytes.
void readTrailingBytes(SaveReader* reader);

// The three readers and readTrailingBytes in one pass that holds nothing it
// reads: the lists stay as they are and the fault is the one the readers
// would record, so that a file of any size is judged in one block of memory.
// Stops at the first fault.
void passOverSaveFile(SaveReader* reader);

// Each writer writes one section for its list; the stream's error flag tells
// the caller whether every byte went out.
void writeHsSection(FILE* stream);
void writeIdSection(FILE* stream);
void writeCdSection(FILE* stream);
void writeTrailingBytes(FILE* stream);

// Empties all four lists.
void clearSaveLists();

// Where the writers put each section, the trailing bytes and the file's end
// for the current lists: for a file just read, where the reader found them.
struct SaveLayout {
  uint64_t hs = 0, id = 0, cd = 0, trailing = 0, end = 0;
};
SaveLayout saveLayout();

// The size of the file the writers produce for the current lists.
inline uint64_t savedFileSize() { return saveLayout().end; }

#endif  // FERNHOLT_SAVEFILE_SAVE_LISTS_H_
