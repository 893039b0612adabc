#include "add_warnings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "add_first_line.h"
#include "addlist/add_text_stream.h"
#include "addlist/unscramble.h"
#include "list_encoding.h"
#include "pasted_text.h"

namespace {

constexpr size_t kRepeatLinesShown = 10;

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
std::string overlongWarning(const std::vector<const PieceReport*>& pieces,
                            const std::vector<const AddPiece*>& raw) {
  // LFs are not counted, and the reading has dropped the CR before them. A line of 250 spaces and
  // 1234567 gives 257 bytes, 2 pieces and the values 12345, 67.
  size_t bytes = 0;
  for (const AddPiece* piece : raw) bytes += piece->bytes.size() - (piece->endsLine ? 1 : 0);
  return "is " + std::to_string(bytes) + " bytes long; the updater reads it in " +
         std::to_string(pieces.size()) + " pieces of at most " + std::to_string(kAddPieceBytes) +
         " bytes, each converted by itself, and gets " + valuesGiven(pieces);
}

std::string pieceWarning(const PieceReport& piece, TextEncoding encoding) {
  std::string text;
  if (piece.result == PieceResult::kValue) {
    if (piece.wrapped) {
      text =
          piece.digits + " does not fit 32 bits; the updater reads " + std::to_string(piece.value);
    } else if (!piece.ignored.empty()) {
      text = "the updater reads " + std::to_string(piece.value);
    }
    if (!piece.ignored.empty()) {
      text += " and ignores " + quotedText(piece.ignored, encoding) + " after it";
    }
  } else if (isNonBlankWithoutValue(piece)) {
    text = "gives nothing: " + whyNothing(piece, encoding);
  }
  if (piece.cutAtNul) {
    text += std::string(text.empty() ? "" : "; ") + "a NUL byte ends what is read of it";
  }
  if (!text.empty()) {
    if (const std::string named = namePastedText(piece.text); !named.empty()) {
      text += "; " + named;
    }
  }
  return text;
}

// A later line of a list read as scrambled that was written as plain text:
// the warning that names it, or "". Its unscrambled bytes are what the other
// warnings would tell of, and they only show the symptom.
std::string plainLineWarning(const PieceReport& piece, const AddPiece& raw, TextEncoding encoding) {
  std::string bytes = raw.bytes;
  if (raw.endsLine) bytes.pop_back();
  // A title line above the tag made the whole list scrambled.
  if (bytes.compare(0, std::strlen(kPlainListTag), kPlainListTag) == 0) {
    return "is " + quotedText(bytes, encoding) + ": the first line must be \"" + kPlainListTag +
           "\" for a plain list";
  }
  // A line that unscrambles into a clean number may well be scrambled (the
  // scrambled form of 12 is "59"); one that gives more than a number is not.
  if (isPlainDecimalLine(bytes) && bytes.find_first_of("0123456789") != std::string::npos &&
      !isPlainDecimalLine(piece.text)) {
    return "is plain text in a scrambled list; the updater " +
           (piece.result == PieceResult::kValue ? "reads it as " + std::to_string(piece.value)
                                                : std::string("gets nothing from it"));
  }
  return "";
}

// The warning for one line, given its pieces; "" when it reads as it shows.
std::string lineWarning(const std::vector<const PieceReport*>& pieces,
                        const std::vector<const AddPiece*>& raw, AddLineMode mode,
                        TextEncoding encoding) {
  std::vector<const PieceReport*> converted;
  for (const PieceReport* piece : pieces) {
    if (piece->result != PieceResult::kModeLine) converted.push_back(piece);
  }
  const bool firstLine = converted.size() < pieces.size();
  const auto laterNonBlank =
      std::count_if(converted.begin() + (firstLine || converted.empty() ? 0 : 1), converted.end(),
                    [](const PieceReport* piece) { return !isBlank(*piece); });
  if (laterNonBlank > 0) return overlongWarning(pieces, raw);
  if (converted.empty() || firstLine) return "";
  if (mode == AddLineMode::kScrambled) {
    std::string named = plainLineWarning(*converted.front(), *raw.front(), encoding);
    if (!named.empty()) return named;
  }
  return pieceWarning(*converted.front(), encoding);
}

}  // namespace

