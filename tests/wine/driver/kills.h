// Aimed kills: a child run under the driver as its debugger, stopped at each
// watched disk call (disk_calls.h) to report it or to be killed just before it.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_KILLS_H_
#define FERNHOLT_TESTS_WINE_DRIVER_KILLS_H_

#include "driver/boxes.h"

// Runs one child under the debugger, answering its boxes, and kills or
// pauses it just before the call the options name.
void superviseDebugged(Child* child, const RunOptions& options);

#endif  // FERNHOLT_TESTS_WINE_DRIVER_KILLS_H_
