"""Runs that update the save: the typical one, repeats, a first save, and runs
that contend for the save."""
import unittest

from harness import (ALREADY_RUNNING, COMPLETED, SAVE_BAK, SAVE_TMP, UpdaterTestCase, add_txt,
                     hs_field, parse_save, save_bytes, setUpModule, tearDownModule)

NAMES = [b"Alder", b"Brin"]
IDS = [101, 102, 103, 150, 200, 250, 300, 350, 400, 450]
CDS = [7, 0, 12, 3, 0xFFFFFFFF]


class TypicalRunTest(UpdaterTestCase):
    def test_appends_add_list_and_keeps_everything_else(self):
        before = self.write_save(save_bytes(NAMES, IDS, CDS))
        self.write_add(add_txt([501, 502]))
        run = self.run_updater()
        self.assertShowedOnly(run, COMPLETED)
        after = self.save_path.read_bytes()
        self.assertEqual(after, save_bytes(NAMES, IDS + [501, 502], CDS))
        # The HS section comes first and CD last: both stand byte for byte.
        self.assertEqual(after[:22], before[:22])
        self.assertEqual(after[-26:], before[-26:])
        self.assertEqual((self.save_path.parent / SAVE_BAK).read_bytes(), before)
        self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])

    def test_second_run_appends_again_and_backs_up_the_first_result(self):
        self.write_save(save_bytes(NAMES, IDS, CDS))
        self.write_add(add_txt([501, 502]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        first = self.save_path.read_bytes()
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(),
                         save_bytes(NAMES, IDS + [501, 502, 501, 502], CDS))
        self.assertEqual((self.save_path.parent / SAVE_BAK).read_bytes(), first)

    def test_add_txt_with_only_its_first_line_changes_no_file(self):
        # A rewrite would zero the HS tails; the backup of the last real
        # update would be gone with it.
        dirty = [hs_field(b"Ab", tail=b"xyz"), hs_field(b"", tail=b"\x01\x02"), b"Full8chr"]
        self.write_save(save_bytes(dirty, IDS, CDS, trailing=b"\x00tail"))
        self.write_add(add_txt([501]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        before = self.folder_snapshot()
        self.assertEqual(sorted(before), [SAVE_BAK, "GlobalData.sav"])
        for name, listing in [("first line only", b"[Add]\n"),
                              ("full-width digits", "[Add]\r\n５０１\r\n".encode("cp932")),
                              ("empty", b"")]:
            with self.subTest(name):
                self.write_add(listing)
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertEqual(self.folder_snapshot(), before)

    def test_first_save_is_made_from_the_add_list(self):
        self.write_add(add_txt([7, -1, 2147483647]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), save_bytes([], [7, -1, 2147483647], []))
        # There was nothing to back up.
        self.assertEqual(self.save_folder_files(), ["GlobalData.sav"])

    def test_empty_save_reads_as_three_empty_lists(self):
        self.write_save(b"")
        self.write_add(add_txt([501, 502]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), save_bytes([], [501, 502], []))
        self.assertEqual((self.save_path.parent / SAVE_BAK).read_bytes(), b"")


class ContendingRunsTest(UpdaterTestCase):
    def test_runs_started_together_each_append_once(self):
        self.write_save(save_bytes(NAMES, IDS, CDS))
        self.write_add(add_txt([501, 502, 503]))
        runs = self.run_many(8)
        completed = 0
        for run in runs:
            self.assertEqual(len(run.messages), 1, run)
            self.assertIn(run.messages[0], (COMPLETED, ALREADY_RUNNING))
            completed += run.messages[0] == COMPLETED
        self.assertGreaterEqual(completed, 1)
        # Each run appends the same block, so any order gives this.
        self.assertEqual(self.save_path.read_bytes(),
                         save_bytes(NAMES, IDS + [501, 502, 503] * completed, CDS))
        self.assertNotIn(SAVE_TMP, self.save_folder_files())

    def test_run_killed_while_writing_leaves_old_or_new_save(self):
        old = self.write_save(save_bytes(NAMES, IDS, CDS, trailing=b"\xAA" * 4096))
        self.write_add(add_txt([501]))
        new = save_bytes(NAMES, IDS + [501], CDS, trailing=b"\xAA" * 4096)
        # Each kill is aimed at a call of the store, so each lands, whatever
        # the machine's load: inside the write, before its flush, before the
        # link and before each rename.
        for call in ("WriteFile:1", "FlushFileBuffers:1", "CreateHardLinkW:1", "MoveFileExW:1",
                     "MoveFileExW:2"):
            with self.subTest(call=call):
                self.write_save(old)
                run = self.run_updater(options=["--kill-before-call", call])
                self.assertTrue(run.killed, run)
                after = self.save_path.read_bytes()
                self.assertEqual(after, new if call == "MoveFileExW:2" else old)
                # A later run finishes the job, whatever the killed one left.
                expected = save_bytes(NAMES, parse_save(after)[1] + [501], CDS,
                                      trailing=b"\xAA" * 4096)
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertEqual(self.save_path.read_bytes(), expected)
                self.assertNotIn(SAVE_TMP, self.save_folder_files())


if __name__ == "__main__":
    unittest.main()
