#include "savefile/save_file.h"

#include "savefile/save_lists.h"

SaveReadOutcome readSaveFile(FILE* stream) {
  clearSaveLists();
  resetSaveFault();
  SaveReader reader;
  reader.stream = stream;
  readHsSection(&reader);
  readIdSection(&reader);
  readCdSection(&reader);
  if (LastSaveFault.kind == SaveFaultKind::kNone) readTrailingBytes(&reader);
  const SaveFault& fault = LastSaveFault;
  if (fault.kind == SaveFaultKind::kNone) return SaveReadOutcome::kWellFormed;
  if (fault.kind == SaveFaultKind::kTagCutShort && fault.offset == 0 && fault.available == 0) {
    clearSaveLists();
    resetSaveFault();
    return SaveReadOutcome::kEmpty;
  }
  return SaveReadOutcome::kMalformed;
}

bool writeSaveFile(FILE* stream) {
  writeHsSection(stream);
  writeIdSection(stream);
  writeCdSection(stream);
  writeTrailingBytes(stream);
  return std::fflush(stream) == 0 && !std::ferror(stream);
}
