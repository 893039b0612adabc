/*
 * Builds each benchmark input in memory, writes it to a temporary folder in one go and remembers
 * it by size. The path functions look in a map first; on a miss they write the file and keep its
 * path, and end the process if that fails. The writers take identifiers and Add values from the
 * same kept vectors that the cases compare their results with, so file and expectation agree.
 * References handed out stay good while later sizes are added, because std::map does not move its
 * entries.
 */
#include "bench_inputs.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <utility>

#include "addlist/unscramble.h"

namespace {

// Low byte first, whatever the host's byte order: 1000 becomes E8 03 00 00.
void putU32(std::string* bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>(value >> shift));
}

void putSectionHeader(std::string* bytes, const char* tag, size_t count) {
  bytes->append(tag, 2);
  putU32(bytes, static_cast<uint32_t>(count));
}

bool writeBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the && so that the file is closed even after a short write; its result
  // counts too, since buffered bytes may fail only there.
  return std::fclose(file) == 0 && wrote;
}

// The folder holds only the flat files made here, so no recursion is needed.
void removeBenchFolder() {
  const std::string& folder = benchFolder();
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
}

}  // namespace

const std::vector<int32_t>& benchSaveIds(size_t ids) {
  static std::map<size_t, std::vector<int32_t>> made;
  auto found = made.find(ids);
  if (found != made.end()) return found->second;
  // Seeded afresh for each size, so a shorter list is the beginning of a longer one.
  std::mt19937 random(20240601u);
  std::vector<int32_t> values(ids);
  for (int32_t& value : values) value = static_cast<int32_t>(random());
  return made.emplace(ids, std::move(values)).first->second;
}

bool writeBenchSave(const std::string& path, size_t ids) {
  std::string bytes;
  // The exact file size: three headers of 6 bytes and the three lists, 8418 bytes for 1000
  // identifiers.
  bytes.reserve(3 * 6 + 8 * kBenchHsNames + 4 * ids + 4 * kBenchCdValues);
  putSectionHeader(&bytes, "HS", kBenchHsNames);
  for (size_t i = 0; i < kBenchHsNames; ++i) {
    // Names of 1 to 8 bytes, NUL-padded to their field.
    char field[8] = {0};
    const size_t length = 1 + i % 8;
    // For i = 27 the length is 4 and the letters are "bcde"; at i = 7 all 8 bytes are used and no
    // NUL is left.
    for (size_t j = 0; j < length; ++j) field[j] = static_cast<char>('a' + (i + j) % 26);
    bytes.append(field, sizeof field);
  }
  putSectionHeader(&bytes, "ID", ids);
  for (int32_t value : benchSaveIds(ids)) putU32(&bytes, static_cast<uint32_t>(value));
  putSectionHeader(&bytes, "CD", kBenchCdValues);
  for (size_t i = 0; i < kBenchCdValues; ++i)
    putU32(&bytes, static_cast<uint32_t>(i * 2654435761u));
  return writeBytes(path, bytes);
}

const std::vector<int32_t>& benchAddValues(size_t lines) {
  static std::map<size_t, std::vector<int32_t>> made;
  auto found = made.find(lines);
  if (found != made.end()) return found->second;
  std::mt19937 random(19950417u);
  std::vector<int32_t> values(lines);
  for (int32_t& value : values) {
    const uint32_t digits = 1 + random() % 10;
    uint64_t bound = 1;
    for (uint32_t i = 0; i < digits; ++i) bound *= 10;
    // Only ten digits reach this cap, as 10^10 is above 2^31. Magnitudes then end at 2147483647,
    // which fits an int32_t with either sign.
    if (bound > uint64_t{1} << 31) bound = uint64_t{1} << 31;
    const int64_t magnitude = static_cast<int64_t>(random() % bound);
    value = static_cast<int32_t>(random() % 2 ? -magnitude : magnitude);
  }
  return made.emplace(lines, std::move(values)).first->second;
}

bool writeBenchAddText(const std::string& path, size_t lines, bool scrambled) {
  std::string bytes = scrambled ? "Fernholt list\r\n" : "[Add]\r\n";
  // 13 bytes hold the longest line: the 11 characters of -2147483647 and CR LF.
  bytes.reserve(bytes.size() + 13 * lines);
  for (int32_t value : benchAddValues(lines)) {
    char line[16];
    const int length = std::snprintf(line, sizeof line, "%d", static_cast<int>(value));
    // Only the number is scrambled, before CR LF goes on; the first line stays plain.
    if (scrambled) unscrambleBytes(line, static_cast<size_t>(length));
    bytes.append(line, static_cast<size_t>(length));
    bytes.append("\r\n");
  }
  return writeBytes(path, bytes);
}

const std::string& benchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fernholt-bench-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return pattern;
  }();
  // Registered after folder is built, so at exit the handler runs before that string is destroyed;
  // being static, it is registered once.
  static const bool removedAtExit = std::atexit(removeBenchFolder) == 0;
  (void)removedAtExit;
  return folder;
}

const std::string& benchSavePath(size_t ids) {
  static std::map<size_t, std::string> paths;
  auto found = paths.find(ids);
  if (found != paths.end()) return found->second;
  std::string path = benchFolder() + "/save-" + std::to_string(ids) + ".sav";
  if (!writeBenchSave(path, ids)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    std::exit(1);
  }
  return paths.emplace(ids, std::move(path)).first->second;
}

const std::string& benchAddTextPath(size_t lines, bool scrambled) {
  static std::map<std::pair<size_t, bool>, std::string> paths;
  const auto key = std::make_pair(lines, scrambled);
  auto found = paths.find(key);
  if (found != paths.end()) return found->second;
  std::string path = benchFolder() + "/add-" + std::to_string(lines) +
                     (scrambled ? "-scrambled" : "-plain") + ".txt";
  if (!writeBenchAddText(path, lines, scrambled)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    std::exit(1);
  }
  return paths.emplace(key, std::move(path)).first->second;
}
