// A save file as the updater reads it, told to a person (text) or a program
// (JSON), and the one line that says why the updater would refuse it.
#ifndef FERNHOLT_TOOL_SAVE_REPORT_H_
#define FERNHOLT_TOOL_SAVE_REPORT_H_

#include <cstdint>
#include <string>

#include "savefile/save_file.h"
#include "savefile/save_lists.h"

struct SaveInspection {
  SaveReadOutcome outcome = SaveReadOutcome::kMalformed;
  uint64_t size = 0;  // bytes in the file
};

// Opens and reads a save with the updater's own reader, leaving its sections
// in HsList, IdList, CdList and TrailingBytes and any fault in LastSaveFault.
// False, with problem set, when the file cannot be opened.
bool inspectSave(const std::string& path, SaveInspection* inspection, std::string* problem);

// What is wrong and where, for any fault but kNone, e.g.
//   malformed save: ID section: wrong tag at offset 22: expected "ID", found "XD" (58 44)
std::string describeSaveFault(const SaveFault& fault);

// "well-formed save: ..." or "empty file: ..." for a save that was read.
std::string describeReadableSave(const SaveInspection& inspection);

// The sections in the lists, as text and as JSON (shape in README.md).
std::string formatSaveText(const SaveInspection& inspection, const std::string& name);
std::string formatSaveJson(const SaveInspection& inspection);

#endif  // FERNHOLT_TOOL_SAVE_REPORT_H_
