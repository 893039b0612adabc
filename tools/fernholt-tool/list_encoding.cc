#include "list_encoding.h"

void ListEncodingGuess::add(const std::string& bytes, const std::string& text, bool endsLine) {
  // A character may run across the cut between two pieces of a long line.
  lineBytes_ += bytes;
  lineText_ += text;
  for (char c : bytes) moreThanAscii_ = moreThanAscii_ || static_cast<unsigned char>(c) >= 0x80;
  if (endsLine) endLine();
}

void ListEncodingGuess::endLine() {
  bytesValid_ = bytesValid_ && isValidUtf8(lineBytes_);
  textValid_ = textValid_ && isValidUtf8(lineText_);
  lineBytes_.clear();
  lineText_.clear();
}

TextEncoding ListEncodingGuess::encoding() const {
  // The last line, if it has no LF, is still held.
  const bool bytesValid = bytesValid_ && isValidUtf8(lineBytes_);
  const bool textValid = textValid_ && isValidUtf8(lineText_);
  return bytesValid || textValid ? TextEncoding::kUtf8 : TextEncoding::kShiftJis;
}
