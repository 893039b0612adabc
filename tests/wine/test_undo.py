"""FernholtUndo.exe: the backup and the save trade places in one double-click,
a second run trades them back, and a kill at any moment loses neither."""
import collections
import os
import shutil
import sys
import time
import unittest

from harness import (COMPLETED, NOT_INSTALLED, SAVE_BAK, SAVE_IN_USE, SAVE_NBK, SAVE_NOT_STORED,
                     SAVE_READ_ONLY, SAVE_TMP, SAVE_UND, UpdaterTestCase, add_txt, expected_box,
                     save_bytes, setUpModule, tearDownModule)

UNDONE = expected_box("kUndoneText")
NO_BACKUP = expected_box("kNoBackupText")
BACKUP_MALFORMED = expected_box("kBackupMalformedText")
SAVE_MISSING = expected_box("kSaveMissingText")
UNDO_RUNNING = expected_box("kUndoAlreadyRunningText")
HIDDEN = 0x2  # FILE_ATTRIBUTE_HIDDEN

OLDER = save_bytes([b"Alder", b"Brin"], [101, 102], [7], trailing=b"\x01")
NEWER = save_bytes([b"Alder", b"Brin"], [101, 102, 501, 502], [7], trailing=b"\x01")
PREVIOUS = save_bytes([b"Alder"], [101], [7])
# What the updater makes of OLDER and NEWER with Add.txt [9].
OLDER_ADDED = save_bytes([b"Alder", b"Brin"], [101, 102, 9], [7], trailing=b"\x01")
NEWER_ADDED = save_bytes([b"Alder", b"Brin"], [101, 102, 501, 502, 9], [7], trailing=b"\x01")
# Planted as a second name of the save, or as a folder, not as bytes.
LINK_OF_SAVE = "link of the save"
FOLDER = "folder"


