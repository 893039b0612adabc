#include "add_pieces.h"

#include <utility>

#include "addlist/add_text_stream.h"
#include "addlist/unscramble.h"
#include "main/outcome_table.h"
#include "savefile/disk.h"

const char kScrambledFirstLine[] = "FernholtAdd scrambled";

bool readAllBytes(FILE* file, std::string* bytes) {
  std::vector<char> block(size_t{1} << 16);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    bytes->append(block.data(), got);
  return !std::ferror(file);
}

namespace {

enum class PiecesReadResult { kRead, kUtf16, kChanged };

// Ties the pieces the updater's reading gives to the raw bytes: a piece is
// its own bytes in the file, but for the CR that may stand before its LF.
PiecesReadResult readPieces(FILE* file, const std::string& raw, AddFile* out) {
  AddTextStream stream;
  openAddTextStream(&stream, file);
  const AddListStart start = startAddListStream(&stream);
  if (start == AddListStart::kUtf16) return PiecesReadResult::kUtf16;
  out->utf8Mark = start == AddListStart::kUtf8Mark;
  const char* piece = nullptr;
  size_t length = 0;
  size_t at = out->utf8Mark ? kUtf8MarkBytes : 0;
  size_t line = 1;
  size_t part = 1;
  while (nextAddPiece(&stream, &piece, &length)) {
    AddPiece p;
    p.bytes.assign(piece, length);
    p.line = line;
    p.part = part;
    p.endsLine = length > 0 && piece[length - 1] == '\n';
    const size_t body = p.endsLine ? length - 1 : length;
    if (raw.compare(at, body, piece, body) != 0) return PiecesReadResult::kChanged;
    at += body;
    if (p.endsLine) {
      if (raw.compare(at, 2, "\r\n") == 0) {
        p.crLf = true;
        at += 2;
      } else if (at < raw.size() && raw[at] == '\n') {
        at += 1;
      } else {
        return PiecesReadResult::kChanged;
      }
      ++line;
      part = 1;
    } else {
      ++part;
    }
    out->pieces.push_back(std::move(p));
  }
  if (stream.readError) return PiecesReadResult::kChanged;
  if (at < raw.size()) {
    if (raw[at] != '\x1A') return PiecesReadResult::kChanged;
    out->stopped = true;
    out->stopOffset = at;
  }
  return PiecesReadResult::kRead;
}

void countPartsPerLine(std::vector<AddPiece>* pieces) {
  size_t first = 0;
  for (size_t i = 0; i <= pieces->size(); ++i) {
    if (i < pieces->size() && (*pieces)[i].line == (*pieces)[first].line) continue;
    for (size_t j = first; j < i; ++j) (*pieces)[j].parts = i - first;
    first = i;
  }
}

void appendLineEnd(const AddPiece& piece, std::string* out) {
  if (piece.endsLine) *out += piece.crLf ? "\r\n" : "\n";
}

}  // namespace

const char* const kUtf16ListProblem = wordsOfAddList(AddListLoadResult::kUtf16).toolWords;

const char kUnreadListProblem[] =
    "cannot be read to its end (it broke off, or its size changed while it was read)";

bool readAddFile(FILE* file, AddFile* out, std::string* problem) {
  *out = AddFile();
  const uint64_t sizeAtOpen = streamSizeAtOpen(file);
  std::string raw;
  if (!readAllBytes(file, &raw)) {
    *problem = "cannot be read";
    return false;
  }
  // As the updater: a list that ends before the size it was opened with, or
  // after it, is not the list that was opened.
  if (sizeAtOpen != kUnknownStreamSize && raw.size() != sizeAtOpen) {
    *problem = kUnreadListProblem;
    return false;
  }
  out->size = raw.size();
  std::rewind(file);
  const PiecesReadResult read = readPieces(file, raw, out);
  if (read != PiecesReadResult::kRead) {
    *out = AddFile();
    *problem = read == PiecesReadResult::kUtf16
                   ? kUtf16ListProblem
                   : "cannot be read (did it change while it was read?)";
    return false;
  }
  countPartsPerLine(&out->pieces);
  return true;
}

FILE* openAddListFile(const std::string& path, std::string* problem) {
  DiskFault fault = DiskFaultKind::kNone;
  FILE* stream = openForReading(path.c_str(), &fault);
  if (!stream) {
    *problem = fault.kind == DiskFaultKind::kNotFound   ? "no such file"
               : fault.kind == DiskFaultKind::kNotAFile ? "is not a file"
               : fault.kind == DiskFaultKind::kBusy     ? "is in use by another program"
                                                        : "cannot be opened";
  }
  return stream;
}

bool readAddFilePath(const std::string& path, AddFile* out, std::string* problem) {
  FILE* file = openAddListFile(path, problem);
  if (!file) return false;
  const bool read = readAddFile(file, out, problem);
  std::fclose(file);
  return read;
}

AddLineMode addFileMode(const AddFile& file) {
  // c_str(): the updater decides on its NUL-terminated line buffer.
  return addModeOfFirstLine(file.pieces.empty() ? "" : file.pieces[0].bytes.c_str());
}

bool rewriteAddList(const AddFile& file, AddLineMode target, std::string* out,
                    std::string* problem) {
  const bool toScrambled = target == AddLineMode::kScrambled;
  if (file.pieces.empty()) {
    *problem = "is empty: a list needs a first line";
    return false;
  }
  if (addFileMode(file) == target) {
    *problem = toScrambled ? "is not a plain list: its first line does not begin with \"[Add]\""
                           : "is already a plain list: its first line begins with \"[Add]\"";
    return false;
  }
  if (file.stopped) {
    // The updater reads nothing from there on, so no form of the rest could
    // mean anything to it; a silent cut would hide that from the publisher.
    *problem = "holds a byte 0x1A at offset " + std::to_string(file.stopOffset) +
               ", where the updater stops reading; remove it first";
    return false;
  }
  out->clear();
  const AddPiece& first = file.pieces[0];
  std::string firstLine = toScrambled ? kScrambledFirstLine : kPlainListTag;
  // An overlong first line goes on being read as pieces; the new first line
  // fills a whole piece so that the rest keeps its place.
  if (!first.endsLine && file.pieces.size() > 1) firstLine.resize(kAddPieceBytes, ' ');
  *out += firstLine;
  appendLineEnd(first, out);
  for (size_t i = 1; i < file.pieces.size(); ++i) {
    const AddPiece& piece = file.pieces[i];
    std::string bytes = piece.bytes;
    if (piece.endsLine) bytes.pop_back();
    unscrambleBytes(&bytes[0], bytes.size());
    *out += bytes;
    appendLineEnd(piece, out);
  }
  return true;
}
