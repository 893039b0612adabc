// What `fernholt-tool import` says of a table: every refusal, every row it
// skips, and the line that names what it wrote. Cells are quoted as the
// table has them, UTF-8 or Shift-JIS alike shown as UTF-8, with what cannot
// be seen named.
#ifndef FERNHOLT_TOOL_IMPORT_MESSAGES_H_
#define FERNHOLT_TOOL_IMPORT_MESSAGES_H_

#include <string>
#include <vector>

#include "import_table.h"

// A cell in double quotes: printable text as it is, a backslash as "\\",
// controls and bytes of no character as "\xNN", and spaces other than ASCII's
// and characters that cannot be seen as "<U+00A0>".
std::string quotedCell(const std::string& bytes, bool shiftJis);

// The header cell as UTF-8, to match a name given on the command line; false
// when a character of it has no UTF-8 form.
bool cellAsUtf8(const std::string& bytes, bool shiftJis, std::string* utf8);

// One line for each problem, without the "fernholt-tool: TABLE: " before it.
// columnName: what --column named, as given.
std::vector<std::string> importProblemLines(const Table& table, const ImportResult& result,
                                            const std::string& columnName);

// One line for each row skipped and each repeat dropped, likewise.
std::vector<std::string> importNoteLines(const Table& table, const ImportResult& result);

// "30 identifiers from column 1 ("ID") of OF, read as Shift-JIS,
// comma-separated"; without " of OF" when of is empty.
std::string importSummary(const Table& table, const ImportResult& result, const std::string& of);

#endif  // FERNHOLT_TOOL_IMPORT_MESSAGES_H_
