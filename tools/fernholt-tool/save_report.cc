#include "save_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "savefile/disk.h"
#include "savefile/fault_outcome.h"
#include "savefile/stream_size.h"
#include "text_display.h"

namespace {

// Trailing bytes shown in text; JSON always carries them all.
constexpr size_t kTrailingBytesShown = 64;

// Raised when a field of the JSON changes meaning; added fields keep it.
constexpr int kSaveJsonVersion = 1;

std::string bytesAsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The length is given because a tag has no terminator and a damaged one can hold a zero byte: the
// bytes 00 ff come out as "\x00\xFF" (00 ff).
std::string tagText(const uint8_t tag[2]) {
  const std::string bytes(reinterpret_cast<const char*>(tag), 2);
  return quotedText(bytes) + " (" + hexOf(bytes, " ") + ")";
}

// Escapes just the quote and the backslash, so the text passed in must hold no control bytes. A 01
// byte in a name arrives from displayCp932 as the four characters \x01 and leaves with its
// backslash doubled, which a JSON parser turns back into those four.
std::string jsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;  // displayCp932 leaves no control bytes
  }
  return out + "\"";
}

template <typename Word>
std::string jsonNumbers(const WordList<Word>& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(words[i]);
  }
  return out + "]";
}

// An empty file holds no tags for an offset to point at; null tells that apart from offset 0,
// where HS stands in a save with content.
std::string jsonOffset(const SaveInspection& inspection, uint64_t offset) {
  return inspection.outcome == SaveReadResult::kEmpty ? "null" : std::to_string(offset);
}

template <typename Word>
void appendWordSectionText(const char* tag, uint64_t offset, const WordList<Word>& words,
                           std::string* out) {
  *out += std::string(tag) + " at offset " + std::to_string(offset) + ", " +
          entryCount(words.size()) + (words.empty() ? "\n" : ":\n");
  for (size_t i = 0; i < words.size(); ++i) {
    *out += "  " + std::to_string(i) + ": " + std::to_string(words[i]) + "\n";
  }
}

std::string trailingBytesCount(size_t count) {
  if (count == 0) return "no trailing bytes";
  return std::to_string(count) + (count == 1 ? " trailing byte" : " trailing bytes");
}

bool shows(const SaveView& view, const char* tag) {
  return view.section.empty() || view.section == tag;
}

void appendRepeatsText(std::string* out) {
  const auto repeats = repeatedIdentifiers();
  if (repeats.empty()) return;
  *out += "ID identifiers that occur more than once: " + std::to_string(repeats.size()) + "\n";
  for (const auto& repeat : repeats) {
    *out += "  " + std::to_string(repeat.first) + ": " + std::to_string(repeat.second) + " times\n";
  }
}

std::string jsonRepeats() {
  std::string out = "[";
  for (const auto& repeat : repeatedIdentifiers()) {
    // The opening bracket alone makes the size 1, so a larger size means a repeat was already
    // written.
    if (out.size() > 1) out += ", ";
    out += "{\"id\": " + std::to_string(repeat.first) +
           ", \"count\": " + std::to_string(repeat.second) + "}";
  }
  return out + "]";
}

const char* faultKindName(SaveFaultKind kind) {
  switch (kind) {
    case SaveFaultKind::kTagMismatch:
      return "wrong tag";
    case SaveFaultKind::kTagCutShort:
    case SaveFaultKind::kCountCutShort:
    case SaveFaultKind::kEntriesCutShort:
      return "cut short";
    case SaveFaultKind::kTooLarge:
      return "too large";
    case SaveFaultKind::kReadError:
      return "read error";
    case SaveFaultKind::kNone:
      break;
  }
  return "none";
}

// Each result is a finished JSON value with its own quotes, so that null can stand bare. The whole
// fault is needed because kTooLarge depends on the section: with one it is about the entries,
// without one about the trailing bytes.
const char* faultFieldName(const SaveFault& fault) {
  switch (fault.kind) {
    case SaveFaultKind::kTagMismatch:
    case SaveFaultKind::kTagCutShort:
      return "\"tag\"";
    case SaveFaultKind::kCountCutShort:
      return "\"count\"";
    case SaveFaultKind::kEntriesCutShort:
      return "\"entries\"";
    case SaveFaultKind::kTooLarge:
      return fault.section[0] ? "\"entries\"" : "\"trailing\"";
    default:
      return "null";
  }
}

