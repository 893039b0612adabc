// What a publisher should hear about a list before it ships: the lines that
// the updater reads as something other than what they seem to say. The
// reading itself is the updater's; these only tell of it.
#ifndef FERNHOLT_TOOL_ADD_WARNINGS_H_
#define FERNHOLT_TOOL_ADD_WARNINGS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "add_explain.h"
#include "list_encoding.h"

struct AddListWarning {
  size_t line = 0;   // 1-based line of the file; 0 for the list as a whole
  std::string text;  // e.g. "gives nothing: no digits in \"abc\""
};

// Takes the pieces of a list in file order, as the reading hands them out,
// and warns of each line once it has ended; of the list as a whole at the
// end: one warning per line that gives nothing although it is not blank, is
// read in more than one piece, has a number that wraps or text after its
// number; then one for each of: no identifiers at all, a single line holding
// CR bytes (CR-only line ends), a byte 0x1A that ends the reading. It holds
// no more than one line of the list at a time.
class AddListWarner {
 public:
  void add(const AddPiece& piece, const PieceReport& report);

  // stopOffset: of the 0x1A that ended the reading, if stopped; size: the
  // file's.
  std::vector<AddListWarning> finish(bool stopped, uint64_t stopOffset, uint64_t size);

 private:
  void warnFirstLine(TextEncoding encoding);
  void warnRepeats();
  bool sawFirstLine() const { return lastLine_ > 0; }
  void endLine();

  struct EncodedWarning {
    size_t line;
    std::string text[2];  // by TextEncoding: Shift-JIS, UTF-8
  };

  std::vector<std::pair<AddPiece, PieceReport>> line_;  // the pieces of the line being read
  std::vector<EncodedWarning> lineWarnings_;
  std::vector<AddListWarning> warnings_;
  ListEncodingGuess encoding_;
  AddLineMode mode_ = AddLineMode::kPlain;
  bool anyValue_ = false;
  bool holdsCr_ = false;
  std::string firstLine_;  // its first piece's bytes, LF dropped
  bool laterArePlain_ = true;
  bool laterDigit_ = false;
  std::map<int32_t, std::vector<size_t>> linesOfValue_;
  size_t lastLine_ = 0;
};

// "fernholt-tool: NAME: line 4: warning: TEXT" (or "error:" when strict).
std::string formatAddListWarning(const AddListWarning& warning, const std::string& name,
                                 bool strict);

#endif  // FERNHOLT_TOOL_ADD_WARNINGS_H_
