#include "addlist/add_list.h"

#include <cstring>

#include "addlist/byte_blocks.h"
#include "addlist/decimal_conversion.h"
#include "addlist/decimal_words.h"
#include "addlist/unscramble.h"
#include "savefile/disk.h"
#include "savefile/disk_retry.h"

WordList<int32_t> AddList;

const char kPlainListTag[] = "[Add]";

AddLineMode addModeOfFirstLine(const char* firstLine) {
  return std::strncmp(firstLine, kPlainListTag, sizeof kPlainListTag - 1) == 0
             ? AddLineMode::kPlain
             : AddLineMode::kScrambled;
}

bool readAddLine(AddTextStream* stream, char* line, AddLineMode mode) {
  const char* piece = nullptr;
  size_t length = 0;
  if (!nextAddPiece(stream, &piece, &length)) {
    line[0] = '\0';
    return false;
  }
  std::memcpy(line, piece, length);
  line[length] = '\0';
  if (mode == AddLineMode::kScrambled) unscrambleLine(line);
  return true;
}

namespace {

// Raw bytes a short line spans at most, its CR LF or LF included: the LF is
// searched for in one block of 16.
constexpr size_t kShortLineBytes = 16;

// Takes one line whose LF is among its first kShortLineBytes raw bytes, from
// bytes that kAddRawWindowBytes valid bytes follow, and returns how many raw
// bytes it spans; 0 for a longer line, left for the piece reader. Such a
// line is one whole piece, and its value is read from the bytes before its
// CR LF or LF as the piece's would be: the conversion stops there either way.
// The line stays in one block of registers throughout; scratch (16 bytes and
// kDecimalReadAheadBytes after them) serves only a line with leading spaces.
// Inlined into both readings (observed or not): a call per line would cost
// the updater's a seventh of its speed.
[[gnu::always_inline]] inline size_t takeShortLine(const char* line, AddLineMode mode,
                                                   char* scratch) {
  const Block16 raw = loadBlock16(line);
  const unsigned lineFeeds = bitMask16(bytesEqual16(raw, '\n'));
  if (lineFeeds == 0) return 0;
  const size_t lineFeed = lowestSetBit(lineFeeds);
  const size_t content = lineFeed - (lineFeed > 0 && line[lineFeed - 1] == '\r' ? 1 : 0);
  // CR and LF are left alone by the transform, and no other byte becomes
  // one, so the line end found in the raw bytes holds for the text.
  const Block16 text = mode == AddLineMode::kScrambled ? unscrambleBlock16(raw) : raw;
  const char first = static_cast<char>(firstByte16(text));
  if (content > 0 && isDecimalSpace(first)) {
    storeBlock16(scratch, text);
    int32_t value = 0;
    if (convertDecimalInBuffer(scratch, content, &value)) AddList.push_back(value);
    return lineFeed + 1;
  }
  // A sign, then digits up to the first other byte or the line's end: with
  // the length known, one mask finds where they stop.
  const bool hasSign = content > 0 && (first == '-' || first == '+');
  const Block16 digitValues = subtractFromBytes16(dropFirstByteIf16(text, hasSign), '0');
  const unsigned digits = bitMask16(bytesAtMost16(digitValues, 9));
  const size_t room = content - (hasSign ? 1 : 0);  // at most 15
  const size_t count = lowestSetBit((~digits & 0xFFFFu) | (~0u << room));
  if (count == 0) return lineFeed + 1;
  const uint32_t magnitude = valueOfDigitValues16(alignFirstBytesToEnd16(digitValues, count));
  AddList.push_back(signedDecimalValue(magnitude, first == '-'));  // wrapped modulo 2^32
  return lineFeed + 1;
}

// Whether the first line of bytes[0, size) is ASCII text in UTF-16 without
// a mark, little or big endian: the line up to its first LF (in UTF-16 LE
// the LF's second byte too), within the first kAddRawWindowBytes bytes,
// holds a NUL at every position of one parity and ASCII 0x01 to 0x7F at
// every other. Whatever its text is: "[Add]", the scrambled list's first
// line, a blank line.
bool isUtf16FirstLine(const char* bytes, size_t size) {
  // No Shift-JIS or UTF-8 text holds a NUL, and neither does a scrambled
  // list: its first line is never transformed, and the transform leaves a
  // byte at or below 0x20 as it is and never makes one (a key byte is at
  // most 0x1F, so only such a byte could turn into a NUL). A NUL at every
  // other position is therefore UTF-16 and nothing else.
  if (size > kAddRawWindowBytes) size = kAddRawWindowBytes;
  const void* lineFeed = std::memchr(bytes, '\n', size);
  if (lineFeed) {
    const size_t end = static_cast<size_t>(static_cast<const char*>(lineFeed) - bytes) + 2;
    if (end < size) size = end;
  }
  if (size < 2) return false;
  for (const size_t nulParity : {size_t{1}, size_t{0}}) {  // little endian, then big
    bool all = true;
    for (size_t i = 0; i < size && all; ++i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      all = i % 2 == nulParity ? b == 0 : b != 0 && b <= 0x7F;
    }
    if (all) return true;
  }
  return false;
}

}  // namespace

