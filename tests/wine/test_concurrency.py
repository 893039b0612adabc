"""Updaters started together take turns: each appends its list once to what
the one before it stored, and nothing else in the save moves."""
import struct
import unittest

from harness import COMPLETED, UpdaterTestCase, add_txt, save_bytes, setUpModule, tearDownModule

RUNS = 8
ADDED = 501
NAMES = [b"Alder", b"Brin", b"Corr"]
CDS = [7, 0, 12, 0xFFFFFFFF]
# 1 MB of IDs, so that each run's load and write take long enough for runs
# without a lock to overlap.
IDS = list(range(250_000))


class StartedTogetherTest(UpdaterTestCase):
    def test_each_run_appends_once_and_nothing_else_changes(self):
        before = self.write_save(save_bytes(NAMES, IDS, CDS))
        self.write_add(add_txt([ADDED]))
        runs = self.run_many(RUNS)
        for index, run in enumerate(runs):
            with self.subTest(run=index):
                self.assertShowedOnly(run, COMPLETED)
        after = self.save_path.read_bytes()

        ids_at = 6 + 8 * len(NAMES)
        old_ids_end = ids_at + 6 + 4 * len(IDS)
        self.assertEqual(after[:ids_at], before[:ids_at], "HS section changed")
        self.assertEqual(after[ids_at:ids_at + 6],
                         b"ID" + struct.pack("<I", len(IDS) + RUNS), "ID count")
        self.assertEqual(after[ids_at + 6:old_ids_end], before[ids_at + 6:old_ids_end],
                         "earlier IDs changed")
        self.assertEqual(after[old_ids_end:old_ids_end + 4 * RUNS],
                         struct.pack("<%di" % RUNS, *[ADDED] * RUNS))
        self.assertEqual(after[old_ids_end + 4 * RUNS:], before[old_ids_end:], "CD section changed")
        # The last run backed up what the seventh stored.
        self.assertEqual((self.save_path.parent / "GlobalData.sav.bak").read_bytes(),
                         save_bytes(NAMES, IDS + [ADDED] * (RUNS - 1), CDS))
        self.assertEqual(self.save_folder_files(), ["GlobalData.sav", "GlobalData.sav.bak"])


if __name__ == "__main__":
    unittest.main()
