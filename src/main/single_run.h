// One updater at a time: a second one started while the first still runs
// (a double double-click) would add the list twice, and its box would sit
// exactly on top of the first one's.
#ifndef FERNHOLT_MAIN_SINGLE_RUN_H_
#define FERNHOLT_MAIN_SINGLE_RUN_H_

// Claims the run of the program named (its file name, "FernholtUpdate.exe"
// or "FernholtUndo.exe") for this process, until it exits. False when
// another run of that program in this user session holds it; this one must
// then change nothing. Each program runs once at a time, apart from the other.
bool claimSingleRunOf(const char* program);

#endif  // FERNHOLT_MAIN_SINGLE_RUN_H_