AddListStart startAddListStream(AddTextStream* stream) {
  const char* bytes = nullptr;
  const size_t available = peekAddRawBytes(stream, &bytes);
  if (available >= kUtf8MarkBytes && std::memcmp(bytes, "\xEF\xBB\xBF", kUtf8MarkBytes) == 0) {
    takeAddRawBytes(stream, kUtf8MarkBytes);
    return AddListStart::kUtf8Mark;
  }
  // Read as bytes, UTF-16 text gives a NUL beside every ASCII character and
  // so not one identifier. Some editors save it without a mark; its first
  // line then shows the form.
  const bool utf16 = (available >= 2 && (std::memcmp(bytes, "\xFF\xFE", 2) == 0 ||
                                         std::memcmp(bytes, "\xFE\xFF", 2) == 0)) ||
                     isUtf16FirstLine(bytes, available);
  return utf16 ? AddListStart::kUtf16 : AddListStart::kText;
}

namespace {

// Tells the observer of a piece (bytes[0, length), its CR dropped) that the
// reading has just taken, and whether it gave AddList a value.
void tellPiece(AddListObserver* observer, const char* bytes, size_t length, bool crLf,
               AddLineMode mode, bool converted, size_t valuesBefore) {
  char text[kAddLineBufferBytes];
  std::memcpy(text, bytes, length);
  text[length] = '\0';
  if (converted && mode == AddLineMode::kScrambled) unscrambleLine(text);
  AddListPieceRead piece;
  piece.bytes = bytes;
  piece.length = length;
  piece.crLf = crLf;
  piece.text = text;
  piece.converted = converted;
  piece.gaveValue = AddList.size() > valuesBefore;
  if (piece.gaveValue) piece.value = AddList.back();
  observer->pieceRead(piece);
}

// The piece nextAddPiece just handed out spans more raw bytes than its
// length when its LF took a CR's place.
bool pieceDroppedCr(const AddTextStream& stream, const char* piece, size_t length) {
  return static_cast<size_t>(stream.data.data() + stream.begin - piece) > length;
}

// readAddListStream's reading, from a stream past its byte order mark; the
// stream tells of a read error. kObserved tells the observer of every piece;
// without it this is the updater's reading as it stands.
template <bool kObserved>
void readListPieces(AddTextStream& stream, AddListHeader* header, AddListObserver* observer) {
  char line[kAddLineBufferBytes + kAddPieceSlackBytes] = {};  // slack read, never garbage
  const char* piece = nullptr;
  size_t length = 0;
  // The first line only decides the mode; it is never unscrambled or converted.
  if (!nextAddPiece(&stream, &piece, &length)) return;
  if constexpr (kObserved) {
    tellPiece(observer, piece, length, pieceDroppedCr(stream, piece, length), AddLineMode::kPlain,
              false, AddList.size());
  }
  std::memcpy(line, piece, length);
  line[length] = '\0';
  const AddLineMode mode = addModeOfFirstLine(line);
  header->hasFirstLine = true;
  header->mode = mode;
  static_assert(kAddPieceSlackBytes >= kDecimalReadAheadBytes &&
                    kAddPieceSlackBytes >= kUnscrambleSlackBytes &&
                    kAddRawWindowBytes >= kShortLineBytes + kDecimalReadAheadBytes,
                "the word-wide reads stay in the stream's bytes");
  char scratch[kShortLineBytes + kDecimalReadAheadBytes] = {};
  for (;;) {
    // Short lines many at a time, with the offset in a register: a line's
    // end is found from the previous one's without waiting for its number.
    const char* raw = nullptr;
    const size_t available = peekAddRawBytes(&stream, &raw);
    size_t at = 0;
    while (available - at >= kAddRawWindowBytes) {
      [[maybe_unused]] const size_t valuesBefore = kObserved ? AddList.size() : 0;
      const size_t taken = takeShortLine(raw + at, mode, scratch);
      if (taken == 0) break;
      if constexpr (kObserved) {
        // The piece as the piece reader would hand it out: its CR dropped.
        const bool crLf = taken > 1 && raw[at + taken - 2] == '\r';
        char read[kShortLineBytes];
        std::memcpy(read, raw + at, taken);
        read[taken - 1 - crLf] = '\n';
        tellPiece(observer, read, taken - crLf, crLf, mode, true, valuesBefore);
      }
      at += taken;
    }
    takeAddRawBytes(&stream, at);
    if (at > 0) continue;
    // A long line, or the last bytes of the input: one piece at a time. The
    // piece is converted where it lies: the conversion stops at the first
    // byte that is not part of a number, a NUL included, so copying it into
    // a NUL-terminated line first would give the same value. No byte
    // unscrambles to or from a NUL either.
    if (!nextAddPiece(&stream, &piece, &length)) break;
    [[maybe_unused]] const char* read = piece;
    [[maybe_unused]] const size_t valuesBefore = kObserved ? AddList.size() : 0;
    if (mode == AddLineMode::kScrambled) {
      unscrambleCopyInBuffer(piece, length, line);
      piece = line;
    }
    int32_t value = 0;
    if (convertDecimalInBuffer(piece, length, &value)) AddList.push_back(value);
    if constexpr (kObserved) {
      tellPiece(observer, read, length, pieceDroppedCr(stream, read, length), mode, true,
                valuesBefore);
    }
  }
}

}  // namespace

