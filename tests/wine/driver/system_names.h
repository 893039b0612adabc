// The commands that report what the system names as a program would ask:
// a path's 8.3 spelling, the temporary folder, the running processes' images.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_SYSTEM_NAMES_H_
#define FERNHOLT_TESTS_WINE_DRIVER_SYSTEM_NAMES_H_

#include "driver/command.h"

int shortPath(const Args& args);
int tempPath(const Args& args);
int images(const Args& args);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_SYSTEM_NAMES_H_
