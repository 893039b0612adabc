#include "save_report.h"

#include <cstdio>
#include <vector>

#include "savefile/disk.h"
#include "savefile/stream_size.h"
#include "text_display.h"

namespace {

// Trailing bytes shown in text; JSON always carries them all.
constexpr size_t kTrailingBytesShown = 64;

struct SectionPlaces {
  uint64_t hs, id, cd, trailing;
};

// Where the writers put each section for the lists now held, which for a
// file just read is where the reader found them.
SectionPlaces sectionPlaces() {
  SectionPlaces places;
  places.hs = 0;
  places.id = places.hs + kSectionHeaderSize + kHsFieldSize * uint64_t{HsList.size()};
  places.cd = places.id + kSectionHeaderSize + 4 * uint64_t{IdList.size()};
  places.trailing = places.cd + kSectionHeaderSize + 4 * uint64_t{CdList.size()};
  return places;
}

std::string bytesAsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string tagText(const uint8_t tag[2]) {
  const std::string bytes(reinterpret_cast<const char*>(tag), 2);
  return "\"" + displayCp932(bytes) + "\" (" + hexOf(bytes, " ") + ")";
}

size_t entryBytesOf(const std::string& section) { return section == "HS" ? kHsFieldSize : 4; }

std::string entryCount(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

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

std::string jsonOffset(const SaveInspection& inspection, uint64_t offset) {
  return inspection.outcome == SaveReadOutcome::kEmpty ? "null" : std::to_string(offset);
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

}  // namespace

bool inspectSave(const std::string& path, SaveInspection* inspection, std::string* problem) {
  *inspection = SaveInspection();
  OpenForReadResult opened = OpenForReadResult::kFailed;
  FILE* stream = openForReading(path.c_str(), &opened);
  if (!stream) {
    switch (opened) {
      case OpenForReadResult::kNotFound:
        *problem = "no such file";
        break;
      case OpenForReadResult::kNotAFile:
        *problem = "is not a file";
        break;
      case OpenForReadResult::kInUse:
        *problem = "is in use by another program (is the game running?)";
        break;
      default:
        *problem = "cannot be opened";
        break;
    }
    return false;
  }
  if (!streamBytesLeft(stream, &inspection->size)) inspection->size = 0;
  inspection->outcome = readSaveFile(stream);
  std::fclose(stream);
  return true;
}

std::string describeSaveFault(const SaveFault& fault) {
  const std::string section = fault.section;
  const std::string at = " at offset " + std::to_string(fault.offset);
  const uint64_t count = section.empty() ? 0 : fault.needed / entryBytesOf(section);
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

std::string describeReadableSave(const SaveInspection& inspection) {
  if (inspection.outcome == SaveReadOutcome::kEmpty) {
    return "empty file: the updater reads it as a save with no entries";
  }
  return "well-formed save: HS " + entryCount(HsList.size()) + ", ID " + entryCount(IdList.size()) +
         ", CD " + entryCount(CdList.size()) + ", " +
         (TrailingBytes.empty() ? std::string("no") : std::to_string(TrailingBytes.size())) +
         " trailing bytes";
}

std::string formatSaveText(const SaveInspection& inspection, const std::string& name) {
  const SectionPlaces places = sectionPlaces();
  std::string out = name + ": " + std::to_string(inspection.size) + " bytes, " +
                    describeReadableSave(inspection) + "\n";
  if (inspection.outcome == SaveReadOutcome::kEmpty) return out;
  out += "HS at offset 0, " + entryCount(HsList.size()) + (HsList.empty() ? "\n" : ":\n");
  for (size_t i = 0; i < HsList.size(); ++i) {
    const std::string& hs = HsList[i];
    out += "  " + std::to_string(i) + ": \"" + displayCp932(hs) + "\"";
    if (!isPlainAscii(hs)) out += " (" + hexOf(hs, " ") + ")";
    out += "\n";
  }
  appendWordSectionText("ID", places.id, IdList, &out);
  appendWordSectionText("CD", places.cd, CdList, &out);
  if (TrailingBytes.empty()) return out + "trailing bytes: none\n";
  const std::string trailing = bytesAsString(TrailingBytes);
  out += "trailing bytes at offset " + std::to_string(places.trailing) + ", " +
         std::to_string(trailing.size()) + ": " +
         hexOf(trailing.substr(0, kTrailingBytesShown), " ");
  if (trailing.size() > kTrailingBytesShown) {
    out += " ... (" + std::to_string(trailing.size() - kTrailingBytesShown) + " more)";
  }
  return out + "\n";
}

std::string formatSaveJson(const SaveInspection& inspection) {
  const SectionPlaces places = sectionPlaces();
  std::string hs = "[";
  for (size_t i = 0; i < HsList.size(); ++i) {
    if (i > 0) hs += ", ";
    hs += "{\"text\": " + jsonString(displayCp932(HsList[i])) + ", \"hex\": \"" +
          hexOf(HsList[i], "") + "\"}";
  }
  hs += "]";
  std::string out = "{\n";
  out += "  \"size\": " + std::to_string(inspection.size) + ",\n";
  out += std::string("  \"empty\": ") +
         (inspection.outcome == SaveReadOutcome::kEmpty ? "true" : "false") + ",\n";
  out += "  \"sections\": [\n";
  out += "    {\"tag\": \"HS\", \"offset\": " + jsonOffset(inspection, places.hs) +
         ", \"count\": " + std::to_string(HsList.size()) + ", \"entries\": " + hs + "},\n";
  out += "    {\"tag\": \"ID\", \"offset\": " + jsonOffset(inspection, places.id) +
         ", \"count\": " + std::to_string(IdList.size()) + ", \"entries\": " + jsonNumbers(IdList) +
         "},\n";
  out += "    {\"tag\": \"CD\", \"offset\": " + jsonOffset(inspection, places.cd) +
         ", \"count\": " + std::to_string(CdList.size()) + ", \"entries\": " + jsonNumbers(CdList) +
         "}\n";
  out += "  ],\n";
  out += "  \"trailing\": {\"offset\": " + jsonOffset(inspection, places.trailing) +
         ", \"length\": " + std::to_string(TrailingBytes.size()) + ", \"hex\": \"" +
         hexOf(bytesAsString(TrailingBytes), "") + "\"}\n";
  return out + "}\n";
}
