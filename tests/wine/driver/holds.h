// The commands that hold what a running game or a virus scanner holds: a file
// open, the save's lock, a file for a moment in the background, each new file
// of a folder; and a file's attributes.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_HOLDS_H_
#define FERNHOLT_TESTS_WINE_DRIVER_HOLDS_H_

#include "driver/command.h"

int hold(const Args& args);
int holdMutex(const Args& args);
int holdFor(const Args& args);
int attributes(const Args& args);
int scan(const Args& args);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_HOLDS_H_
