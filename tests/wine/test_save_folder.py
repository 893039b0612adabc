"""What players' machines do to the save folder: deep folders, programs that
hold the save or open every new file for a moment, attributes the player
set. Each run either completes with the old save as the backup, or says why
not and leaves every file as it was."""
import sys
import unittest

from harness import (COMPLETED, SAVE_BAK, SAVE_IN_USE, SAVE_NBK, SAVE_NOT_STORED, SAVE_TMP,
                     UpdaterTestCase, add_txt, save_bytes, setUpModule, tearDownModule)

BEFORE = save_bytes([b"Alder", b"Brin"], list(range(1000)), [7, 8])
AFTER = save_bytes([b"Alder", b"Brin"], list(range(1000)) + [501, 502], [7, 8])
PREVIOUS_BACKUP = save_bytes([b"Alder"], [1], [7])
SAVE_TAIL = "save\\GlobalData.sav"

FILE_ATTRIBUTE_READONLY = 0x1
FILE_ATTRIBUTE_HIDDEN = 0x2
FILE_ATTRIBUTE_SYSTEM = 0x4
FILE_ATTRIBUTE_ARCHIVE = 0x20


class SaveFolderTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_add(add_txt([501, 502]))
        self.backup = self.save_path.with_name(SAVE_BAK)

    def assertCompletedWithBackup(self, run, backup=BEFORE):
        self.assertShowedOnly(run, COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)
        self.assertEqual(self.backup.read_bytes(), backup)
        self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])

    def events(self, run, name):
        return [e for e in run.events if e["event"] == name]

    def test_save_paths_up_to_the_limit_are_updated(self):
        # The save's own path is the longest the run needs: its neighbours'
        # names are no longer than its own.
        base = self.win(self.case) + "\\"
        for length in (256, 257, 258, 259):
            with self.subTest(length=length):
                pad = length - len(base) - len("\\" + SAVE_TAIL)
                install = self.case / ("d%d" % length).ljust(pad, "x")
                self.save_path = install / "save" / "GlobalData.sav"
                self.backup = self.save_path.with_name(SAVE_BAK)
                self.save_path.parent.mkdir(parents=True)
                self.assertEqual(len(self.win(self.save_path)), length)
                self.write_save(BEFORE)
                run = self.run_updater(registry=[self.install_dir_command(self.win(install) + "\\")])
                self.assertCompletedWithBackup(run)

    def test_hold_that_ends_after_half_a_second_is_waited_out(self):
        self.write_save(BEFORE)
        self.backup.write_bytes(PREVIOUS_BACKUP)
        run = self.run_updater(registry=self.registry + [
            ["hold-for", self.win(self.save_path), "none", 500]])
        self.assertCompletedWithBackup(run)
        # The hold was there when the run began, and the box came after it
        # ended.
        order = [e["event"] for e in run.events if e["event"] in ("held", "released", "box")]
        self.assertEqual(order, ["held", "released", "box"])

    def test_scanner_that_opens_every_new_file_is_waited_out(self):
        # The scanner polls, so it may miss the moment between the temporary
        # file's close and its rename: runs are repeated until one had a
        # file held, and every one of them must complete.
        held = set()
        for attempt in range(6):
            with self.subTest(attempt=attempt):
                self.write_save(BEFORE)
                self.backup.write_bytes(PREVIOUS_BACKUP)
                run = self.run_updater(registry=self.registry + [
                    ["scan", self.win(self.save_path.parent), 300]])
                self.assertCompletedWithBackup(run)
                held = {e["name"] for e in self.events(run, "scanned")} & {SAVE_TMP, SAVE_NBK}
            if held:
                break
        # Otherwise nothing was held, and nothing tested.
        self.assertTrue(held, "the scanner never caught a new file")

    def test_holder_sharing_everything_gets_a_whole_run_or_none(self):
        self.write_save(BEFORE)
        self.backup.write_bytes(PREVIOUS_BACKUP)
        before = self.folder_snapshot()
        with self.holding(self.save_path, "all"):
            run = self.run_updater()
        self.assertEqual(len(run.messages), 1, run)
        print("\nholder sharing everything: %s" % run.messages[0][0], file=sys.stderr)
        if run.messages[0] == COMPLETED:
            self.assertCompletedWithBackup(run)
        else:
            # Windows refuses a rename over an open file (error 5); so does
            # Wine.
            self.assertIn(run.messages[0], (SAVE_IN_USE, SAVE_NOT_STORED))
            self.assertEqual(self.folder_snapshot(), before)

    def test_new_save_keeps_the_old_ones_attributes(self):
        self.write_save(BEFORE)
        wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        (event,) = self.prefix.driver(["attributes", self.win(self.save_path), wanted])
        if event["value"] & wanted != wanted:
            self.skipTest("this file system keeps no DOS attributes under Wine (%#x)"
                          % event["value"])
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)
        (event,) = self.prefix.driver(["attributes", self.win(self.save_path)])
        self.assertEqual(event["value"] & (wanted | FILE_ATTRIBUTE_READONLY), wanted)


if __name__ == "__main__":
    unittest.main()
