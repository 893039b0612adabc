// import: a table as a spreadsheet writes it, made into the list players get.
#include <cstdio>
#include <string>
#include <vector>

#include "add_pieces.h"
#include "addlist/decimal_conversion.h"
#include "addlist/unscramble.h"
#include "commands.h"
#include "import_messages.h"
#include "import_table.h"
#include "output_file.h"

namespace {

// Enough to mend a table by; the count of the rest says how much is left.
constexpr size_t kMostProblemLines = 20;

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The plain list, one piece a line as the updater reads it, so that the
// scrambled form is the tool's own rewrite of it.
AddFile plainListOf(const std::vector<ImportedId>& ids) {
  AddFile file;
  const auto addLine = [&file](const std::string& text) {
    AddPiece piece;
    piece.bytes = text + "\n";
    piece.line = file.pieces.size() + 1;
    piece.part = piece.parts = 1;
    piece.endsLine = piece.crLf = true;
    file.pieces.push_back(piece);
  };
  addLine(kPlainListTag);
  for (const ImportedId& id : ids) addLine(std::to_string(id.value));
  return file;
}

std::string bytesOf(const AddFile& file) {
  std::string bytes;
  for (const AddPiece& piece : file.pieces) {
    bytes += piece.bytes.substr(0, piece.bytes.size() - 1) + "\r\n";
  }
  return bytes;
}

// What the updater reads from the bytes about to be written, with its own
// mode rule, unscramble and conversion: the list ships only if that is
// every identifier of the table, in its order.
bool readsBackAs(const std::string& bytes, const std::vector<ImportedId>& ids) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() != ids.size() + 1) return false;
  const AddLineMode mode = addModeOfFirstLine(lines[0].c_str());
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string line = lines[i + 1];
    if (mode == AddLineMode::kScrambled) unscrambleLine(&line[0]);
    int32_t value = 0;
    if (!convertDecimal(line.data(), line.size(), &value) || value != ids[i].value) return false;
  }
  return true;
}

void tell(const std::string& table, const std::string& line) {
  std::fprintf(stderr, "fernholt-tool: %s: %s\n", table.c_str(), line.c_str());
}

// What is left of an open file, appended to bytes; false on a read error.
bool readAllBytes(FILE* file, std::string* bytes) {
  std::vector<char> block(size_t{1} << 16);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    bytes->append(block.data(), got);
  return !std::ferror(file);
}

bool readTablePath(const std::string& path, Table* table, std::string* problem) {
  FILE* stream = openAddListFile(path, problem);
  if (!stream) return false;
  std::string bytes;
  const bool read = readAllBytes(stream, &bytes);
  std::fclose(stream);
  if (!read) {
    *problem = "cannot be read";
    return false;
  }
  return readTable(bytes, table, problem);
}

}  // namespace

int runImport(const ImportOptions& options) {
  const std::string& in = options.table;
  Table table;
  std::string problem;
  if (!readTablePath(in, &table, &problem)) return reportFileProblem(in, problem);
  ImportRequest request;
  request.columnNumber = options.columnNumber;
  request.dropRepeats = options.dropRepeats;
  if (!options.columnName.empty()) {
    const std::string name = trimmedCell(options.columnName, false);
    request.isColumnName = [&table, name](const std::string& header) {
      std::string utf8;
      return cellAsUtf8(header, isShiftJis(table.encoding), &utf8) &&
             sameIgnoringAsciiCase(utf8, name);
    };
  }
  const ImportResult result = importTable(table, request);
  for (const std::string& line : importNoteLines(table, result)) tell(in, line);
  if (!result.problems.empty()) {
    const std::vector<std::string> lines = importProblemLines(table, result, options.columnName);
    for (size_t i = 0; i < lines.size() && i < kMostProblemLines; ++i) tell(in, lines[i]);
    if (lines.size() > kMostProblemLines) {
      tell(in, "and " + std::to_string(lines.size() - kMostProblemLines) + " more like them");
    }
    const ImportProblemKind kind = result.problems[0].kind;
    if (kind == ImportProblemKind::kBadCell || kind == ImportProblemKind::kEmptyBesideNumber ||
        kind == ImportProblemKind::kRepeated) {
      tell(in, "refused: nothing was written");
    }
    return kExitBadData;
  }
  const AddFile plain = plainListOf(result.ids);
  std::string bytes = bytesOf(plain);
  if (options.scramble && !rewriteAddList(plain, AddLineMode::kScrambled, &bytes, &problem)) {
    return reportFileProblem(in, problem);
  }
  if (!readsBackAs(bytes, result.ids)) {
    return reportFileProblem(in,
                             "refused: the list made of it does not read back as its "
                             "identifiers (a fault of this tool); nothing was written");
  }
  const std::string out = options.out;
  if (!writeOutput(out, bytes, &problem)) return reportFileProblem(out, problem);
  const char* form = options.scramble ? "scrambled" : "plain";
  if (out.empty()) {
    tell(in, importSummary(table, result, ""));
  } else {
    std::printf("%s: the %s list of %s\n", out.c_str(), form,
                importSummary(table, result, in).c_str());
  }
  return kExitOk;
}
