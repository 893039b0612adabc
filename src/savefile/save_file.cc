#include "savefile/save_file.h"

#include "savefile/save_lists.h"

SaveReadOutcome readSaveFile(FILE* stream) {
  clearSaveLists();
  resetSaveFault();
  readHsSection(stream);
  readIdSection(stream);
  readCdSection(stream);
  if (LastSaveFault.kind == SaveFaultKind::kNone) readTrailingBytes(stream);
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
