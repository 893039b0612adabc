// Loading a save file from its path, and storing it back so that a reader
// (or a crash) only ever sees the old file or the new one, never a part.
//
// Calling sequence (updateSaveWithAddList in src/main/update.cc is the one
// caller that does it all):
//
//   1. lockSave(savePath, &fault)    save_lock.h; false: no lock could be
//                                    made. Nothing was read or written;
//                                    do not go on.
//   1a. names = saveNamesOf(savePath)
//                                    save_names.h: the save's neighbours,
//                                    once, for every step below.
//   1b. recoverLeftovers(names, &undoFinished)
//                                    save_recovery.h: what an earlier run
//                                    left is finished or dropped (the table
//                                    below). Anything but kDone: a
//                                    leftover stands, and the run must
//                                    change nothing.
//   2. loadSave(savePath, headroom, &fault)
//                                    clears the four lists and fills them.
//                                    kDone / kAbsent: go on (kAbsent with
//                                    empty lists: a new save will be made,
//                                    unless a sound backup stands, which
//                                    the update refuses as a missing save;
//                                    so too an empty save beside one).
//                                    Anything else: the lists hold at most
//                                    what was read before the fault and must
//                                    not be stored, or the save would be
//                                    lost; fault says where a kMalformed or
//                                    kUnreadable file went wrong. Nothing on
//                                    disk was touched.
//   3. append to IdList              in memory only. A list that adds
//                                    nothing skips step 4, so that no file
//                                    changes and the backup stays the
//                                    player's undo of the last real update.
//   4. storeSave(names)              kDone: the new save is in place and
//                                    the old one is the backup (where there
//                                    was no save, any backup is left alone),
//                                    or, when the backup's rename and then
//                                    the roll-back both failed, the old one
//                                    is the next backup (row S5 below).
//                                    Any other result: the save and the
//                                    backup are as they were, and this run's
//                                    files are removed (should the disk
//                                    refuse that too, the next recovery
//                                    settles them).
//   5. unlockSave()                  always, on every path after a true
//                                    lockSave, before any message is shown.
//
// The undo (src/main/undo.cc) runs 1 to 1b, loadSave of the backup, then
// swapSaveWithBackup (save_swap.h) in place of 3 and 4, and 5. The swap and
// the recovery work with the store's own steps (save_steps.h).
// Nothing here keeps state between calls: the lists are the data, the
// headroom goes in and the fault comes out through the arguments.
//
// What each step can leave, and what the next run's recovery does with it
// (.sav the save, .bak its backup, .tmp the temporary file, .nbk the next
// backup, .und the undo's swap name; "left" lists the save, the backup and
// the rest, "-" for none; "old" is the save before the run, "prev" the
// backup before it). A row is a kill in the step or after it, before the
// next. This is the one place these states are written down; the other
// documents point here.
//
//   store (storeSave), killed at         left                  next run
//   S1 writing .tmp                      old, prev, .tmp part  .tmp goes
//   S2 .sav linked or copied to .nbk     old, prev, .tmp,      .nbk and .tmp go
//                                        .nbk (link, or a
//                                        copy whole or part)
//   S3 .tmp renamed over .sav            new, prev, .nbk=old   .nbk is not the
//                                                              save: it becomes
//                                                              .bak if it is a
//                                                              save, else it goes
//                                                              and prev stays
//   S4 .nbk renamed over .bak            new, old              nothing to do
//   S5 S4 and its roll-back refused      new, prev, .nbk=old   as S3
//   S6 a failed run's clean-up cut or    old, prev, .tmp, or   .nbk is the save
//      refused (.nbk goes first, and     .nbk and .tmp         (same file or same
//      .tmp stays while .nbk does)                             bytes) or beside
//                                                              .tmp: both go
//
//   undo's swap (swapSaveWithBackup)     left                  next run
//   (new: the save the undo found; old: its backup)
//   U1 .sav linked or copied to .und     new, old, .und        .und goes (a
//                                        (link, or a copy      .bak stands)
//                                        whole or part)
//   U2 .bak renamed over .sav            old, -, .und=new      .und becomes .bak
//                                                              if it is a save,
//                                                              and that is the
//                                                              undo: FernholtUndo
//                                                              says it is done and
//                                                              swaps nothing; the
//                                                              updater goes on.
//                                                              Else (new was an
//                                                              empty save) it
//                                                              goes: no backup
//   U3 .und renamed to .bak              old, new              nothing to do
//   R1 no save: .bak copied to .und      -, old, .und part     .und goes
//   R2 .und renamed to .sav              old, old              nothing to do
//
// The recovery looks at .und first, then .nbk and .tmp. A .nbk with no save
// beside it becomes the backup; a .und with neither save nor backup becomes
// the backup and the undo then runs as usual. A leftover becomes the backup
// only if it is a save (checkSoundSave: well-formed and not empty, as the
// undo asks of a backup), whatever its name says: one cut short (S2 or U1/R1
// cut on a file system without links, then the .tmp removed by hand or the
// save moved away by hand), empty (a disk that lost a copy's unflushed
// bytes) or of another file goes, and the backup stays as it was.
//
// No save (or an empty one, 0 bytes: a game that crashed while rewriting
// it) beside a backup that is a save is a save to put back: the update
// refuses it (kSaveMissing) and changes nothing, and the undo puts the
// backup back (R1-R2, or as any swap, the empty save becoming the
// backup). Beside a backup that is not a save (empty, cut short, of another
// file), or none, the update starts from empty lists: with no save it makes
// one and leaves that backup as it is; an empty save becomes the backup as
// any old save does.
//
// Something other than a file (a folder) at .tmp, .nbk, .bak or .und stops
// every run with kNotStored: no run made it, and none can clear it or
// rename onto it. Every run, including an undo and an update that adds
// nothing, leaves none of .tmp, .nbk and .und behind once it has recovered.
#ifndef FERNHOLT_SAVEFILE_SAVE_STORE_H_
#define FERNHOLT_SAVEFILE_SAVE_STORE_H_