void AddListWarner::add(const AddPiece& piece, const PieceReport& report) {
  if (!line_.empty() && line_.front().first.line != piece.line) endLine();
  anyValue_ = anyValue_ || report.result == PieceResult::kValue;
  encoding_.add(piece.bytes, report.text, piece.endsLine);
  if (report.result == PieceResult::kModeLine) {
    firstLine_ = piece.bytes;
    if (piece.endsLine) firstLine_.pop_back();
    mode_ = addModeOfFirstLine(piece.bytes.c_str());
  } else {
    laterArePlain_ = laterArePlain_ && isPlainDecimalLine(piece.bytes);
    laterDigit_ = laterDigit_ || piece.bytes.find_first_of("0123456789") != std::string::npos;
  }
  if (report.result == PieceResult::kValue) linesOfValue_[report.value].push_back(piece.line);
  holdsCr_ = holdsCr_ || piece.bytes.find('\r') != std::string::npos;
  lastLine_ = piece.line;
  line_.push_back({piece, report});
}

std::vector<AddListWarning> AddListWarner::finish(bool stopped, uint64_t stopOffset,
                                                  uint64_t size) {
  endLine();
  const TextEncoding encoding = encoding_.encoding();
  for (EncodedWarning& warning : lineWarnings_) {
    warnings_.push_back({warning.line, std::move(warning.text[static_cast<size_t>(encoding)])});
  }
  warnFirstLine(encoding);
  warnRepeats();
  // In the file's order, the list as a whole last.
  std::stable_sort(warnings_.begin(), warnings_.end(),
                   [](const AddListWarning& a, const AddListWarning& b) {
                     return a.line - 1 < b.line - 1;  // line 0 wraps to the end
                   });
  if (!anyValue_) warnings_.push_back({0, "the list gives no identifiers"});
  if (lastLine_ == 1 && holdsCr_) {
    warnings_.push_back({0,
                         "it is a single line with CR bytes in it: the updater ends a line "
                         "only at LF, so CR line ends (as some old editors write them) make "
                         "the whole list its first line; save it with CR LF or LF line ends"});
  }
  if (stopped) {
    warnings_.push_back({0, "the updater stops reading at the byte 0x1A at offset " +
                                std::to_string(stopOffset) + "; the " +
                                std::to_string(size - stopOffset) +
                                " bytes from there on are not read"});
  }
  return std::move(warnings_);
}

void AddListWarner::warnFirstLine(TextEncoding encoding) {
  if (!sawFirstLine()) return;
  std::string text;
  if (looksLikeUtf16(firstLine_)) {
    text =
        "it looks like UTF-16 text without a byte order mark (a NUL byte beside every "
        "character): the updater reads it byte by byte and gets no identifiers from it; save "
        "it again as Shift-JIS or UTF-8";
  } else if (addModeOfFirstLine(firstLine_.c_str()) == AddLineMode::kScrambled) {
    text = scrambledFirstLineWarning(firstLine_, laterArePlain_ && laterDigit_, encoding);
  }
  if (!text.empty()) warnings_.push_back({1, text});
}

// One warning for every time an identifier is given again: each player
// would get it that many times.
void AddListWarner::warnRepeats() {
  for (const auto& [value, lines] : linesOfValue_) {
    if (lines.size() < 2) continue;
    // A row pasted thousands of times names only its first lines: each of
    // its warnings must stay one short line.
    const size_t shown = std::min(lines.size(), kRepeatLinesShown);
    std::string on;
    for (size_t i = 0; i < shown; ++i) {
      on += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    }
    if (shown < lines.size()) on += " and " + std::to_string(lines.size() - shown) + " more";
    for (size_t i = 1; i < lines.size(); ++i) {
      warnings_.push_back({lines[i], std::to_string(value) + " is given more than once, on lines " +
                                         on + ": every player gets it " +
                                         std::to_string(lines.size()) + " times"});
    }
  }
}

void AddListWarner::endLine() {
  if (line_.empty()) return;
  std::vector<const PieceReport*> reports;
  std::vector<const AddPiece*> pieces;
  for (const auto& entry : line_) {
    pieces.push_back(&entry.first);
    reports.push_back(&entry.second);
  }
  // Which encoding the list is in is known only at its end: the warning is
  // told in both.
  EncodedWarning warning{line_.front().first.line, {}};
  warning.text[0] = lineWarning(reports, pieces, mode_, TextEncoding::kShiftJis);
  if (!warning.text[0].empty()) {
    warning.text[1] = lineWarning(reports, pieces, mode_, TextEncoding::kUtf8);
    lineWarnings_.push_back(std::move(warning));
  }
  line_.clear();
}

std::string formatAddListWarning(const AddListWarning& warning, const std::string& name,
                                 bool strict) {
  std::string out = "fernholt-tool: " + name + ": ";
  if (warning.line > 0) out += "line " + std::to_string(warning.line) + ": ";
  return out + (strict ? "error: " : "warning: ") + warning.text + "\n";
}
