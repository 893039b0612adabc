// What the updater's own Add list reader takes from some bytes, for the
// tests that hold it to a reference or to another reading.
#ifndef FERNHOLT_TESTING_ADD_LIST_VALUES_H_
#define FERNHOLT_TESTING_ADD_LIST_VALUES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "testing/test_files.h"

inline std::vector<int32_t> readerValuesOf(const std::string& bytes) {
  AddList.clear();
  FilePtr file = streamWithBytes(bytesOf(bytes));
  readAddListStream(file.get(), streamSizeAtOpen(file.get()));
  return std::vector<int32_t>(AddList.begin(), AddList.end());
}

#endif  // FERNHOLT_TESTING_ADD_LIST_VALUES_H_