class UndoTestCase(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.undo_exe = self.place_exe(self.app, "FernholtUndo.exe",
                                       source=os.environ["FERNHOLT_UNDO_EXE"])
        self.folder = self.save_path.parent
        self.backup = self.folder / SAVE_BAK
        self.swap = self.folder / SAVE_UND

    def run_undo(self, **kwargs):
        return self.run_updater(exe=self.undo_exe, **kwargs)

    def folder_bytes(self):
        return {p.name: p.read_bytes() for p in self.folder.iterdir()}

    def assertPair(self, save, backup):
        """The save and the backup hold these, and nothing else is left."""
        self.assertEqual(self.folder_bytes(), {"GlobalData.sav": save, SAVE_BAK: backup})


class UndoRunTest(UndoTestCase):
    def test_update_then_undo_then_undo_again(self):
        self.write_save(OLDER)
        self.write_add(add_txt([501, 502]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertPair(NEWER, OLDER)
        self.assertShowedOnly(self.run_undo(), UNDONE)
        self.assertPair(OLDER, NEWER)
        self.assertShowedOnly(self.run_undo(), UNDONE)
        self.assertPair(NEWER, OLDER)

    def test_backup_and_no_save(self):
        # What a botched manual undo leaves: the updater must not take it for
        # a new game, and the undo puts the backup back and keeps it.
        self.backup.write_bytes(OLDER)
        self.write_add(add_txt([501]))
        self.assertShowedOnly(self.run_updater(), SAVE_MISSING)
        self.assertEqual(self.folder_bytes(), {SAVE_BAK: OLDER})
        self.assertShowedOnly(self.run_undo(), UNDONE)
        self.assertPair(OLDER, OLDER)

    def test_only_a_damaged_backup_is_no_dead_end(self):
        # A backup the undo cannot put back holds nothing a new save would
        # leave behind: the updater starts one, and the backup stays for
        # support to read.
        self.write_add(add_txt([501]))
        for label, damaged in (("empty", b""), ("cut short", OLDER[:9]),
                               ("not a save", b"MZ\x90\x00")):
            with self.subTest(label):
                for p in self.folder.iterdir():
                    p.unlink()
                self.backup.write_bytes(damaged)
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertPair(save_bytes([], [501], []), damaged)

    def test_empty_save_beside_a_good_backup_is_put_back_not_built_on(self):
        # All a game that crashed while rewriting its save leaves. Built on,
        # the empty file would become the backup, and both copies of the
        # player's names and values would be gone.
        self.write_save(b"")
        self.backup.write_bytes(OLDER)
        self.write_add(add_txt([9]))
        self.assertShowedOnly(self.run_updater(), SAVE_MISSING)
        self.assertPair(b"", OLDER)
        self.assertShowedOnly(self.run_undo(), UNDONE)
        self.assertPair(OLDER, b"")
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertPair(OLDER_ADDED, OLDER)

    def test_refusals_change_no_file(self):
        both = {"GlobalData.sav": NEWER, SAVE_BAK: OLDER}
        cases = [  # label, files, registry (None: installed), save read-only, message
            ("no backup", {"GlobalData.sav": NEWER}, None, False, NO_BACKUP),
            ("malformed backup", {"GlobalData.sav": NEWER, SAVE_BAK: OLDER[:-3]}, None,
             False, BACKUP_MALFORMED),
            ("empty backup", {"GlobalData.sav": NEWER, SAVE_BAK: b""}, None, False,
             BACKUP_MALFORMED),
            ("not installed", both, [["reg-clear"]], False, NOT_INSTALLED),
            # Root may write a mode 444 file; the undo must refuse all the same.
            ("read-only save", both, None, True, SAVE_READ_ONLY),
        ]
        for label, files, registry, read_only, message in cases:
            with self.subTest(label):
                for p in self.folder.iterdir():
                    p.unlink()
                for name, data in files.items():
                    (self.folder / name).write_bytes(data)
                if read_only:
                    os.chmod(self.save_path, 0o444)
                self.assertShowedOnly(self.run_undo(registry=registry), message)
                self.assertEqual(self.folder_bytes(), files)

    def test_save_held_by_the_game_is_refused_in_time(self):
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        with self.holding(self.save_path, "none"):
            started = time.monotonic()
            run = self.run_undo()
            elapsed = time.monotonic() - started
        self.assertShowedOnly(run, SAVE_IN_USE)
        self.assertLess(elapsed, 5.0)
        self.assertPair(NEWER, OLDER)

    def test_brief_holds_are_waited_out(self):
        # The game letting go of the save half a second late, and a scanner
        # that opens each new file (the save's second name) for 300 ms
        # without delete sharing: the renames wait, the undo completes. The
        # scanner polls and may miss the moment, so runs are repeated until
        # one had the file held.
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        run = self.run_undo(registry=self.registry + [
            ["hold-for", self.win(self.save_path), "none", 500]])
        self.assertShowedOnly(run, UNDONE)
        self.assertPair(OLDER, NEWER)
        scanned = False
        for attempt in range(6):
            run = self.run_undo(registry=self.registry + [
                ["scan", self.win(self.folder), 300]])
            self.assertShowedOnly(run, UNDONE)
            self.assertPair(*((NEWER, OLDER) if attempt % 2 == 0 else (OLDER, NEWER)))
            scanned = any(e["event"] == "scanned" and e["name"] == SAVE_UND
                          for e in run.events)
            if scanned:
                print("\nthe scanner caught the swap name on run %d" % (attempt + 1),
                      file=sys.stderr)
                break
        self.assertTrue(scanned, "the scanner never caught the swap name")

    def test_undos_started_together_swap_once_each(self):
        # A double double-click must not swap twice behind the player's back
        # unseen: each start either swaps and says so, or says another runs.
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        runs = self.run_many(8, exe=self.undo_exe)
        for run in runs:
            self.assertIn(run.messages, ([UNDONE], [UNDO_RUNNING]), run)
            self.assertShowedOnly(run, run.messages[0])
        swaps = sum(run.messages == [UNDONE] for run in runs)
        self.assertLess(swaps, 8, "no start found another running")
        self.assertPair(*((OLDER, NEWER) if swaps % 2 else (NEWER, OLDER)))

    def test_hidden_save_stays_hidden(self):
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        (event,) = self.prefix.driver(["attributes", self.win(self.save_path), HIDDEN])
        if not event["value"] & HIDDEN:
            self.skipTest("this file system keeps no DOS attributes under Wine")
        self.assertShowedOnly(self.run_undo(), UNDONE)
        self.assertPair(OLDER, NEWER)
        (event,) = self.prefix.driver(["attributes", self.win(self.save_path)])
        self.assertTrue(event["value"] & HIDDEN, "the save came back visible")


class KilledWhileSwappingTest(UndoTestCase):
    VERSIONS = {OLDER: "older", NEWER: "newer"}

    def kill_once(self, options):
        """One undo of NEWER with OLDER as its backup, killed; returns where
        the kill landed as the folder shows it."""
        for p in self.folder.iterdir():
            p.unlink()
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        run = self.run_undo(options=options, timeout_ms=60000)
        files = self.folder_bytes()
        self.assertLessEqual(set(files), {"GlobalData.sav", SAVE_BAK, SAVE_UND},
                             options)
        self.assertIn(files.get("GlobalData.sav"), self.VERSIONS,
                      "killed with %s: the save is not a complete save" % options)
        self.assertEqual(set(self.VERSIONS) - set(files.values()), set(),
                         "killed with %s: a version is gone: %s" % (options, files.keys()))
        if not run.killed:
            self.assertShowedOnly(run, UNDONE)
        swapped = files["GlobalData.sav"] == OLDER
        return ("swapped" if swapped else "not yet") + (", leftover" if self.swap.exists() else "")

    def test_every_kill_keeps_both_versions_and_the_next_run_tidies_up(self):
        self.write_save(NEWER)
        self.backup.write_bytes(OLDER)
        trace = self.run_undo(options=["--trace-calls", 1])
        self.assertShowedOnly(trace, UNDONE)
        calls = [name for name, _ in trace.calls]
        self.assertIn("MoveFileExW:2", calls)
        landed = collections.Counter()
        # A kill aimed just before each disk call of the undo, so that every
        # one lands at a known step.
        for i, call in enumerate(calls):
            with self.subTest(call=call):
                where = self.kill_once(["--kill-before-call", call])
                landed[where] += 1
                save = self.save_path.read_bytes()
                # The next run of either program first finishes what the
                # killed one left; every third uses the updater. An undo cut
                # after the backup became the save counts as the undo asked
                # for: run again, it says so and swaps nothing.
                done = save == OLDER
                if i % 3 == 2:
                    self.write_add(add_txt([9]))
                    self.assertShowedOnly(self.run_updater(), COMPLETED)
                    added = save_bytes([b"Alder", b"Brin"],
                                       ([101, 102] if done else [101, 102, 501, 502]) + [9],
                                       [7], trailing=b"\x01")
                    self.assertPair(added, save)
                elif where == "swapped":
                    # Killed after its last rename, at the folder's flush:
                    # that undo was done, so this one trades the pair back.
                    self.assertShowedOnly(self.run_undo(), UNDONE)
                    self.assertPair(NEWER, OLDER)
                else:
                    self.assertShowedOnly(self.run_undo(), UNDONE)
                    self.assertPair(OLDER, NEWER)
        print("\n%d aimed kills of the undo: %s" % (len(calls), dict(landed)), file=sys.stderr)
        # Aimed, the kills fall before the swap, inside it and after its
        # last rename, every time.
        self.assertGreater(landed["swapped, leftover"], 0, landed)
        self.assertGreater(landed["not yet"], 0, landed)
        self.assertGreater(landed["swapped"], 0, landed)


class LeftoverStatesTest(UndoTestCase):
    """Both programs over what an earlier run left, planted by hand: each
    finishes what was started, does what it was asked once, and leaves only
    the save and the backup."""

    def plant(self, files):
        for p in self.folder.iterdir():
            if p.is_dir():
                shutil.rmtree(p)
            else:
                p.unlink()
        for name, data in files.items():
            path = self.folder / name
            if data == LINK_OF_SAVE:
                os.link(self.save_path, path)
            elif data == FOLDER:
                path.mkdir()
                (path / "keep").write_bytes(b"x")
            else:
                path.write_bytes(data)

    def test_each_program_finishes_what_was_left_and_does_its_own_once(self):
        cases = [  # label, planted (the save first), (save, backup) after an update, after an undo
            # The save's rename happened, the backup's did not.
            ("new save, next backup the old one",
             {"GlobalData.sav": NEWER, SAVE_NBK: OLDER, SAVE_BAK: PREVIOUS},
             (NEWER_ADDED, NEWER), (OLDER, NEWER)),
            ("next backup a link of the save, temporary file cut short",
             {"GlobalData.sav": OLDER, SAVE_NBK: LINK_OF_SAVE, SAVE_TMP: NEWER[:9],
              SAVE_BAK: PREVIOUS},
             (OLDER_ADDED, OLDER), (PREVIOUS, OLDER)),
            ("next backup a copy of the save",
             {"GlobalData.sav": OLDER, SAVE_NBK: OLDER, SAVE_BAK: PREVIOUS},
             (OLDER_ADDED, OLDER), (PREVIOUS, OLDER)),
            # A copy cut short on a file system without links, its temporary
            # file then removed by hand: no old save, and the backup stays.
            ("next backup a copy cut short, no temporary file",
             {"GlobalData.sav": OLDER, SAVE_NBK: OLDER[:9], SAVE_BAK: PREVIOUS},
             (OLDER_ADDED, OLDER), (PREVIOUS, OLDER)),
            ("next backup empty, no temporary file",
             {"GlobalData.sav": OLDER, SAVE_NBK: b"", SAVE_BAK: PREVIOUS},
             (OLDER_ADDED, OLDER), (PREVIOUS, OLDER)),
            # An undo cut after the backup became the save: that was the undo.
            ("swap name without a backup", {"GlobalData.sav": OLDER, SAVE_UND: NEWER},
             (OLDER_ADDED, OLDER), (OLDER, NEWER)),
            ("leftovers beside a swap name and its backup",
             {"GlobalData.sav": NEWER, SAVE_UND: LINK_OF_SAVE, SAVE_NBK: LINK_OF_SAVE,
              SAVE_TMP: b"stale", SAVE_BAK: OLDER},
             (NEWER_ADDED, NEWER), (OLDER, NEWER)),
        ]
        self.write_add(add_txt([9]))
        for label, files, after_update, after_undo in cases:
            with self.subTest(label, program="updater"):
                self.plant(files)
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertPair(*after_update)
            with self.subTest(label, program="undo"):
                self.plant(files)
                self.assertShowedOnly(self.run_undo(), UNDONE)
                self.assertPair(*after_undo)

    def test_a_leftover_that_is_no_save_goes_and_the_backup_stays(self):
        self.write_add(add_txt([9]))
        # The save moved away by hand beside a copy cut short: the backup is
        # the save to put back.
        files = {SAVE_BAK: PREVIOUS, SAVE_TMP: NEWER, SAVE_NBK: OLDER[:9]}
        with self.subTest("no save, next backup cut short", program="updater"):
            self.plant(files)
            self.assertShowedOnly(self.run_updater(), SAVE_MISSING)
            self.assertEqual(self.folder_bytes(), {SAVE_BAK: PREVIOUS})
        with self.subTest("no save, next backup cut short", program="undo"):
            self.plant(files)
            self.assertShowedOnly(self.run_undo(), UNDONE)
            self.assertPair(PREVIOUS, PREVIOUS)
        # A restore's copy cut short, then the backup put back by hand: there
        # is no backup, and the undo must not say it put one back.
        files = {"GlobalData.sav": OLDER, SAVE_UND: OLDER[:9]}
        with self.subTest("swap name cut short, no backup", program="updater"):
            self.plant(files)
            self.assertShowedOnly(self.run_updater(), COMPLETED)
            self.assertPair(OLDER_ADDED, OLDER)
        with self.subTest("swap name cut short, no backup", program="undo"):
            self.plant(files)
            self.assertShowedOnly(self.run_undo(), NO_BACKUP)
            self.assertEqual(self.folder_bytes(), {"GlobalData.sav": OLDER})

    def test_an_update_that_adds_nothing_clears_leftovers(self):
        self.plant({"GlobalData.sav": NEWER, SAVE_NBK: LINK_OF_SAVE, SAVE_TMP: b"stale",
                    SAVE_BAK: OLDER})
        self.write_add(add_txt([]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertPair(NEWER, OLDER)

    def test_a_folder_at_a_neighbours_name_is_not_stored_not_in_use(self):
        # Windows answers a rename onto a folder with access denied, as for a
        # file held open; the runs must not tell the player to close the game.
        self.write_add(add_txt([9]))
        for name in (SAVE_BAK, SAVE_TMP, SAVE_NBK, SAVE_UND):
            files = {"GlobalData.sav": NEWER, name: FOLDER}
            if name != SAVE_BAK:
                files[SAVE_BAK] = OLDER
            for program, run in (("updater", self.run_updater), ("undo", self.run_undo)):
                with self.subTest(name, program=program):
                    self.plant(files)
                    self.assertShowedOnly(run(), SAVE_NOT_STORED)
                    self.assertEqual(self.save_path.read_bytes(), NEWER)
                    self.assertTrue((self.folder / name / "keep").exists())
                    if name != SAVE_BAK:
                        self.assertEqual(self.backup.read_bytes(), OLDER)

    def test_a_backup_that_is_the_save_is_nothing_to_undo(self):
        self.plant({"GlobalData.sav": NEWER, SAVE_BAK: LINK_OF_SAVE})
        inode = self.save_path.stat().st_ino
        self.assertShowedOnly(self.run_undo(), NO_BACKUP)
        self.assertEqual(self.save_path.stat().st_ino, inode)
        self.assertEqual(self.backup.stat().st_ino, inode)
        self.assertEqual(sorted(self.folder_bytes()), [SAVE_BAK, "GlobalData.sav"])


if __name__ == "__main__":
    unittest.main()