// The type of expected and found follows the kind: strings for a wrong tag, numbers of bytes for a
// part cut short. A file of the one byte H gives expected 2 and found 1. For something too large
// found stays null, and for a read error both do.
std::string jsonFault(const SaveInspection& inspection) {
  const SaveFault& fault = inspection.fault;
  std::string expected = "null";
  std::string found = "null";
  if (fault.kind == SaveFaultKind::kTagMismatch) {
    const std::string tag(reinterpret_cast<const char*>(fault.foundTag), 2);
    expected = jsonString(fault.section);
    found = jsonString(displayCp932(tag)) + ", \"found_hex\": \"" + hexOf(tag, "") + "\"";
  } else if (fault.kind == SaveFaultKind::kTooLarge) {
    expected = std::to_string(fault.needed);
  } else if (fault.kind != SaveFaultKind::kReadError) {
    expected = std::to_string(fault.needed);
    found = std::to_string(fault.available);
  }
  const CountHint& hint = inspection.hint;
  const std::string previous =
      !hint.found ? "null"
                  : "{\"section\": \"" + std::string(hint.section) +
                        "\", \"count\": " + std::to_string(hint.count) +
                        ", \"fits\": " + std::to_string(hint.fits) +
                        ", \"tag_offset\": " + std::to_string(hint.tagOffset) + "}";
  return std::string("{\"kind\": \"") + faultKindName(fault.kind) +
         "\", \"section\": " + (fault.section[0] ? jsonString(fault.section) : "null") +
         ", \"field\": " + faultFieldName(fault) + ", \"offset\": " + std::to_string(fault.offset) +
         ", \"expected\": " + expected + ", \"found\": " + found +
         ", \"previous_count\": " + previous +
         ", \"message\": " + jsonString(describeSaveProblem(inspection)) + "}";
}

// The sections of the first `read` (HS, ID, CD in file order) that the view
// shows, from the lists.
std::string sectionsText(size_t read, const SaveView& view) {
  // saveLayout is given no argument, so the offsets rest on the lists as they are now: 4 HS
  // entries of 8 bytes after a tag and count of 6 put ID at 38.
  const SaveLayout places = saveLayout();
  std::string out;
  if (read > 0 && shows(view, "HS")) {
    out += "HS at offset 0, " + entryCount(HsList.size()) + (HsList.empty() ? "\n" : ":\n");
    for (size_t i = 0; i < HsList.size(); ++i) {
      const std::string& hs = HsList[i];
      out += "  " + std::to_string(i) + ": \"" + displayCp932(hs) + "\"";
      if (!isPlainAscii(hs)) out += " (" + hexOf(hs, " ") + ")";
      out += "\n";
    }
  }
  if (read > 1 && shows(view, "ID")) {
    appendWordSectionText("ID", places.id, IdList, &out);
    appendRepeatsText(&out);
  }
  if (read > 2 && shows(view, "CD")) appendWordSectionText("CD", places.cd, CdList, &out);
  return out;
}

}  // namespace

// Sorts twice, by identifier to bring equal ones together and then by first index to get back to
// file order. IdList {7, 3, 7, 3, 7} sorts to (3,1) (3,3) (7,0) (7,2) (7,4); that makes 3 twice
// from index 1 and 7 three times from index 0, and so the result is {7, 3}, {3, 2}.
std::vector<std::pair<int32_t, size_t>> repeatedIdentifiers() {
  // (identifier, first index) sorted, so that equal ones stand together.
  std::vector<std::pair<int32_t, size_t>> sorted(IdList.size());
  for (size_t i = 0; i < IdList.size(); ++i) sorted[i] = {IdList[i], i};
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<size_t, std::pair<int32_t, size_t>>> byFirst;  // first index, repeat
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j < sorted.size() && sorted[j].first == sorted[i].first) ++j;
    // Within a run the pairs stand in index order, so its first pair holds the lowest index. No
    // two runs share an index, so the sort below is settled by the index alone.
    if (j - i > 1) byFirst.push_back({sorted[i].second, {sorted[i].first, j - i}});
    i = j;
  }
  std::sort(byFirst.begin(), byFirst.end());
  std::vector<std::pair<int32_t, size_t>> repeats;
  for (const auto& entry : byFirst) repeats.push_back(entry.second);
  return repeats;
}

