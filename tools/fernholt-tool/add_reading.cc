#include "add_reading.h"

#include <utility>

#include "addlist/add_text_stream.h"

namespace {

// Ties each piece the reading takes to its line and tells of it.
class ShownReading final : public AddListObserver {
 public:
  ShownReading(AddListReport* report, uint64_t size) : report_(report), size_(size) {}

  void pieceRead(const AddListPieceRead& read) override {
    AddPiece piece;
    piece.bytes.assign(read.bytes, read.length);
    piece.line = line_;
    piece.part = part_;
    piece.endsLine = read.length > 0 && read.bytes[read.length - 1] == '\n';
    piece.crLf = read.crLf;
    const PieceReport shown = reportOfPiece(index_++, piece, read);
    if (!read.converted) mode_ = addModeOfFirstLine(read.text);
    if (piece.endsLine) {
      ++line_;
      part_ = 1;
    } else {
      ++part_;
    }
    warner_.add(piece, shown);
    if (report_) {
      report_->file.pieces.push_back(std::move(piece));
      report_->pieces.push_back(shown);
    }
  }

  void readEnded(const AddListEnd& end) override { end_ = end; }

  std::vector<AddListWarning> finish() {
    const bool stopped = end_.eofMarkOffset != kUnknownStreamSize;
    if (report_) {
      AddFile& file = report_->file;
      file.utf8Mark = end_.utf8Mark;
      file.size = static_cast<size_t>(size_);
      file.stopped = stopped;
      file.stopOffset = stopped ? static_cast<size_t>(end_.eofMarkOffset) : 0;
      report_->mode = mode_;
      countPartsPerLine(&file.pieces);
    }
    return warner_.finish(stopped, end_.eofMarkOffset, size_);
  }

 private:
  static void countPartsPerLine(std::vector<AddPiece>* pieces) {
    size_t first = 0;
    for (size_t i = 0; i <= pieces->size(); ++i) {
      if (i < pieces->size() && (*pieces)[i].line == (*pieces)[first].line) continue;
      for (size_t j = first; j < i; ++j) (*pieces)[j].parts = i - first;
      first = i;
    }
  }

  AddListReport* report_;
  uint64_t size_;
  AddListWarner warner_;
  AddListEnd end_;
  AddLineMode mode_ = AddLineMode::kPlain;  // as an empty list is shown
  size_t index_ = 0;
  size_t line_ = 1;
  size_t part_ = 1;
};

}  // namespace

AddListLoadResult readAddListShown(FILE* file, AddListReport* report,
                                   std::vector<AddListWarning>* warnings) {
  AddList.clear();
  if (report) *report = AddListReport();
  warnings->clear();
  // A list that reads to its end is as long as it was when it was opened;
  // openAddListFile opens only files, whose size is known.
  const uint64_t sizeAtOpen = streamSizeAtOpen(file);
  ShownReading reading(report, sizeAtOpen);
  const AddListLoadResult loaded = readAddListStream(file, sizeAtOpen, nullptr, &reading);
  if (loaded == AddListLoadResult::kLoaded) {
    *warnings = reading.finish();
  } else if (report) {
    *report = AddListReport();
  }
  return loaded;
}

bool explainAddList(FILE* file, AddListReport* report, std::string* problem,
                    std::vector<AddListWarning>* warnings) {
  std::vector<AddListWarning> told;
  const AddListLoadResult loaded = readAddListShown(file, report, warnings ? warnings : &told);
  if (loaded == AddListLoadResult::kLoaded) return true;
  *problem = loaded == AddListLoadResult::kUtf16 ? kUtf16ListProblem : kUnreadListProblem;
  return false;
}
