#include "import_table.h"

#include <algorithm>
#include <map>

#include "add_pieces.h"

namespace {

using Readings = std::vector<std::vector<CellReading>>;

bool isNumber(const CellReading& reading) {
  return reading.kind == CellKind::kInteger || reading.kind == CellKind::kNotInteger;
}

const CellReading kEmptyCell;

const CellReading& readingAt(const Readings& readings, size_t row, size_t column) {
  return column < readings[row].size() ? readings[row][column] : kEmptyCell;
}

bool rowHoldsAnything(const std::vector<CellReading>& row) {
  return std::any_of(row.begin(), row.end(),
                     [](const CellReading& r) { return r.kind != CellKind::kEmpty; });
}

// Only in a quoted cell of comma-separated text can a comma be part of one
// number: elsewhere it may be a decimal comma, or two cells run together.
Readings readAll(const Table& table) {
  Readings readings;
  for (const TableRow& row : table.rows) {
    readings.emplace_back();
    for (const TableCell& cell : row.cells) {
      const CellText text{cell.text, isShiftJis(table.encoding), cell.quoted, cell.strayQuote};
      readings.back().push_back(readCell(text, cell.quoted && table.delimiter == ','));
    }
  }
  return readings;
}

struct Columns {
  size_t width = 0;
  std::vector<size_t> firstNumber;     // row of each column's first number, or kNoRow
  std::vector<size_t> firstNonNumber;  // below that, the first cell that is no identifier
  size_t tableStart = kNoRow;          // the first row that holds a number anywhere
};

Columns surveyColumns(const Readings& readings) {
  Columns columns;
  for (const auto& row : readings) columns.width = std::max(columns.width, row.size());
  columns.firstNumber.assign(columns.width, kNoRow);
  columns.firstNonNumber.assign(columns.width, kNoRow);
  for (size_t c = 0; c < columns.width; ++c) {
    for (size_t r = 0; r < readings.size(); ++r) {
      const CellReading& reading = readingAt(readings, r, c);
      if (columns.firstNumber[c] == kNoRow && isNumber(reading)) columns.firstNumber[c] = r;
      if (columns.firstNumber[c] != kNoRow && reading.kind != CellKind::kEmpty &&
          reading.kind != CellKind::kInteger) {
        columns.firstNonNumber[c] = r;
        break;
      }
    }
    columns.tableStart = std::min(columns.tableStart, columns.firstNumber[c]);
  }
  return columns;
}

ImportProblem problemOf(ImportProblemKind kind) {
  ImportProblem problem;
  problem.kind = kind;
  return problem;
}

// The column a person reading the table takes the identifiers from: the one
// that holds numbers from the table's first number down, all of them
// identifiers; or, where only one column holds numbers at all, that one, so
// that its cells that are none are named.
bool chooseColumn(const Columns& columns, ImportResult* result) {
  std::vector<size_t> numeric;
  std::vector<size_t> clean;
  for (size_t c = 0; c < columns.width; ++c) {
    if (columns.firstNumber[c] == kNoRow) continue;
    numeric.push_back(c);
    if (columns.firstNumber[c] == columns.tableStart && columns.firstNonNumber[c] == kNoRow) {
      clean.push_back(c);
    }
  }
  if (clean.size() == 1 || (clean.empty() && numeric.size() == 1)) {
    result->column = clean.empty() ? numeric[0] : clean[0];
    return true;
  }
  if (numeric.empty()) {
    result->problems.push_back(problemOf(ImportProblemKind::kNoNumbers));
  } else if (clean.size() > 1) {
    result->problems.push_back(problemOf(ImportProblemKind::kSeveralColumns));
    result->problems.back().columns = clean;
  } else {
    ImportProblem problem = problemOf(ImportProblemKind::kNoClearColumn);
    problem.row = columns.tableStart;
    for (size_t c : numeric) {
      problem.columns.push_back(c);
      problem.starts.push_back(columns.firstNumber[c]);
      problem.rows.push_back(columns.firstNonNumber[c]);
    }
    result->problems.push_back(problem);
  }
  return false;
}

// --column NAME: a cell above the table's first number, in one column only.
bool columnByName(const Table& table, const Columns& columns, const ImportRequest& request,
                  ImportResult* result) {
  std::vector<size_t> named;
  const size_t headerEnd = std::min(columns.tableStart, table.rows.size());
  for (size_t r = 0; r < headerEnd; ++r) {
    const std::vector<TableCell>& cells = table.rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (request.isColumnName(trimmedCell(cells[c].text, isShiftJis(table.encoding))) &&
          std::find(named.begin(), named.end(), c) == named.end()) {
        named.push_back(c);
      }
    }
  }
  if (named.size() == 1) {
    result->column = named[0];
    return true;
  }
  result->problems.push_back(problemOf(named.empty() ? ImportProblemKind::kNoSuchHeader
                                                     : ImportProblemKind::kSeveralHeaders));
  std::sort(named.begin(), named.end());
  result->problems.back().columns = named;
  return false;
}