bool inspectSave(const std::string& path, SaveInspection* inspection, std::string* problem) {
  *inspection = SaveInspection();
  DiskFault fault = DiskFaultKind::kNone;
  FILE* stream = openForReading(path.c_str(), &fault);
  if (!stream) {
    // Weighed as the updater weighs its own open of the save.
    switch (outcomeOfDiskFault(fault, DiskStep::kReadSave).kind) {
      case SaveOutcomeKind::kAbsent:
        *problem = "no such file";
        break;
      case SaveOutcomeKind::kNotAFile:
        *problem = "is not a file";
        break;
      case SaveOutcomeKind::kInUse:
        *problem = "is in use by another program (is the game running?)";
        break;
      default:
        *problem = "cannot be opened";
        break;
    }
    return false;
  }
  if (!streamBytesLeft(stream, &inspection->size)) inspection->size = 0;
  inspection->outcome = readSaveFile(stream, 0, &inspection->fault);
  if (inspection->outcome == SaveReadResult::kMalformed) {
    inspection->sectionsRead = sectionIndexOf(inspection->fault.section);
    // The lists before the faulty section were read in full.
    inspection->hint =
        findCountHint(stream, inspection->size, inspection->fault,
                      static_cast<uint32_t>(HsList.size()), static_cast<uint32_t>(IdList.size()));
  }
  std::fclose(stream);
  return true;
}

std::string describeSaveProblem(const SaveInspection& inspection) {
  std::string out = describeSaveFault(inspection.fault);
  const CountHint& hint = inspection.hint;
  if (!hint.found) return out;
  // With entries cut short, the hint can name the faulty section's own count; with a wrong or
  // missing tag, it names the section before.
  const bool own = std::string(hint.section) == inspection.fault.section;
  return out + (own ? "; the count looks wrong" : "; the previous count looks wrong") + ": the " +
         hint.section + " section's count is " + std::to_string(hint.count) + ", but " +
         std::to_string(hint.fits) + " would fit: it puts the " + hint.tag + " tag at offset " +
         std::to_string(hint.tagOffset) + ", after which the rest reads as a save";
}

std::string describeSaveFault(const SaveFault& fault) {
  const std::string section = fault.section;
  const std::string at = " at offset " + std::to_string(fault.offset);
  // Turns the bytes needed back into entries: 24 bytes of HS at 8 each are 3. The result is used
  // for entries cut short and for too large. Testing for an empty section first keeps index 3,
  // which has no entry size, away from sectionEntryBytes.
  const uint64_t count =
      section.empty() ? 0 : fault.needed / sectionEntryBytes(sectionIndexOf(fault.section));
  const std::string entries = entryCount(count) + (count == 1 ? " needs " : " need ");
  switch (fault.kind) {
    case SaveFaultKind::kTagCutShort:
      return "malformed save: " + section + " section: tag cut short" + at + ": needs " +
             std::to_string(fault.needed) + " bytes, file has " + std::to_string(fault.available);
    case SaveFaultKind::kTagMismatch:
      return "malformed save: " + section + " section: wrong tag" + at + ": expected \"" + section +
             "\", found " + tagText(fault.foundTag);
    case SaveFaultKind::kCountCutShort:
      return "malformed save: " + section + " section: count cut short" + at + ": needs " +
             std::to_string(fault.needed) + " bytes, file has " + std::to_string(fault.available);
    case SaveFaultKind::kEntriesCutShort:
      return "malformed save: " + section + " section: entries cut short" + at + ": " + entries +
             std::to_string(fault.needed) + " bytes, file has " + std::to_string(fault.available);
    case SaveFaultKind::kTooLarge:
      return "malformed save: " + section + " section: too large" + at + ": " + entries +
             std::to_string(fault.needed) + " bytes, more than this program can hold";
    case SaveFaultKind::kReadError:
      return "unreadable: read error" + at +
             (section.empty() ? "" : " in the " + section + " section");
    case SaveFaultKind::kNone:
      break;
  }
  return "no fault";
}

// Not meant for a malformed save: it tests for kEmpty and takes any other outcome as well-formed.
std::string describeReadableSave(const SaveInspection& inspection) {
  if (inspection.outcome == SaveReadResult::kEmpty) {
    return "empty file: the updater reads it as a save with no entries";
  }
  return "well-formed save: HS " + entryCount(HsList.size()) + ", ID " + entryCount(IdList.size()) +
         ", CD " + entryCount(CdList.size()) + ", " + trailingBytesCount(TrailingBytes.size());
}

