// The text of a table as spreadsheets, editors and web pages save it: which
// encoding its bytes are in, told from the bytes alone, so that the same file
// reads the same on every platform and under every code page.
#ifndef FERNHOLT_TOOL_TABLE_ENCODING_H_
#define FERNHOLT_TOOL_TABLE_ENCODING_H_

#include <cstddef>
#include <string>

enum class TableEncoding {
  kUtf8,          // no mark, valid UTF-8 (plain ASCII among it)
  kUtf8WithMark,  // EF BB BF: Excel's "CSV UTF-8", Notepad's "UTF-8 with BOM"
  kShiftJis,      // no mark, not UTF-8: Excel's "CSV" on a Japanese Windows
  kUtf16Le,       // FF FE: Excel's "Unicode text", Notepad's "Unicode"
  kUtf16Be,       // FE FF
};

// How the tool names it: "UTF-8", "Shift-JIS", "UTF-16 LE" and so on.
const char* tableEncodingName(TableEncoding encoding);

// Whether the text stays Shift-JIS, as the tool shows the game's text; every
// other encoding is decoded to UTF-8.
inline bool isShiftJis(TableEncoding encoding) { return encoding == TableEncoding::kShiftJis; }

struct TableText {
  TableEncoding encoding = TableEncoding::kUtf8;
  std::string text;  // without the mark; UTF-8 unless isShiftJis(encoding)
};

// Tells the encoding from the bytes and decodes UTF-16. False, with problem
// set, for bytes no reading of which is sure: a NUL byte (UTF-16 without its
// mark), UTF-16 cut short or with a lone surrogate, a UTF-8 mark before bytes
// that are not UTF-8, or bytes that are neither UTF-8 nor Shift-JIS.
bool decodeTableText(const std::string& bytes, TableText* out, std::string* problem);

// The line (from 1) that a byte offset of text lies on, with CR LF, LF and a
// lone CR each ending one.
size_t lineAtOffset(const std::string& text, size_t offset);

#endif  // FERNHOLT_TOOL_TABLE_ENCODING_H_
