"""Saves that cannot be replaced, and leftovers of earlier runs that must not
stop a run."""
import os
import time
import unittest

from harness import (COMPLETED, SAVE_BAK, SAVE_IN_USE, SAVE_NOT_STORED, SAVE_READ_ONLY, SAVE_TMP,
                     UpdaterTestCase, add_txt, save_bytes, setUpModule, tearDownModule)

BEFORE = save_bytes([b"Alder", b"Brin"], [101, 102, 103], [7, 8], trailing=b"\x01\x02")
AFTER = save_bytes([b"Alder", b"Brin"], [101, 102, 103, 501, 502], [7, 8], trailing=b"\x01\x02")


class WriteFailureTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_add(add_txt([501, 502]))

    def test_read_only_save(self):
        # Root may write a mode 444 file; the updater must refuse all the same.
        self.write_save(BEFORE)
        os.chmod(self.save_path, 0o444)
        self.assertShowedOnly(self.run_updater(), SAVE_READ_ONLY)
        self.assertUntouched(BEFORE, backup_allowed=True)
        self.assertEqual(self.save_path.stat().st_mode & 0o777, 0o444)

    def test_save_held_open_by_the_game(self):
        # The game keeps the save open; any sharing short of delete keeps the
        # updater from putting a new one in its place. After its retries it
        # says what to do, well within five seconds.
        for share in ("none", "read", "readwrite"):
            with self.subTest(share=share):
                self.write_save(BEFORE)
                with self.holding(self.save_path, share):
                    started = time.monotonic()
                    run = self.run_updater()
                    took = time.monotonic() - started
                self.assertShowedOnly(run, SAVE_IN_USE)
                self.assertUntouched(BEFORE, backup_allowed=True)
                # The driver's own start under Wine is part of the time.
                self.assertLess(took, 5.0)

    def test_backup_held_open_is_kept(self):
        # The backup cannot be replaced, so the new save that was already in
        # place is taken back: the backup of the run before is the player's
        # one undo and must stay as it was.
        self.write_save(BEFORE)
        inode = self.save_path.stat().st_ino
        backup = self.save_path.with_name(SAVE_BAK)
        backup.write_bytes(b"previous backup")
        with self.holding(backup, "none"):
            run = self.run_updater()
        self.assertShowedOnly(run, SAVE_IN_USE)
        self.assertUntouched(BEFORE, backup_allowed=True)
        self.assertEqual(self.save_path.stat().st_ino, inode)
        self.assertEqual(backup.read_bytes(), b"previous backup")

    def test_missing_save_folder(self):
        (self.install / "save").rmdir()
        self.assertShowedOnly(self.run_updater(), SAVE_NOT_STORED)
        self.assertEqual(os.listdir(self.install), [])

    def test_save_that_is_a_directory(self):
        self.save_path.mkdir()
        self.assertShowedOnly(self.run_updater(), SAVE_NOT_STORED)
        self.assertTrue(self.save_path.is_dir())
        self.assertEqual(os.listdir(self.save_path), [])
        self.assertEqual(self.save_folder_files(), ["GlobalData.sav"])


class LeftoversTest(UpdaterTestCase):
    def test_read_only_leftovers_of_earlier_runs_are_replaced(self):
        # A killed run may leave its temp file; an earlier one, a backup.
        self.write_add(add_txt([501, 502]))
        folder = self.save_path.parent
        for leftover in (SAVE_TMP, SAVE_BAK):
            with self.subTest(leftover):
                for name in os.listdir(folder):
                    os.remove(folder / name)
                self.write_save(BEFORE)
                (folder / leftover).write_bytes(b"stale" * 1000)
                os.chmod(folder / leftover, 0o444)
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertEqual(self.save_path.read_bytes(), AFTER)
                self.assertEqual((folder / SAVE_BAK).read_bytes(), BEFORE)
                self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])
                # Windows refuses to open or rename over a read-only file;
                # Wine run by root does not, so here a run that never clears
                # the mark can pass the checks above (the unit tests under
                # Wine catch it through the delete, which Wine refuses even
                # to root). What root does see is a mark carried into the
                # save or the backup, which would make the next run fail.
                for name in self.save_folder_files():
                    self.assertTrue((folder / name).stat().st_mode & 0o200, name + " is read-only")


if __name__ == "__main__":
    unittest.main()
