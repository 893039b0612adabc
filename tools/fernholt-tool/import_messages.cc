#include "import_messages.h"

#include <algorithm>
#include <cstdio>

#include "cp932.h"
#include "table_chars.h"
#include "text_display.h"

namespace {

std::string codeName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

std::string number(size_t n) { return std::to_string(n); }

// "1", "1 and 2", "1, 2 and 3".
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// The table and what import made of it: what every message names.
struct Said {
  const Table& table;
  const ImportResult& result;
};

std::string cellShown(const Said& say, size_t row, size_t column) {
  const std::vector<TableCell>& cells = say.table.rows[row].cells;
  return quotedCell(column < cells.size() ? cells[column].text : "",
                    isShiftJis(say.table.encoding));
}

// The spreadsheet's row, and the line where a cell with line ends above has
// moved it.
std::string rowNamed(const Said& say, size_t r) {
  const size_t line = say.table.rows[r].line;
  return "row " + number(r + 1) + (line != r + 1 ? " (line " + number(line) + ")" : "");
}

std::string rowsNamed(const Said& say, const std::vector<size_t>& rs) {
  std::vector<std::string> items;
  for (size_t r : rs) items.push_back(rowNamed(say, r).substr(4));
  return (rs.size() == 1 ? "row " : "rows ") + listed(items);
}

// "2 ("ID")": the column's number and its header, where it has one.
std::string columnLabel(const Said& say, size_t c) {
  const std::vector<size_t>& headers = say.result.headerRowOfColumn;
  const size_t header = c < headers.size() ? headers[c] : kNoRow;
  return number(c + 1) + (header == kNoRow ? "" : " (" + cellShown(say, header, c) + ")");
}

std::string columnNamed(const Said& say, size_t c) { return "column " + columnLabel(say, c); }

std::string columnsNamed(const Said& say, const std::vector<size_t>& cs) {
  std::vector<std::string> items;
  for (size_t c : cs) items.push_back(columnLabel(say, c));
  return (cs.size() == 1 ? "column " : "columns ") + listed(items);
}

// What holds anything in a row, quoted; of a wide row, its first cells.
std::string rowCells(const Said& say, size_t r) {
  constexpr size_t kMostCells = 6;
  std::string out;
  size_t shown = 0;
  size_t more = 0;
  const std::vector<TableCell>& cells = say.table.rows[r].cells;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (trimmedCell(cells[c].text, isShiftJis(say.table.encoding)).empty()) continue;
    if (shown++ < kMostCells) {
      out += (out.empty() ? "" : ", ") + cellShown(say, r, c);
    } else {
      ++more;
    }
  }
  return more > 0 ? out + " and " + number(more) + " more" : out;
}

// The cells above the table's first number, where --column looks for a name.
std::string headerCells(const Said& say) {
  std::string out;
  const size_t end = std::min(say.result.tableStart, say.table.rows.size());
  for (size_t r = 0; r < end; ++r) {
    const std::string cells = rowCells(say, r);
    if (!cells.empty()) out += (out.empty() ? "" : ", ") + cells;
  }
  return out.empty() ? ": no row above its first number holds anything"
                     : "; the cells above its first number are " + out;
}

std::string spaceName(char32_t code) {
  switch (code) {
    case ' ':
      return "a space";
    case '\t':
      return "a tab";
    case 0xA0:
      return "a no-break space (U+00A0)";
    case 0x202F:
      return "a narrow no-break space (U+202F)";
    case 0x2009:
      return "a thin space (U+2009)";
    case 0x3000:
      return "an ideographic space (U+3000)";
    default:
      return "a space (" + codeName(code) + ")";
  }
}

// Why a cell below the headers is no identifier.
std::string whyNot(const Said& say, size_t r, size_t c, const CellReading& reading) {
  const std::string part =
      quotedCell(say.table.rows[r].cells[c].text.substr(reading.at, reading.length),
                 isShiftJis(say.table.encoding));
  switch (reading.fault) {
    case CellFault::kNone:
      return "it is text below the first number, in " + rowNamed(say, say.result.columnStart);
    case CellFault::kFraction:
      return part + " is a fraction; only zeros may follow the point";
    case CellFault::kSpaceInside:
      return spaceName(reading.character) + " inside the number";
    case CellFault::kOutOfRange:
      return "it does not fit 32 bits: an identifier is from -2147483648 to 2147483647";
    case CellFault::kCommaNotGrouping:
      return std::string("a comma inside the number: in ") + delimiterName(say.table.delimiter) +
             "-separated text it may be a decimal comma; only a quoted cell of "
             "comma-separated text groups digits with commas";
    case CellFault::kBadGrouping:
      return "its commas do not group the digits in threes";
    case CellFault::kOtherSign:
      return part + " (" + codeName(reading.character) +
             ") before the number is no minus sign (\"-\")";
    case CellFault::kTextAfter:
      return part + " follows the number";
    case CellFault::kTextBefore:
      return part + " comes before the number";
    case CellFault::kStrayQuote:
      return "its quotes do not enclose the whole cell";
  }
  return "";
}

