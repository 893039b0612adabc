// A save file as the updater reads it, told to a person (text) or a program
// (JSON), and the one line that says why the updater would refuse it.
#ifndef FERNHOLT_TOOL_SAVE_REPORT_H_
#define FERNHOLT_TOOL_SAVE_REPORT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "save_diagnosis.h"
#include "savefile/save_file.h"
#include "savefile/save_lists.h"

struct SaveInspection {
  SaveReadResult outcome = SaveReadResult::kMalformed;
  uint64_t size = 0;  // bytes in the file
  // For a malformed save: the reader's fault (the same on every build: a
  // count the file cannot hold is cut short, whatever this process could
  // hold), and a count before it that looks wrong.
  SaveFault fault;
  CountHint hint;
  size_t sectionsRead = 3;  // HS, ID, CD read in full before the fault: 0 to 3
};

// Opens and reads a save with the updater's own reader, leaving its sections
// in HsList, IdList, CdList and TrailingBytes and any fault in the
// inspection. False, with problem set, when the file cannot be
// opened.
bool inspectSave(const std::string& path, SaveInspection* inspection, std::string* problem);

// describeSaveFault of the inspection's fault, and the count that looks
// wrong where there is one.
std::string describeSaveProblem(const SaveInspection& inspection);

// What is wrong and where, for any fault but kNone, e.g.
//   malformed save: ID section: wrong tag at offset 22: expected "ID", found "XD" (58 44)
std::string describeSaveFault(const SaveFault& fault);

// "well-formed save: ..." or "empty file: ..." for a save that was read.
std::string describeReadableSave(const SaveInspection& inspection);

// Which sections to show: all, or the one with that tag.
struct SaveView {
  std::string section;  // "" for all, else "HS", "ID" or "CD"
};

// The sections in the lists, as text and as JSON (shape in README.md). The
// JSON of a malformed save holds the fault and the sections read before it.
std::string formatSaveText(const SaveInspection& inspection, const std::string& name,
                           const SaveView& view = SaveView());
std::string formatSaveJson(const SaveInspection& inspection, const SaveView& view = SaveView());

// The identifiers that occur more than once in IdList, in the order of their
// first occurrence, with how often.
std::vector<std::pair<int32_t, size_t>> repeatedIdentifiers();

#endif  // FERNHOLT_TOOL_SAVE_REPORT_H_
