/*
 * Runs the section readers or writers in file order over one stream and turns the first fault into
 * a verdict.
 */
#include "savefile/save_file.h"

namespace {

SaveReadResult readSections(SaveReader* reader) {
  readHsSection(reader);
  readIdSection(reader);
  readCdSection(reader);
  if (reader->fault.kind == SaveFaultKind::kNone) readTrailingBytes(reader);
  const SaveFault& fault = reader->fault;
  if (fault.kind == SaveFaultKind::kNone) return SaveReadResult::kWellFormed;
  // Not even one byte stood where the first tag belongs. A 1-byte file also fails at offset 0, but
  // with a byte available, and stays malformed.
  if (fault.kind == SaveFaultKind::kTagCutShort && fault.offset == 0 && fault.available == 0) {
    clearSaveLists();
    reader->fault = SaveFault();
    return SaveReadResult::kEmpty;
  }
  return SaveReadResult::kMalformed;
}

}  // namespace

SaveReadResult readSaveFile(FILE* stream, size_t idHeadroom, SaveFault* fault) {
  clearSaveLists();
  SaveReader reader(stream, idHeadroom);
  const SaveReadResult result = readSections(&reader);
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
