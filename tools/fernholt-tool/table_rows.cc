#include "table_rows.h"

namespace {

// The length of the line end at i: 2 for CR LF, 1 for LF or a lone CR, else 0.
size_t lineEndAt(const std::string& text, size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] != '\r') return 0;
  return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

char tableDelimiter(const std::string& text) {
  bool quoted = false;
  bool rowHasText = false;
  bool rowHasSemicolon = false;
  bool everyRowHasSemicolon = true;
  bool anyRow = false;
  const auto endRow = [&] {
    if (rowHasText) {
      anyRow = true;
      everyRowHasSemicolon = everyRowHasSemicolon && rowHasSemicolon;
    }
    rowHasText = rowHasSemicolon = false;
  };
  // Quotes in RFC 4180 fields come in pairs, "" among them, so counting them
  // tells inside from outside.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) {
      rowHasText = true;
      continue;
    }
    if (c == '\t') return '\t';
    const size_t end = lineEndAt(text, i);
    if (end > 0) {
      endRow();
      i += end - 1;
    } else {
      rowHasText = rowHasText || !isBlank(c);
      rowHasSemicolon = rowHasSemicolon || c == ';';
    }
  }
  endRow();
  return anyRow && everyRowHasSemicolon ? ';' : ',';
}

const char* delimiterName(char delimiter) {
  return delimiter == '\t' ? "tab" : delimiter == ';' ? "semicolon" : "comma";
}

bool splitTableRows(const std::string& text, char delimiter, std::vector<TableRow>* rows,
                    std::string* problem) {
  rows->clear();
  size_t line = 1;
  size_t i = 0;
  while (i < text.size()) {
    TableRow row;
    row.line = line;
    bool rowEnded = false;
    while (!rowEnded) {
      TableCell cell;
      // Blanks before an opening quote are taken as padding, not as text.
      size_t start = i;
      while (start < text.size() && isBlank(text[start]) && text[start] != delimiter) ++start;
      if (start < text.size() && text[start] == '"') {
        cell.quoted = true;
        const size_t openLine = line;
        i = start + 1;
        for (;;) {
          if (i >= text.size()) {
            *problem = "row " + std::to_string(rows->size() + 1) + ", column " +
                       std::to_string(row.cells.size() + 1) + ": the quote on line " +
                       std::to_string(openLine) + " opens a cell that never closes";
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              cell.text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          const size_t end = lineEndAt(text, i);
          if (end > 0) ++line;
          cell.text.append(text, i, end > 0 ? end : 1);
          i += end > 0 ? end : 1;
        }
        while (i < text.size() && isBlank(text[i]) && text[i] != delimiter) ++i;
      }
      // The unquoted field, or what follows a closing quote up to the delimiter.
      while (i < text.size() && text[i] != delimiter && lineEndAt(text, i) == 0) {
        if (text[i] == '"' || cell.quoted) cell.strayQuote = true;
        cell.text += text[i++];
      }
      row.cells.push_back(std::move(cell));
      if (i >= text.size()) {
        rowEnded = true;
      } else if (text[i] == delimiter) {
        ++i;
        // A delimiter at the very end still ends an empty last cell.
        if (i >= text.size()) row.cells.emplace_back(), rowEnded = true;
      } else {
        i += lineEndAt(text, i);
        rowEnded = true;
      }
    }
    row.lastLine = line;
    rows->push_back(std::move(row));
    ++line;
  }
  return true;
}
