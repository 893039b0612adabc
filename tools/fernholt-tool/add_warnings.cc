#include "add_warnings.h"

#include <algorithm>

namespace {

bool isBlank(const PieceReport& piece) {
  return piece.result == PieceResult::kEmpty ||
         ((piece.result == PieceResult::kNoDigits || piece.result == PieceResult::kNoNumber) &&
          !isNonBlankWithoutValue(piece));
}

std::string valuesGiven(const std::vector<const PieceReport*>& pieces) {
  std::string values;
  for (const PieceReport* piece : pieces) {
    if (piece->result != PieceResult::kValue) continue;
    if (!values.empty()) values += ", ";
    values += std::to_string(piece->value);
  }
  return values.empty() ? "nothing" : values;
}

// A line of several pieces whose later pieces are more than white space: each
// piece is converted by itself, so the line does not mean what it shows.
std::string overlongWarning(const std::vector<const PieceReport*>& pieces, const AddFile& file) {
  size_t bytes = 0;
  for (const PieceReport* piece : pieces) {
    const AddPiece& raw = file.pieces[piece->index];
    bytes += raw.bytes.size() - (raw.endsLine ? 1 : 0);
  }
  return "is " + std::to_string(bytes) + " bytes long; the updater reads it in " +
         std::to_string(pieces.size()) + " pieces of at most " + std::to_string(kAddPieceBytes) +
         " bytes, each converted by itself, and gets " + valuesGiven(pieces);
}

std::string pieceWarning(const PieceReport& piece) {
  std::string text;
  if (piece.result == PieceResult::kValue) {
    if (piece.wrapped) {
      text =
          piece.digits + " does not fit 32 bits; the updater reads " + std::to_string(piece.value);
    } else if (!piece.ignored.empty()) {
      text = "the updater reads " + std::to_string(piece.value);
    }
    if (!piece.ignored.empty()) text += " and ignores " + quotedText(piece.ignored) + " after it";
  } else if (isNonBlankWithoutValue(piece)) {
    text = "gives nothing: " + whyNothing(piece);
  }
  if (piece.cutAtNul) {
    text += std::string(text.empty() ? "" : "; ") + "a NUL byte ends what is read of it";
  }
  return text;
}

// The warning for one line, given its pieces; "" when it reads as it shows.
std::string lineWarning(const std::vector<const PieceReport*>& pieces, const AddFile& file) {
  std::vector<const PieceReport*> converted;
  for (const PieceReport* piece : pieces) {
    if (piece->result != PieceResult::kModeLine) converted.push_back(piece);
  }
  const bool firstLine = converted.size() < pieces.size();
  const auto laterNonBlank =
      std::count_if(converted.begin() + (firstLine || converted.empty() ? 0 : 1), converted.end(),
                    [](const PieceReport* piece) { return !isBlank(*piece); });
  if (laterNonBlank > 0) return overlongWarning(pieces, file);
  return converted.empty() || firstLine ? "" : pieceWarning(*converted.front());
}

}  // namespace

std::vector<AddListWarning> addListWarnings(const AddListReport& report) {
  const AddFile& file = report.file;
  std::vector<AddListWarning> warnings;
  std::vector<const PieceReport*> line;
  for (size_t i = 0; i <= report.pieces.size(); ++i) {
    const bool sameLine =
        i < report.pieces.size() && !line.empty() &&
        file.pieces[report.pieces[i].index].line == file.pieces[line.front()->index].line;
    if (!line.empty() && !sameLine) {
      const std::string text = lineWarning(line, file);
      if (!text.empty()) warnings.push_back({file.pieces[line.front()->index].line, text});
      line.clear();
    }
    if (i < report.pieces.size()) line.push_back(&report.pieces[i]);
  }
  const bool anyValue =
      std::any_of(report.pieces.begin(), report.pieces.end(),
                  [](const PieceReport& piece) { return piece.result == PieceResult::kValue; });
  if (!anyValue) warnings.push_back({0, "the list gives no identifiers"});
  const bool oneLine = !file.pieces.empty() && file.pieces.back().line == 1;
  const bool holdsCr = std::any_of(file.pieces.begin(), file.pieces.end(), [](const AddPiece& p) {
    return p.bytes.find('\r') != std::string::npos;
  });
  if (oneLine && holdsCr) {
    warnings.push_back({0,
                        "it is a single line with CR bytes in it: the updater ends a line only "
                        "at LF, so CR line ends (as some old editors write them) make the whole "
                        "list its first line; save it with CR LF or LF line ends"});
  }
  if (file.stopped) {
    warnings.push_back({0, "the updater stops reading at the byte 0x1A at offset " +
                               std::to_string(file.stopOffset) + "; the " +
                               std::to_string(file.size - file.stopOffset) +
                               " bytes from there on are not read"});
  }
  return warnings;
}

std::string formatAddListWarning(const AddListWarning& warning, const std::string& name,
                                 bool strict) {
  std::string out = "fernholt-tool: " + name + ": ";
  if (warning.line > 0) out += "line " + std::to_string(warning.line) + ": ";
  return out + (strict ? "error: " : "warning: ") + warning.text + "\n";
}
