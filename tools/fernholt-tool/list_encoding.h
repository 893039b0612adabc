// Which encoding an Add list was saved in, so that its text is quoted as the
// publisher's editor showed it. The updater itself reads bytes, and its
// digits, signs and spaces are the same bytes in UTF-8 and in Shift-JIS.
#ifndef FERNHOLT_TOOL_LIST_ENCODING_H_
#define FERNHOLT_TOOL_LIST_ENCODING_H_

#include <string>

#include "text_display.h"

// Takes the pieces of a list in file order. UTF-8 when every line is valid
// UTF-8, either as its bytes stand or as the updater reads them (a scrambled
// list's lines unscrambled: a plain list taken for a scrambled one is the
// publisher's text as it stands); else Shift-JIS, whose bytes that are
// neither are shown escaped.
class ListEncodingGuess {
 public:
  // bytes: the piece as read, LF included; text: what the updater converts
  // of it (unscrambled, LF dropped).
  void add(const std::string& bytes, const std::string& text, bool endsLine);

  TextEncoding encoding() const;

  // Whether the pieces seen so far hold more than ASCII.
  bool holdsMoreThanAscii() const { return moreThanAscii_; }

 private:
  void endLine();

  std::string lineBytes_;  // the line being read, as its bytes stand
  std::string lineText_;   // and as the updater reads it
  bool bytesValid_ = true;
  bool textValid_ = true;
  bool moreThanAscii_ = false;
};

#endif  // FERNHOLT_TOOL_LIST_ENCODING_H_
