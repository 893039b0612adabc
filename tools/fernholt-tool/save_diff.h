// Two saves compared section by section, for support: a save and its backup
// show what the last run added.
#ifndef FERNHOLT_TOOL_SAVE_DIFF_H_
#define FERNHOLT_TOOL_SAVE_DIFF_H_

#include <cstdint>
#include <string>
#include <vector>

struct SaveSections {
  std::vector<std::string> hs;
  std::vector<int32_t> id;
  std::vector<uint32_t> cd;
  std::vector<uint8_t> trailing;
};

// The save lists as they are now, which are then emptied.
SaveSections takeSaveSections();

// Per section: the same, or the entries added at the end, removed from the
// end and changed in place, one line each (at most kDiffLinesShown).
std::string formatSaveDiff(const SaveSections& before, const SaveSections& after,
                           const std::string& beforeName, const std::string& afterName);

constexpr size_t kDiffLinesShown = 1000;

#endif  // FERNHOLT_TOOL_SAVE_DIFF_H_
