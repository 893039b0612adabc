// The commands on HKCU\Software\VORLANE\Fernholt's INSTALLDIR, the value the
// updater reads its install folder from. Data is given as hex of its exact
// bytes.
#ifndef FERNHOLT_TESTS_WINE_DRIVER_REGISTRY_H_
#define FERNHOLT_TESTS_WINE_DRIVER_REGISTRY_H_

#include <windows.h>

#include "driver/command.h"

int regClear();
int regKeyOnly();
int regSetString(DWORD type, const Args& args);
int regSetHex(const Args& args);
int regGet();

#endif  // FERNHOLT_TESTS_WINE_DRIVER_REGISTRY_H_
