#include "savefile/save_file.h"

namespace {

// What the pass's first fault makes of the file: a file of 0 bytes is no
// fault but three empty lists.
SaveReadResult judged(SaveReader* reader) {
  const SaveFault& fault = reader->fault;
  if (fault.kind == SaveFaultKind::kNone) return SaveReadResult::kWellFormed;
  if (fault.kind == SaveFaultKind::kTagCutShort && fault.offset == 0 && fault.available == 0) {
    reader->fault = SaveFault();
    return SaveReadResult::kEmpty;
  }
  return SaveReadResult::kMalformed;
}

SaveReadResult readSections(SaveReader* reader) {
  readHsSection(reader);
  readIdSection(reader);
  readCdSection(reader);
  if (reader->fault.kind == SaveFaultKind::kNone) readTrailingBytes(reader);
  const SaveReadResult result = judged(reader);
  if (result == SaveReadResult::kEmpty) clearSaveLists();
  return result;
}

}  // namespace

SaveReadResult readSaveFile(FILE* stream, size_t idHeadroom, SaveFault* fault) {
  clearSaveLists();
  SaveReader reader(stream, idHeadroom);
  const SaveReadResult result = readSections(&reader);
  if (fault) *fault = reader.fault;
  return result;
}

SaveReadResult checkSaveFile(FILE* stream, SaveFault* fault) {
  SaveReader reader(stream);
  passOverSaveFile(&reader);
  const SaveReadResult result = judged(&reader);
  if (fault) *fault = reader.fault;
  return result;
}

bool writeSaveFile(FILE* stream) {
  writeHsSection(stream);
  writeIdSection(stream);
  writeCdSection(stream);
  writeTrailingBytes(stream);
  // fflush reports only its own flush; ferror also remembers a write that failed earlier.
  return std::fflush(stream) == 0 && !std::ferror(stream);
}
