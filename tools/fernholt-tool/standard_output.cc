/*
 * Reports whether standard output was written in full by joining three signs: the stream's error
 * flag, the last flush and the close.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char kStandardOutputName[] = "standard output";

bool closeStandardOutput(std::string* problem) {
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // Taken before the close, which can set errno itself, so the flush's cause wins.
  int error = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (error == 0) error = errno;
  if (!failedBefore && flushed && closed) return true;
  // Closed by whoever started the tool, and nothing was to go there.
  if (!failedBefore && flushed && error == EBADF) return true;
  *problem = "cannot be written";
  if (error != 0) *problem += std::string(": ") + std::strerror(error);
  return false;
}
