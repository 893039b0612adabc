/*
 * Turns two saves into a text that says, section by section, what differs between them.
 * takeSaveSections copies the shared save lists into a value and empties them, so it has to run on
 * one save before the next one is read. formatSaveDiff then works on the two copies alone: it
 * hands HS, ID and CD to sectionDiff where both saves were read that far, and compares the
 * trailing bytes itself.
 */
#include "save_diff.h"

#include "savefile/save_lists.h"
#include "text_display.h"

namespace {

std::string shown(const std::string& name) { return quotedText(name); }
std::string shown(int32_t value) { return std::to_string(value); }
std::string shown(uint32_t value) { return std::to_string(value); }

// Entries are paired by index, not matched by value, so one put in the middle shows as changes
// from there on: {1, 2, 3} against {1, 9, 2, 3} gives 2 -> 9 at index 1, 3 -> 2 at index 2 and a
// new 3 at index 3, summed up as 2 changed, 1 added at the end.
template <typename Entry>
std::string sectionDiff(const char* tag, const std::vector<Entry>& before,
                        const std::vector<Entry>& after) {
  const std::string head = std::string(tag) + ": ";
  if (before == after) return head + "the same, " + entryCount(before.size()) + "\n";
  const size_t common = std::min(before.size(), after.size());
  std::vector<std::string> lines;
  size_t changed = 0;
  for (size_t i = 0; i < common; ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    lines.push_back("  ~ " + std::to_string(i) + ": " + shown(before[i]) + " -> " +
                    shown(after[i]));
  }
  for (size_t i = common; i < after.size(); ++i) {
    lines.push_back("  + " + std::to_string(i) + ": " + shown(after[i]));
  }
  for (size_t i = common; i < before.size(); ++i) {
    lines.push_back("  - " + std::to_string(i) + ": " + shown(before[i]));
  }
  // Sections that are not equal differ in length or in a common entry, so this list gets at least
  // one part.
  std::vector<std::string> what;
  if (changed > 0) what.push_back(std::to_string(changed) + " changed");
  if (after.size() > common)
    what.push_back(std::to_string(after.size() - common) + " added at the end");
  if (before.size() > common) {
    what.push_back(std::to_string(before.size() - common) + " removed from the end");
  }
  std::string out = head + entryCount(before.size()) + " -> " + entryCount(after.size()) + ": ";
  for (size_t i = 0; i < what.size(); ++i) out += (i > 0 ? ", " : "") + what[i];
  out += "\n";
  // The cap covers changed, added and removed lines together; the summary above still counts them
  // all.
  for (size_t i = 0; i < lines.size() && i < kDiffLinesShown; ++i) out += lines[i] + "\n";
  if (lines.size() > kDiffLinesShown) {
    out += "  ... (" + std::to_string(lines.size() - kDiffLinesShown) + " more)\n";
  }
  return out;
}

std::string bytesCount(size_t count) {
  return count == 0 ? "none" : std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

SaveSections takeSaveSections(const SaveInspection& inspection) {
  SaveSections sections;
  sections.wellFormed = inspection.outcome != SaveReadResult::kMalformed;
  // A malformed save can still have 3 sections read, when its fault names no section; then just
  // the trailing bytes go uncompared.
  sections.read = sections.wellFormed ? 3 : inspection.sectionsRead;
  sections.hs = HsList;
  sections.id.assign(IdList.begin(), IdList.end());
  sections.cd.assign(CdList.begin(), CdList.end());
  sections.trailing = TrailingBytes;
  clearSaveLists();
  return sections;
}

std::string formatSaveDiff(const SaveSections& before, const SaveSections& after,
                           const std::string& beforeName, const std::string& afterName) {
  std::string out = "before: " + beforeName + "\nafter: " + afterName + "\n";
  // At least one of the two flags has to be false: with both true the text would name the second
  // save as damaged.
  const auto notRead = [&](const char* what, bool readBefore, bool readAfter) {
    return std::string(what) + ": not compared: " +
           (!readBefore && !readAfter
                ? std::string("both saves are damaged before it")
                : (!readBefore ? beforeName : afterName) + " is damaged before it") +
           "\n";
  };
  const char* const tags[] = {"HS", "ID", "CD"};
  for (size_t i = 0; i < 3; ++i) {
    if (i >= before.read || i >= after.read) {
      out += notRead(tags[i], i < before.read, i < after.read);
    } else if (i == 0) {
      out += sectionDiff("HS", before.hs, after.hs);
    } else if (i == 1) {
      out += sectionDiff("ID", before.id, after.id);
    } else {
      out += sectionDiff("CD", before.cd, after.cd);
    }
  }
  if (!before.wellFormed || !after.wellFormed) {
    return out + notRead("trailing bytes", before.wellFormed, after.wellFormed);
  }
  out += "trailing bytes: ";
  if (before.trailing == after.trailing)
    return out + "the same, " + bytesCount(before.trailing.size()) + "\n";
  return out + bytesCount(before.trailing.size()) + " -> " + bytesCount(after.trailing.size()) +
         ", not the same\n";
}
