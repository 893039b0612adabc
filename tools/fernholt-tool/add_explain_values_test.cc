// How the explanation names a value: wrapped only when the digits as written
// mean another number than the one the updater adds.
#include <gtest/gtest.h>

#include <string>

#include "add_reading.h"
#include "testing/test_files.h"

namespace {

TEST(ExplainAddListValues, ZeroWrittenAnyWayIsAPlainValue) {
  AddListReport report;
  std::string problem;
  FilePtr stream = streamWithBytes(bytesOf("[Add]\n0\n-0\n+0\n000\n-000\n0012\n"));
  ASSERT_TRUE(explainAddList(stream.get(), &report, &problem)) << problem;
  EXPECT_EQ(formatAddListReport(report, "a.txt"),
            "a.txt: plain list: the first line begins with \"[Add]\"\n"
            "piece 1, line 1: first line, not converted: \"[Add]\"\n"
            "piece 2, line 2: plain: value 0\n"
            "piece 3, line 3: plain: value 0\n"
            "piece 4, line 4: plain: value 0\n"
            "piece 5, line 5: plain: value 0\n"
            "piece 6, line 6: plain: value 0\n"
            "piece 7, line 7: plain: value 12\n"
            "a.txt: 6 identifiers\n");
}

}  // namespace
