// The one reading the tool makes of an Add list: the updater's own, into
// AddList, with every piece it takes handed on as it is taken to the
// warnings and, for `list --explain` and the rewrites, to the explanation.
// What the tool tells of a list is therefore what the updater read of it.
#ifndef FERNHOLT_TOOL_ADD_READING_H_
#define FERNHOLT_TOOL_ADD_READING_H_

#include <cstdio>
#include <string>
#include <vector>

#include "add_explain.h"
#include "add_warnings.h"
#include "addlist/add_list.h"

// Reads a file just opened from its start into AddList, which it empties
// first. report, unless null, receives every piece and what it gave; without
// it no more than one line is held beside AddList. warnings receives the
// list's warnings. Anything but kLoaded leaves both empty.
AddListLoadResult readAddListShown(FILE* file, AddListReport* report,
                                   std::vector<AddListWarning>* warnings);

// The same with the tool's words for a list it cannot read: false, with
// problem set (kUtf16ListProblem, kUnreadListProblem). warnings may be null.
bool explainAddList(FILE* file, AddListReport* report, std::string* problem,
                    std::vector<AddListWarning>* warnings = nullptr);

#endif  // FERNHOLT_TOOL_ADD_READING_H_
