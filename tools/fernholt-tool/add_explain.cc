#include "add_explain.h"

#include <cstring>

#include "addlist/add_text_stream.h"
#include "addlist/decimal_conversion.h"
#include "text_display.h"

namespace {

// The sign and digits the conversion takes, as written.
std::string signedDigitsOf(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isDecimalSpace(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return text.substr(start, i - start);
}

// The digits written the way std::to_string writes the number they mean,
// so that a value that did not wrap compares equal.
std::string canonicalNumber(const std::string& digits) {
  const bool negative = !digits.empty() && digits[0] == '-';
  size_t i = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  const std::string magnitude = digits.substr(i);
  return negative && magnitude != "0" ? "-" + magnitude : magnitude;
}

PieceReport reportOfLine(size_t index, const AddPiece& piece, const char* line, bool convert) {
  PieceReport report;
  report.index = index;
  report.text = line;
  report.cutAtNul = piece.bytes.find('\0') != std::string::npos;
  if (!report.text.empty() && report.text.back() == '\n') report.text.pop_back();
  if (!convert) {
    report.result = PieceResult::kModeLine;
  } else if (convertDecimal(line, std::strlen(line), &report.value)) {
    report.result = PieceResult::kValue;
    report.digits = signedDigitsOf(report.text);
    report.wrapped = canonicalNumber(report.digits) != std::to_string(report.value);
  } else {
    report.result = report.text.empty() ? PieceResult::kEmpty : PieceResult::kNoDigits;
  }
  return report;
}

std::string quoted(const std::string& text) { return "\"" + displayCp932(text) + "\""; }

std::string placeOf(const PieceReport& report, const AddPiece& piece) {
  std::string place =
      "piece " + std::to_string(report.index + 1) + ", line " + std::to_string(piece.line);
  if (piece.parts > 1) {
    place += " part " + std::to_string(piece.part) + " of " + std::to_string(piece.parts) +
             " (overlong line)";
  }
  return place;
}

std::string outcomeOf(const PieceReport& report, AddLineMode mode) {
  const std::string modeName = mode == AddLineMode::kPlain ? "plain" : "scrambled";
  switch (report.result) {
    case PieceResult::kModeLine:
      return "first line, not converted: " + quoted(report.text);
    case PieceResult::kValue:
      if (report.wrapped) {
        return modeName + ": value " + std::to_string(report.value) +
               " (wrapped: " + report.digits + " does not fit 32 bits)";
      }
      return modeName + ": value " + std::to_string(report.value);
    case PieceResult::kEmpty:
      return modeName + ": nothing: empty";
    case PieceResult::kNoDigits:
      break;
  }
  return modeName + ": nothing: no digits in " + quoted(report.text);
}

}  // namespace

bool explainAddList(FILE* file, AddListReport* report, std::string* problem) {
  *report = AddListReport();
  if (!readAddFile(file, &report->file, problem)) return false;
  const std::vector<AddPiece>& pieces = report->file.pieces;
  std::rewind(file);
  AddTextStream stream;
  openAddTextStream(&stream, file);
  char line[kAddLineBufferBytes];
  // The updater's reading piece by piece (readAddLine), which its faster
  // whole-list path is held to by the core's tests; the second reading must
  // meet the same pieces as the first.
  bool same = true;
  size_t index = 0;
  if (readAddLine(&stream, line, AddLineMode::kPlain)) {
    report->mode = addModeOfFirstLine(line);
    for (bool more = true; more && same; more = readAddLine(&stream, line, report->mode)) {
      same = index < pieces.size();
      if (same) report->pieces.push_back(reportOfLine(index, pieces[index], line, index > 0));
      ++index;
    }
  }
  if (!same || index != pieces.size() || stream.readError) {
    *report = AddListReport();
    *problem = "cannot be read (did it change while it was read?)";
    return false;
  }
  return true;
}

std::string formatAddListReport(const AddListReport& report, const std::string& name) {
  const AddFile& file = report.file;
  if (file.pieces.empty()) {
    return name + ": empty: no first line, no identifiers\n";
  }
  std::string out = name + ": ";
  out += report.mode == AddLineMode::kPlain
             ? "plain list: the first line begins with \"[Add]\"\n"
             : "scrambled list: the first line does not begin with \"[Add]\"\n";
  const std::string hint = encodingHint(file);
  if (!hint.empty()) out += name + ": note: " + hint + "\n";
  size_t values = 0;
  for (const PieceReport& piece : report.pieces) {
    out += placeOf(piece, file.pieces[piece.index]) + ": " + outcomeOf(piece, report.mode);
    if (piece.cutAtNul) out += " (a NUL byte ends what is read of it)";
    out += "\n";
    if (piece.result == PieceResult::kValue) ++values;
  }
  if (file.stopped) {
    out += name + ": reading stops at the byte 0x1A at offset " + std::to_string(file.stopOffset) +
           "; the " + std::to_string(file.size - file.stopOffset) +
           " bytes from there on are not read\n";
  }
  out += name + ": " + std::to_string(values) + (values == 1 ? " identifier\n" : " identifiers\n");
  return out;
}
