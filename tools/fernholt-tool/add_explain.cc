#include "add_explain.h"

#include "addlist/decimal_conversion.h"
#include "list_encoding.h"
#include "text_display.h"

namespace {

// A plain range test does not depend on the locale and, unlike std::isdigit, is defined for
// negative char values, which Shift-JIS bytes can be.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the sign and digits the conversion takes begin, and where they end.
void numberBounds(const std::string& text, size_t* start, size_t* end) {
  size_t i = 0;
  while (i < text.size() && isDecimalSpace(text[i])) ++i;
  *start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  *end = i;
}

bool onlyConversionSpace(const std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (!isDecimalSpace(text[i])) return false;
  }
  return true;
}

// The digits written the way std::to_string writes the number they mean,
// so that a value that did not wrap compares equal.
std::string canonicalNumber(const std::string& digits) {
  // "+007" becomes "7" and "-0" becomes "0". The loop stops before the last character, so a number
  // made only of zeros keeps one. Digits too large for 32 bits stay as written and so cannot equal
  // the text of the stored value.
  const bool negative = !digits.empty() && digits[0] == '-';
  size_t i = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  const std::string magnitude = digits.substr(i);
  return negative && magnitude != "0" ? "-" + magnitude : magnitude;
}

std::string placeOf(const PieceReport& report, const AddPiece& piece) {
  std::string place =
      "piece " + std::to_string(report.index + 1) + ", line " + std::to_string(piece.line);
  // The parts of an overlong line share its line number, so the part is needed to tell them apart.
  if (piece.parts > 1) {
    place += " part " + std::to_string(piece.part) + " of " + std::to_string(piece.parts) +
             " (overlong line)";
  }
  return place;
}

std::string outcomeOf(const PieceReport& report, AddLineMode mode, TextEncoding encoding) {
  const std::string modeName = mode == AddLineMode::kPlain ? "plain" : "scrambled";
  switch (report.result) {
    case PieceResult::kModeLine:
      return "first line, not converted: " + quotedText(report.text, encoding);
    case PieceResult::kValue: {
      std::string out = modeName + ": value " + std::to_string(report.value);
      if (report.wrapped) out += " (wrapped: " + report.digits + " does not fit 32 bits)";
      if (!report.ignored.empty()) {
        out += " (ignored after it: " + quotedText(report.ignored, encoding) + ")";
      }
      return out;
    }
    case PieceResult::kEmpty:
      return modeName + ": nothing: empty";
    case PieceResult::kNoDigits:
    case PieceResult::kNoNumber:
      break;
  }
  return modeName + ": nothing: " + whyNothing(report, encoding);
}

}  // namespace

PieceReport reportOfPiece(size_t index, const AddPiece& piece, const AddListPieceRead& read) {
  PieceReport report;
  report.index = index;
  report.text = read.text;
  report.cutAtNul = piece.bytes.find('\0') != std::string::npos;
  if (!report.text.empty() && report.text.back() == '\n') report.text.pop_back();
  if (!read.converted) {
    report.result = PieceResult::kModeLine;
  } else if (read.gaveValue) {
    report.result = PieceResult::kValue;
    report.value = read.value;
    size_t start = 0;
    size_t end = 0;
    numberBounds(report.text, &start, &end);
    report.digits = report.text.substr(start, end - start);
    report.wrapped = canonicalNumber(report.digits) != std::to_string(report.value);
    if (!onlyConversionSpace(report.text, end)) report.ignored = report.text.substr(end);
  } else if (report.text.empty()) {
    report.result = PieceResult::kEmpty;
  } else {
    const bool digits = report.text.find_first_of("0123456789") != std::string::npos;
    report.result = digits ? PieceResult::kNoNumber : PieceResult::kNoDigits;
  }
  return report;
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
  if (file.utf8Mark) {
    out += name +
           ": note: a UTF-8 byte order mark (EF BB BF) opens the file; it is skipped, as "
           "the updater skips it\n";
  }
  ListEncodingGuess guess;
  for (const PieceReport& piece : report.pieces) {
    const AddPiece& read = file.pieces[piece.index];
    guess.add(read.bytes, piece.text, read.endsLine);
  }
  const TextEncoding encoding = guess.encoding();
  if (encoding == TextEncoding::kUtf8 && guess.holdsMoreThanAscii()) {
    out += name +
           ": note: it is UTF-8 text and is shown as such; the updater reads its digits, signs "
           "and spaces as it reads them in Shift-JIS\n";
  }
  size_t values = 0;
  for (const PieceReport& piece : report.pieces) {
    out +=
        placeOf(piece, file.pieces[piece.index]) + ": " + outcomeOf(piece, report.mode, encoding);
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

// A line of only spaces also ends up as kNoDigits, so the text is checked again to leave it out.
bool isNonBlankWithoutValue(const PieceReport& piece) {
  return (piece.result == PieceResult::kNoDigits || piece.result == PieceResult::kNoNumber) &&
         !onlyConversionSpace(piece.text, 0);
}

std::string whyNothing(const PieceReport& piece, TextEncoding encoding) {
  return (piece.result == PieceResult::kNoNumber ? "does not start with a number: "
                                                 : "no digits in ") +
         quotedText(piece.text, encoding);
}
