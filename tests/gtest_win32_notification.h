// GoogleTest's Notification for the cross compiler's win32 thread model,
// which has no std::mutex or std::condition_variable: a manual-reset event
// does the same. Forced into GoogleTest's and the tests' sources by
// tests/CMakeLists.txt; only GoogleTest's own thread helpers use it.
#ifndef FERNHOLT_TESTS_GTEST_WIN32_NOTIFICATION_H_
#define FERNHOLT_TESTS_GTEST_WIN32_NOTIFICATION_H_

#include <windows.h>

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1

#endif  // FERNHOLT_TESTS_GTEST_WIN32_NOTIFICATION_H_