std::string problemLine(const Said& say, const ImportProblem& problem,
                        const std::string& columnName) {
  switch (problem.kind) {
    case ImportProblemKind::kEmpty:
      return "holds nothing: no cell of it has anything in it";
    case ImportProblemKind::kScrambledList:
      return "is a scrambled Add list, not a table: \"fernholt-tool unscramble\" gives its plain "
             "form, which import reads";
    case ImportProblemKind::kNoNumbers:
      return problem.columns.empty() ? "no column of it holds a number"
                                     : columnNamed(say, problem.columns[0]) + " holds no number";
    case ImportProblemKind::kSeveralColumns:
      return columnsNamed(say, problem.columns) + (problem.columns.size() == 2 ? " both" : " all") +
             " hold whole numbers only; name the one with the identifiers with --column";
    case ImportProblemKind::kNoClearColumn: {
      std::vector<std::string> items;
      for (size_t i = 0; i < problem.columns.size(); ++i) {
        const size_t c = problem.columns[i];
        items.push_back(problem.starts[i] != problem.row
                            ? columnNamed(say, c) + " has its first number only in " +
                                  rowNamed(say, problem.starts[i])
                            : columnNamed(say, c) + " has " + cellShown(say, problem.rows[i], c) +
                                  " in " + rowNamed(say, problem.rows[i]));
      }
      return "no column holds identifiers only: " + listed(items) +
             "; name the column with --column";
    }
    case ImportProblemKind::kNoSuchColumn:
      return "has no column " + number(problem.column + 1) + ": its widest row has " +
             number(problem.count) + (problem.count == 1 ? " cell" : " cells");
    case ImportProblemKind::kNoSuchHeader:
      return "no column is headed \"" + columnName + "\"" + headerCells(say);
    case ImportProblemKind::kSeveralHeaders:
      return "the name heads " + columnsNamed(say, problem.columns) +
             "; name the column by its number instead";
    case ImportProblemKind::kBadCell:
      return rowNamed(say, problem.row) + ", " + columnNamed(say, problem.column) + ": " +
             cellShown(say, problem.row, problem.column) +
             " is not an identifier: " + whyNot(say, problem.row, problem.column, problem.reading);
    case ImportProblemKind::kEmptyBesideNumber:
      return rowNamed(say, problem.row) + ", " + columnNamed(say, problem.column) +
             ": empty, beside " + cellShown(say, problem.row, problem.columns[0]) + " in " +
             columnNamed(say, problem.columns[0]) +
             ": is a cell missing or one too many in this row?";
    case ImportProblemKind::kRepeated:
      return std::to_string(problem.value) + " is in " + rowsNamed(say, problem.rows) +
             ": every player would get it " + number(problem.rows.size()) +
             " times; --drop-repeats keeps the first";
  }
  return "";
}

}  // namespace

std::string quotedCell(const std::string& bytes, bool shiftJis) {
  return quotedText(bytes, shiftJis ? TextEncoding::kShiftJis : TextEncoding::kUtf8);
}

bool cellAsUtf8(const std::string& bytes, bool shiftJis, std::string* utf8) {
  utf8->clear();
  if (!shiftJis) {
    *utf8 = bytes;
    return true;
  }
  for (size_t at = 0; at < bytes.size();) {
    const TableChar c = tableCharAt(bytes, at, true);
    if (c.code < 0x80) {
      *utf8 += static_cast<char>(c.code);
    } else if (!appendCp932CharAsUtf8(&bytes[at], c.length, utf8)) {
      return false;
    }
    at += c.length;
  }
  return true;
}

std::vector<std::string> importProblemLines(const Table& table, const ImportResult& result,
                                            const std::string& columnName) {
  const Said say{table, result};
  std::vector<std::string> lines;
  for (const ImportProblem& problem : result.problems) {
    lines.push_back(problemLine(say, problem, columnName));
  }
  return lines;
}

std::vector<std::string> importNoteLines(const Table& table, const ImportResult& result) {
  const Said say{table, result};
  std::vector<std::string> lines;
  for (size_t r : result.headerRows) {
    lines.push_back(rowNamed(say, r) + ": skipped as a header: " + rowCells(say, r));
  }
  for (size_t r : result.emptyCells) {
    lines.push_back(rowNamed(say, r) + ": skipped: " + columnNamed(say, result.column) +
                    " is empty there, beside " + rowCells(say, r));
  }
  for (const ImportedId& id : result.dropped) {
    lines.push_back(rowNamed(say, id.row) + ": " + std::to_string(id.value) + " again, first in " +
                    rowNamed(say, id.firstRow) + ": dropped");
  }
  return lines;
}

std::string importSummary(const Table& table, const ImportResult& result, const std::string& of) {
  const Said say{table, result};
  size_t width = 0;
  for (const TableRow& row : table.rows) width = std::max(width, row.cells.size());
  const size_t count = result.ids.size();
  return number(count) + (count == 1 ? " identifier" : " identifiers") + " from " +
         columnNamed(say, result.column) + (of.empty() ? "" : " of " + of) + ", read as " +
         tableEncodingName(table.encoding) +
         (width > 1 ? std::string(", ") + delimiterName(table.delimiter) + "-separated" : "");
}