// After the sections the text ends in one of two ways: with the fault for a malformed save,
// whatever the view, or with the trailing bytes, which a view of one section leaves out.
std::string formatSaveText(const SaveInspection& inspection, const std::string& name,
                           const SaveView& view) {
  const SaveLayout places = saveLayout();
  const bool malformed = inspection.outcome == SaveReadResult::kMalformed;
  const size_t read = malformed ? inspection.sectionsRead : 3;
  std::string out = name + ": " + std::to_string(inspection.size) + " bytes, " +
                    (malformed ? std::string("malformed: what was read before the fault")
                               : describeReadableSave(inspection)) +
                    "\n";
  if (inspection.outcome == SaveReadResult::kEmpty) return out;
  // Support compares what a damaged save still holds with its backup.
  out += sectionsText(read, view);
  if (malformed) return out + "fault: " + describeSaveProblem(inspection) + "\n";
  if (!view.section.empty()) return out;
  if (TrailingBytes.empty()) return out + "trailing bytes: none\n";
  const std::string trailing = bytesAsString(TrailingBytes);
  // With 70 trailing bytes the number before the colon is 70, and the 64 shown are followed by (6
  // more).
  out += "trailing bytes at offset " + std::to_string(places.trailing) + ", " +
         std::to_string(trailing.size()) + ": " +
         hexOf(trailing.substr(0, kTrailingBytesShown), " ");
  if (trailing.size() > kTrailingBytesShown) {
    out += " ... (" + std::to_string(trailing.size() - kTrailingBytesShown) + " more)";
  }
  return out + "\n";
}

// The JSON is put together by hand, so each value has to arrive as finished JSON. An empty file
// still lists its sections, with null offsets and no entries, where the text stops after its first
// line.
std::string formatSaveJson(const SaveInspection& inspection, const SaveView& view) {
  const SaveLayout places = saveLayout();
  const bool malformed = inspection.outcome == SaveReadResult::kMalformed;
  const size_t read = malformed ? inspection.sectionsRead : 3;
  std::vector<std::string> sections;
  if (read > 0 && shows(view, "HS")) {
    std::string hs = "[";
    for (size_t i = 0; i < HsList.size(); ++i) {
      if (i > 0) hs += ", ";
      hs += "{\"text\": " + jsonString(displayCp932(HsList[i])) + ", \"hex\": \"" +
            hexOf(HsList[i], "") + "\"}";
    }
    sections.push_back("{\"tag\": \"HS\", \"offset\": " + jsonOffset(inspection, places.hs) +
                       ", \"count\": " + std::to_string(HsList.size()) + ", \"entries\": " + hs +
                       "]}");
  }
  if (read > 1 && shows(view, "ID")) {
    sections.push_back("{\"tag\": \"ID\", \"offset\": " + jsonOffset(inspection, places.id) +
                       ", \"count\": " + std::to_string(IdList.size()) + ", \"entries\": " +
                       jsonNumbers(IdList) + ", \"repeated\": " + jsonRepeats() + "}");
  }
  if (read > 2 && shows(view, "CD")) {
    sections.push_back("{\"tag\": \"CD\", \"offset\": " + jsonOffset(inspection, places.cd) +
                       ", \"count\": " + std::to_string(CdList.size()) +
                       ", \"entries\": " + jsonNumbers(CdList) + "}");
  }
  std::string out = "{\n";
  out += "  \"version\": " + std::to_string(kSaveJsonVersion) + ",\n";
  out += "  \"size\": " + std::to_string(inspection.size) + ",\n";
  out += std::string("  \"well_formed\": ") + (malformed ? "false" : "true") + ",\n";
  out += std::string("  \"empty\": ") +
         (inspection.outcome == SaveReadResult::kEmpty ? "true" : "false") + ",\n";
  out += "  \"fault\": " + (malformed ? jsonFault(inspection) : std::string("null")) + ",\n";
  out += "  \"sections\": [";
  // Joining finished sections keeps the commas right whichever of them the view or a fault left
  // out. None may be left, as with a fault in HS, and then the array closes on the same line.
  for (size_t i = 0; i < sections.size(); ++i) {
    out += (i > 0 ? ",\n    " : "\n    ") + sections[i];
  }
  out += sections.empty() ? "],\n" : "\n  ],\n";
  // Here null means not shown, because of the fault or the view; a readable save without trailing
  // bytes gives an object of length 0 instead.
  if (malformed || !view.section.empty()) {
    out += "  \"trailing\": null\n";
  } else {
    out += "  \"trailing\": {\"offset\": " + jsonOffset(inspection, places.trailing) +
           ", \"length\": " + std::to_string(TrailingBytes.size()) + ", \"hex\": \"" +
           hexOf(bytesAsString(TrailingBytes), "") + "\"}\n";
  }
  return out + "}\n";
}
