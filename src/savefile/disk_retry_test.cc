/*
 * Runs the retry loop against scripted failures and checks how often it calls, what it returns and
 * which pauses it asks for. The fixture swaps the global pause hook for a recorder, so no test
 * really sleeps, and puts the real one back afterwards. FlakyCall stands in for the disk call and
 * counts its own tries.
 */
#include "savefile/disk_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The hook is a plain function pointer, which cannot carry state, so the record is a global.
std::vector<unsigned> Pauses;
void recordPause(unsigned milliseconds) { Pauses.push_back(milliseconds); }

class DiskRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pauses.clear();
    DiskRetryPause = recordPause;
  }
  void TearDown() override { DiskRetryPause = pauseMilliseconds; }
};

// A call that fails with fault for its first failures tries, then succeeds.
struct FlakyCall {
  int failures;
  DiskFault fault;
  int calls = 0;
  bool operator()(DiskFault* failedWith) {
    if (++calls > failures) return true;
    *failedWith = fault;
    return false;
  }
};

TEST_F(DiskRetryTest, PassingFaultsAreRetriedOnTheWholeSchedule) {
  struct Case {
    const char* label;
    int failures;
    DiskFault fault;
    bool succeeds;
    int calls;
  };
  const Case cases[] = {
      {"first try", 0, DiskFaultKind::kBusy, true, 1},
      {"sharing, then free", 3, DiskFaultKind::kBusy, true, 4},
      {"denied, then free", 1, DiskFaultKind::kDenied, true, 2},
      {"free on the last retry", kDiskRetries, DiskFaultKind::kBusy, true, kDiskRetries + 1},
      {"never free", 1000, DiskFaultKind::kBusy, false, kDiskRetries + 1},
      {"disk full", 1000, DiskFaultKind::kDiskFull, false, 1},
      {"read-only", 1000, DiskFaultKind::kReadOnly, false, 1},
      {"not found", 1000, DiskFaultKind::kNotFound, false, 1},
      {"other", 1000, DiskFaultKind::kFailed, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // SetUp runs once for the whole table, so each case must drop the pauses of the one before.
    Pauses.clear();
    FlakyCall call{c.failures, c.fault};
    DiskFault fault = DiskFaultKind::kNone;
    // The lambda refers to call; handed over by value, a copy would do the counting and call.calls
    // would stay 0.
    EXPECT_EQ(retryDiskCall(&fault, [&](DiskFault* tried) { return call(tried); }), c.succeeds);
    EXPECT_EQ(call.calls, c.calls);
    // A pause comes only between two tries: 11 calls leave 10 pauses.
    ASSERT_EQ(Pauses.size(), static_cast<size_t>(c.calls - 1));
    for (size_t i = 0; i < Pauses.size(); ++i) EXPECT_EQ(Pauses[i], 25u * (i + 1));
  }
}

TEST_F(DiskRetryTest, TheWholeScheduleIsAboutOneAndAHalfSeconds) {
  FlakyCall call{1000, DiskFaultKind::kBusy};
  DiskFault fault = DiskFaultKind::kNone;
  retryDiskCall(&fault, [&](DiskFault* tried) { return call(tried); });
  // 25 x (1 + 2 + ... + 10) = 25 x 55 = 1375.
  unsigned total = 0;
  for (unsigned pause : Pauses) total += pause;
  // Long enough for a hold of a second to end, short enough that a hold
  // that never ends is reported well within five.
  EXPECT_EQ(total, 1375u);
}

TEST_F(DiskRetryTest, AFaultLeftByAnEarlierCallIsNotTakenForThisOne) {
  DiskFault fault = DiskFaultKind::kBusy;
  int calls = 0;
  EXPECT_FALSE(retryDiskCall(&fault, [&](DiskFault*) {
    ++calls;
    return false;  // fails without saying why
  }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
