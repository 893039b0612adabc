// A table's text split into rows and cells as spreadsheets write them: CSV
// with commas, or with semicolons where every row has one, or tab-separated
// text; fields in double quotes as RFC 4180 has them ("" for a quote, line
// ends and delimiters inside); rows ended by CR LF, LF or a lone CR.
#ifndef FERNHOLT_TOOL_TABLE_ROWS_H_
#define FERNHOLT_TOOL_TABLE_ROWS_H_

#include <cstddef>
#include <string>
#include <vector>

struct TableCell {
  std::string text;         // without its quotes, "" read as "
  bool quoted = false;      // it was a field in double quotes
  bool strayQuote = false;  // text followed its closing quote, or a quote stood inside it
};

struct TableRow {
  size_t line = 0;               // the line of the text it starts on, from 1
  size_t lastLine = 0;           // more than line when a quoted cell holds a line end
  std::vector<TableCell> cells;  // an empty line is one empty cell
};

// The delimiter of the text: '\t' when a tab stands outside quotes, ';' when
// every row that holds anything has a semicolon outside quotes, else ','.
char tableDelimiter(const std::string& text);

// How the tool names a delimiter: "comma", "semicolon", "tab".
const char* delimiterName(char delimiter);

// Splits text, UTF-8 or Shift-JIS (whose second bytes are never a quote, a
// delimiter or a line end). A line end at the very end starts no row. False,
// with problem set, when a quote opens a cell that never closes: everything
// after it would be one cell, rows and all.
bool splitTableRows(const std::string& text, char delimiter, std::vector<TableRow>* rows,
                    std::string* problem);

#endif  // FERNHOLT_TOOL_TABLE_ROWS_H_
