#include "add_pieces.h"

#include <utility>

#include "addlist/add_text_stream.h"
#include "addlist/unscramble.h"
#include "main/outcome_table.h"
#include "savefile/disk.h"

// Must not begin with kPlainListTag, or the updater would read the list below it as plain.
const char kScrambledFirstLine[] = "FernholtAdd scrambled";

namespace {

void appendLineEnd(const AddPiece& piece, std::string* out) {
  if (piece.endsLine) *out += piece.crLf ? "\r\n" : "\n";
}

}  // namespace

const char* const kUtf16ListProblem = wordsOfAddList(AddListLoadResult::kUtf16).toolWords;

const char kUnreadListProblem[] =
    "cannot be read to its end (it broke off, or its size changed while it was read)";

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
  // Untouched until here, so a refusal leaves the output as it was. A skipped byte order mark is
  // not written back.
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
    // The LF stays outside the transformation, or the line would no longer end there.
    if (piece.endsLine) bytes.pop_back();
    // The same call scrambles and unscrambles, since XOR with the same key twice gives the bytes
    // back. Each piece gets a call of its own and so starts the key at position 0.
    unscrambleBytes(&bytes[0], bytes.size());
    *out += bytes;
    appendLineEnd(piece, out);
  }
  return true;
}
