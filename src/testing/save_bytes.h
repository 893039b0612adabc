// Builds save file bytes by hand, the way the format lays them out, so that
// tests state the expected bytes without going through the writers.
#ifndef FERNHOLT_TESTING_SAVE_BYTES_H_
#define FERNHOLT_TESTING_SAVE_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "savefile/save_file.h"
#include "testing/test_files.h"

inline Bytes le32(uint32_t word) {
  return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Tag, count and entries; count is given apart so that tests can lie in it.
inline Bytes sectionBytes(const char* tag, uint32_t count, const Bytes& entries) {
  return joined({bytesOf(std::string(tag, 2)), le32(count), entries});
}

inline Bytes wordEntries(std::initializer_list<uint32_t> words) {
  Bytes all;
  for (uint32_t word : words) all = joined({all, le32(word)});
  return all;
}

// A save of these identifiers, with empty HS and CD sections.
inline Bytes saveOfIds(const std::vector<uint32_t>& ids) {
  Bytes entries;
  for (uint32_t id : ids) entries = joined({entries, le32(id)});
  return joined({sectionBytes("HS", 0, {}),
                 sectionBytes("ID", static_cast<uint32_t>(ids.size()), entries),
                 sectionBytes("CD", 0, {})});
}

// One 8-byte HS field per name: its bytes, then zeros.
inline Bytes nameFields(std::initializer_list<std::string> names) {
  Bytes all;
  for (const std::string& name : names) {
    Bytes field = bytesOf(name);
    field.resize(8, 0);
    all = joined({all, field});
  }
  return all;
}

// What writeSaveFile makes of the current lists, via a real file.
inline Bytes writtenSaveBytes() {
  FilePtr stream = streamWithBytes({});
  if (!stream || !writeSaveFile(stream.get())) return {};
  return bytesOfStream(stream.get());
}

inline SaveReadResult readSaveBytes(const Bytes& bytes, SaveFault* fault = nullptr) {
  FilePtr stream = streamWithBytes(bytes);
  return readSaveFile(stream.get(), 0, fault);
}

#endif  // FERNHOLT_TESTING_SAVE_BYTES_H_
