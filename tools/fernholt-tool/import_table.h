// What `fernholt-tool import` takes from a table: the column that holds the
// identifiers, the header rows above them, and each identifier with its row,
// or every reason the table is refused. Pure: bytes in, a result out.
#ifndef FERNHOLT_TOOL_IMPORT_TABLE_H_
#define FERNHOLT_TOOL_IMPORT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "table_cell.h"
#include "table_encoding.h"
#include "table_rows.h"

struct Table {
  TableEncoding encoding = TableEncoding::kUtf8;
  char delimiter = ',';
  std::vector<TableRow> rows;
};

// Decodes and splits a table's bytes. False, with problem set, as
// decodeTableText and splitTableRows refuse.
bool readTable(const std::string& bytes, Table* table, std::string* problem);

constexpr size_t kNoRow = static_cast<size_t>(-1);

struct ImportRequest {
  size_t columnNumber = 0;  // --column N, from 1; 0 when not given so
  // --column NAME: whether a header cell, trimmed, is the name. Empty when
  // not given so.
  std::function<bool(const std::string& trimmedHeader)> isColumnName;
  bool dropRepeats = false;
};

enum class ImportProblemKind {
  kEmpty,              // no row holds anything
  kScrambledList,      // its first line is the one `scramble` writes
  kNoNumbers,          // no column holds a number (column: the one asked for, when one was)
  kSeveralColumns,     // columns: each holds only identifiers
  kNoClearColumn,      // columns hold numbers: from starts on, rows the first that is none (or
                       // kNoRow); row: the table's first row that holds a number
  kNoSuchColumn,       // column: asked for, but no row is that wide (count: the widest)
  kNoSuchHeader,       // no header cell is the name asked for
  kSeveralHeaders,     // columns: the name heads each of them
  kBadCell,            // row, column, reading: below the headers, and not an identifier
  kEmptyBesideNumber,  // row, column: empty below the headers, beside a number in columns[0]
  kRepeated,           // value is in every one of rows
};

struct ImportProblem {
  ImportProblemKind kind = ImportProblemKind::kEmpty;
  size_t row = 0;  // indexes into Table::rows, as every row below; 0-based columns
  size_t column = 0;
  CellReading reading;
  std::vector<size_t> columns;
  std::vector<size_t> rows;
  std::vector<size_t> starts;
  int32_t value = 0;
  size_t count = 0;
};

struct ImportedId {
  int32_t value = 0;
  size_t row = 0;
  size_t firstRow = 0;  // of a dropped repeat: the row that keeps it
};

struct ImportResult {
  size_t column = 0;
  std::vector<ImportedId> ids;      // in table order
  std::vector<size_t> headerRows;   // skipped above the first identifier; rows that hold anything
  std::vector<size_t> emptyCells;   // below it: rows with nothing in the column but something else
  std::vector<ImportedId> dropped;  // repeats that dropRepeats left out
  std::vector<ImportProblem> problems;  // any: the table is refused
  // For each column, the row of its header: its last cell above the table's
  // first number that holds anything, or kNoRow.
  std::vector<size_t> headerRowOfColumn;
  size_t tableStart = kNoRow;   // the first row that holds a number in any column
  size_t columnStart = kNoRow;  // the first that holds one in the column
};

ImportResult importTable(const Table& table, const ImportRequest& request);

#endif  // FERNHOLT_TOOL_IMPORT_TABLE_H_
