// Add lists for the tool's unit tests: read from bytes, and rewritten into
// the other form, through real files as the tool reads them.
#ifndef FERNHOLT_TOOL_ADD_LIST_TEST_FILES_H_
#define FERNHOLT_TOOL_ADD_LIST_TEST_FILES_H_

#include <gtest/gtest.h>

#include <string>

#include "add_pieces.h"
#include "add_reading.h"
#include "testing/test_files.h"

inline AddFile addFileOf(const std::string& bytes) {
  AddListReport report;
  std::string problem;
  FilePtr stream = streamWithBytes(bytesOf(bytes));
  EXPECT_TRUE(explainAddList(stream.get(), &report, &problem)) << problem;
  return report.file;
}

inline std::string rewritten(const std::string& bytes, AddLineMode target) {
  std::string out;
  std::string problem;
  EXPECT_TRUE(rewriteAddList(addFileOf(bytes), target, &out, &problem)) << problem;
  return out;
}

#endif  // FERNHOLT_TOOL_ADD_LIST_TEST_FILES_H_
