// One updater at a time: a second one started while the first still runs
// (a double double-click) would add the list twice, and its box would sit
// exactly on top of the first one's.
#ifndef FERNHOLT_MAIN_SINGLE_RUN_H_
#define FERNHOLT_MAIN_SINGLE_RUN_H_

// Claims the run for this process, until it exits. False when another
// updater of this user session holds it; this one must then change nothing.
bool claimSingleRun();
// The same for the program named (its file name, "FernholtUndo.exe"): each
// program runs once at a time, apart from the other.
bool claimSingleRunOf(const char* program);

#endif  // FERNHOLT_MAIN_SINGLE_RUN_H_