void checkRepeats(bool dropRepeats, ImportResult* result) {
  std::map<int32_t, std::vector<size_t>> rowsOf;
  std::vector<int32_t> order;
  for (const ImportedId& id : result->ids) {
    std::vector<size_t>& rows = rowsOf[id.value];
    if (rows.empty()) order.push_back(id.value);
    rows.push_back(id.row);
  }
  std::vector<ImportedId> kept;
  for (const ImportedId& id : result->ids) {
    const std::vector<size_t>& rows = rowsOf[id.value];
    if (rows.front() == id.row) {
      kept.push_back(id);
    } else if (dropRepeats) {
      result->dropped.push_back(ImportedId{id.value, id.row, rows.front()});
    }
  }
  if (dropRepeats) {
    result->ids = kept;
    return;
  }
  for (int32_t value : order) {
    if (rowsOf[value].size() < 2) continue;
    ImportProblem problem = problemOf(ImportProblemKind::kRepeated);
    problem.value = value;
    problem.rows = rowsOf[value];
    result->problems.push_back(problem);
  }
}

}  // namespace

bool readTable(const std::string& bytes, Table* table, std::string* problem) {
  TableText text;
  if (!decodeTableText(bytes, &text, problem)) return false;
  table->encoding = text.encoding;
  table->delimiter = tableDelimiter(text.text);
  return splitTableRows(text.text, table->delimiter, &table->rows, problem);
}

ImportResult importTable(const Table& table, const ImportRequest& request) {
  ImportResult result;
  const Readings readings = readAll(table);
  const Columns columns = surveyColumns(readings);
  result.tableStart = columns.tableStart;
  for (size_t c = 0; c < columns.width; ++c) {
    size_t header = kNoRow;
    for (size_t r = 0; r < std::min(columns.tableStart, readings.size()); ++r) {
      if (readingAt(readings, r, c).kind != CellKind::kEmpty) header = r;
    }
    result.headerRowOfColumn.push_back(header);
  }
  if (std::none_of(readings.begin(), readings.end(), rowHoldsAnything)) {
    result.problems.push_back(problemOf(ImportProblemKind::kEmpty));
    return result;
  }
  // Its identifiers are scrambled bytes, some of which read as other numbers.
  if (!table.rows[0].cells.empty() &&
      trimmedCell(table.rows[0].cells[0].text, isShiftJis(table.encoding)) == kScrambledFirstLine) {
    result.problems.push_back(problemOf(ImportProblemKind::kScrambledList));
    return result;
  }
  if (request.columnNumber > 0) {
    if (request.columnNumber > columns.width) {
      result.problems.push_back(problemOf(ImportProblemKind::kNoSuchColumn));
      result.problems.back().column = request.columnNumber - 1;
      result.problems.back().count = columns.width;
      return result;
    }
    result.column = request.columnNumber - 1;
  } else if (request.isColumnName) {
    if (!columnByName(table, columns, request, &result)) return result;
  } else if (!chooseColumn(columns, &result)) {
    return result;
  }
  const size_t column = result.column;
  const size_t start = columns.firstNumber[column];
  result.columnStart = start;
  if (start == kNoRow) {
    result.problems.push_back(problemOf(ImportProblemKind::kNoNumbers));
    result.problems.back().columns = {column};
    return result;
  }
  for (size_t r = 0; r < readings.size(); ++r) {
    const CellReading& reading = readingAt(readings, r, column);
    if (r < start) {
      if (rowHoldsAnything(readings[r])) result.headerRows.push_back(r);
    } else if (reading.kind == CellKind::kInteger) {
      result.ids.push_back(ImportedId{reading.value, r, r});
    } else if (reading.kind == CellKind::kEmpty) {
      // A number beside may be the identifier, moved by a cell too many or
      // too few; text beside is a row without one.
      const auto& row = readings[r];
      const auto number = std::find_if(row.begin(), row.end(), isNumber);
      if (number != row.end()) {
        ImportProblem problem = problemOf(ImportProblemKind::kEmptyBesideNumber);
        problem.row = r;
        problem.column = column;
        problem.columns = {static_cast<size_t>(number - row.begin())};
        result.problems.push_back(problem);
      } else if (rowHoldsAnything(row)) {
        result.emptyCells.push_back(r);
      }
    } else {
      ImportProblem problem = problemOf(ImportProblemKind::kBadCell);
      problem.row = r;
      problem.column = column;
      problem.reading = reading;
      result.problems.push_back(problem);
    }
  }
  checkRepeats(request.dropRepeats, &result);
  return result;
}