#include <cstddef>
#include <string>

#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_names.h"
#include "savefile/save_outcome.h"

// Empties the lists and reads the save at savePath into them, with room for
// idHeadroom identifiers to be appended to IdList without a new allocation.
// Brief holds are retried (disk_retry.h). fault, unless null, receives the
// first fault of a kMalformed or kUnreadable file (kNone when the file could
// not be opened or held in memory, and for any other result). Unless the
// result is kDone or kAbsent, the lists hold at most the sections read
// before the fault, which must never be stored. emptyFile, unless null, is
// set when the result is kDone from a file of 0 bytes, which the reader
// takes for three empty lists. A save that could not be opened carries the
// open's fault as its cause.
SaveOutcome loadSave(const std::string& savePath, size_t idHeadroom, SaveFault* fault,
                     bool* emptyFile = nullptr);

// What loadSave would return for the file at path, with the same fault and
// emptyFile (either may be null), from a pass that holds none of it: the
// lists are untouched, and a file of any size costs one block of memory.
SaveOutcome checkSave(const std::string& path, SaveFault* fault, bool* emptyFile);

// Whether the file at path is a save the undo would put back: well-formed
// and not empty (a file of 0 bytes reads as a new game, but in a backup's
// place it is a copy cut short). kDone with *sound set, for a malformed file
// too; kAbsent, or why the file could not be read, with *sound false.
SaveOutcome checkSoundSave(const std::string& path, bool* sound);

// The buffer the lists are written through: a save's small sections and the
// tail of its ID list then leave together, in one write after the long run of
// whole blocks, instead of in several small ones around the C library's
// default 4 KiB.
constexpr size_t kSaveWriteBufferBytes = size_t{16} << 10;

// With the recovery run first (no next backup may stand, nor anything but a
// file at the temporary or the backup's name: kNotStored, nothing touched).
// Writes the lists to the temporary file and flushes it; gives the old save
// a second name as the next backup (a hard link, or a flushed copy where the
// file system has no links); renames the temporary file over the save, and
// then the next backup over the backup, all under the names of names
// (save_names.h). A symbolic link at the save stays: the file it names is
// replaced. The new save keeps the old one's attributes. Calls that another
// program's brief hold makes fail are retried (disk_retry.h).
//
// On any failure the save and the backup are left as they were and nothing
// of the run stays behind; the outcome's cause is the fault of the step that
// failed it. A kill at any moment leaves the old save or the new one, and
// the previous backup or the old save as the backup.
SaveOutcome storeSave(const SaveNames& names);

#endif  // FERNHOLT_SAVEFILE_SAVE_STORE_H_
