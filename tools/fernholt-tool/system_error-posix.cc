/*
 * Joins strerror's text and the number; 0 gives an empty string.
 */
#include <cstring>

#include "system_error.h"

std::string systemErrorWords(int systemError) {
  if (systemError == 0) return std::string();
  return std::string(std::strerror(systemError)) + " (errno " + std::to_string(systemError) + ")";
}
