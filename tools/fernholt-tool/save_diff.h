// Two saves compared section by section, for support: a save and its backup
// show what the last run added.
#ifndef FERNHOLT_TOOL_SAVE_DIFF_H_
#define FERNHOLT_TOOL_SAVE_DIFF_H_

#include <cstdint>
#include <string>
#include <vector>

#include "save_report.h"

struct SaveSections {
  // HS, ID and CD read in full, in file order (0 to 3); a damaged save's
  // later sections were not read, nor its trailing bytes.
  size_t read = 3;
  bool wellFormed = true;
  std::vector<std::string> hs;
  std::vector<int32_t> id;
  std::vector<uint32_t> cd;
  std::vector<uint8_t> trailing;
};

// The save lists as they are now, read as the inspection says, which are
// then emptied.
SaveSections takeSaveSections(const SaveInspection& inspection);

// Per section: the same, or the entries added at the end, removed from the
// end and changed in place, one line each (at most kDiffLinesShown); a
// section not read from either save is named as not compared.
std::string formatSaveDiff(const SaveSections& before, const SaveSections& after,
                           const std::string& beforeName, const std::string& afterName);

constexpr size_t kDiffLinesShown = 1000;

#endif  // FERNHOLT_TOOL_SAVE_DIFF_H_