AddListLoadResult readAddListStream(FILE* file, uint64_t sizeAtOpen, AddListHeader* header,
                                    AddListObserver* observer) {
  const size_t before = AddList.size();
  AddTextStream stream;
  openAddTextStream(&stream, file, sizeAtOpen);
  const AddListStart start = startAddListStream(&stream);
  if (start == AddListStart::kUtf16) return AddListLoadResult::kUtf16;
  AddListHeader found;
  if (observer) {
    readListPieces<true>(stream, &found, observer);
    observer->readEnded({start == AddListStart::kUtf8Mark, stream.eofMarkOffset});
  } else {
    readListPieces<false>(stream, &found, nullptr);
  }
  if (header) *header = found;
  if (!stream.readError) return AddListLoadResult::kLoaded;
  AddList.resize(before);
  return AddListLoadResult::kReadError;
}

AddListLoadResult loadAddListFile(const char* path) {
  FILE* file = nullptr;
  // A virus scanner or sync client may hold a list just saved or unpacked
  // for a moment, as it does the save.
  DiskFault fault = DiskFaultKind::kNone;
  retryDiskCall(&fault,
                [&](DiskFault* tried) { return (file = openForReading(path, tried)) != nullptr; });
  if (!file) {
    return fault.kind == DiskFaultKind::kNotFound || fault.kind == DiskFaultKind::kNotAFile
               ? AddListLoadResult::kNotOpened
               : AddListLoadResult::kRefused;
  }
  const AddListLoadResult loaded = readAddListStream(file, streamSizeAtOpen(file));
  std::fclose(file);
  return loaded;
}
