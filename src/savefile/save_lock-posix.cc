/*
 * Takes an exclusive flock on the save's folder and keeps the descriptor in LockedFolder until
 * unlockSave closes it. The lock is advisory, holding off only processes that also call flock. One
 * slot holds the descriptor, so each successful lockSave needs its unlockSave before the next.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "savefile/errno_faults.h"
#include "savefile/save_lock.h"

namespace {
int LockedFolder = -1;
}  // namespace

bool lockSave(const std::string& savePath, DiskFault* fault) {
  // The save's folder itself carries the lock, so that no lock file is left
  // beside the save.
  const size_t slash = savePath.rfind('/');
  // "a/b.sav" gives "a", "b.sav" gives "." and "/b.sav" gives "/", where the substring would be
  // empty.
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : savePath.substr(0, slash);
  LockedFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (LockedFolder < 0) {
    *fault = faultOfErrno(errno);
    return false;
  }
  // A signal can interrupt the wait with EINTR; the loop then waits again.
  while (::flock(LockedFolder, LOCK_EX) != 0) {
    if (errno != EINTR) {
      *fault = faultOfErrno(errno);
      ::close(LockedFolder);
      LockedFolder = -1;
      return false;
    }
  }
  return true;
}

void unlockSave() {
  if (LockedFolder < 0) return;
  ::flock(LockedFolder, LOCK_UN);
  ::close(LockedFolder);
  LockedFolder = -1;
}
