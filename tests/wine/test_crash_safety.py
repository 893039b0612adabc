"""A run killed just before any of its disk calls leaves the old save or the
new one, never a mix, and as the backup the previous backup or the old save,
never a part of either; the next run carries on from whichever it left. The
driver aims each kill at a call (a breakpoint on it), so every kill lands at
a known step however loaded the machine is."""
import collections
import sys
import unittest

from harness import (COMPLETED, SAVE_BAK, SAVE_NBK, SAVE_TMP, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

NAMES = [b"Alder", b"Brin"]
CDS = [7, 0, 0xFFFFFFFF]
# 160 KB of IDs: the temporary file takes several writes, so that a kill can
# land between two of them.
BASE_IDS = list(range(-20_000, 20_000))
ADDED = 501
OLD = save_bytes(NAMES, BASE_IDS, CDS)
NEW = save_bytes(NAMES, BASE_IDS + [ADDED], CDS)
PREVIOUS = save_bytes(NAMES, BASE_IDS[:10], CDS)


class KilledAtEachCallTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_add(add_txt([ADDED]))
        self.folder = self.save_path.parent
        self.bak = self.folder / SAVE_BAK
        self.nbk = self.folder / SAVE_NBK

    def arrange(self):
        for path in self.folder.iterdir():
            path.unlink()
        self.write_save(OLD)
        self.bak.write_bytes(PREVIOUS)

    def test_every_kill_leaves_old_or_new_save_and_the_next_run_completes(self):
        self.arrange()
        trace = self.run_updater(options=["--trace-calls", 1])
        self.assertShowedOnly(trace, COMPLETED)
        names = [name for name, _ in trace.calls]
        # The trace reaches every step: the write, its flush, the link and
        # both renames.
        for call in ("WriteFile:2", "FlushFileBuffers:1", "CreateHardLinkW:1", "MoveFileExW:2"):
            self.assertIn(call, names)
        landed = collections.Counter()
        for call in names:
            with self.subTest(call=call):
                self.arrange()
                run = self.run_updater(options=["--kill-before-call", call], timeout_ms=60000)
                self.assertTrue(run.killed, "the kill before %s did not land: %r" % (call, run))
                self.assertEqual(run.messages, [])
                left = {p.name: p.read_bytes() for p in self.folder.iterdir()}
                self.assertLessEqual(set(left), {"GlobalData.sav", SAVE_TMP, SAVE_BAK, SAVE_NBK})
                save = left.get("GlobalData.sav")
                self.assertIn(save, (OLD, NEW), "the save is neither the old one nor the new one")
                self.assertIn(left.get(SAVE_BAK), (PREVIOUS, OLD),
                              "the backup is neither the previous one nor the old save")
                if save == NEW and left[SAVE_BAK] == PREVIOUS:
                    # Cut between the renames: the next run takes the next
                    # backup for the backup.
                    self.assertEqual(left.get(SAVE_NBK), OLD)
                if SAVE_TMP in left:
                    landed["tmp whole" if left[SAVE_TMP] == NEW else "tmp part"] += 1
                landed["renamed" if save == NEW else "old save"] += 1
                # The next run finishes the job from whatever was left.
                self.assertShowedOnly(self.run_updater(timeout_ms=60000), COMPLETED)
                ids = BASE_IDS + [ADDED] * (2 if save == NEW else 1)
                self.assertEqual(self.save_path.read_bytes(), save_bytes(NAMES, ids, CDS))
                self.assertEqual(self.bak.read_bytes(), save)
                self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])
        print("\n%d aimed kills: %s" % (len(names), dict(landed)), file=sys.stderr)
        # Aimed, the kills fall on both sides of the rename and inside the
        # write, every time.
        self.assertGreater(landed["tmp part"], 0, landed)
        self.assertGreater(landed["renamed"], 0, landed)
        self.assertGreater(landed["old save"], 0, landed)


if __name__ == "__main__":
    unittest.main()
