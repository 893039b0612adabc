// The commands that run the updater: run, run-many and attach.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_RUN_H_
#define FERNHOLT_TESTS_WINE_DRIVER_RUN_H_

#include "driver/command.h"

int runOne(const Args& args);
int runMany(const Args& args);
int attach(const Args& args);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_RUN_H_
