"""Updaters started together: one runs, and any started while it runs says so
and changes nothing; each that completes appends its list once to what the
one before it stored, and nothing else in the save moves."""
import os
import shutil
import struct
import threading
import time
import unittest

from harness import (ALREADY_RUNNING, COMPLETED, SAVE_BAK, UpdaterTestCase, add_txt, expected_box,
                     run_quietly, save_bytes, setUpModule, tearDownModule)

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
        completed = 0
        for index, run in enumerate(runs):
            with self.subTest(run=index):
                self.assertTrue(run.messages in ([COMPLETED], [ALREADY_RUNNING]), run)
                self.assertShowedOnly(run, run.messages[0])
                completed += run.messages == [COMPLETED]
        # Started together, most find the first still running.
        self.assertGreaterEqual(completed, 1)
        self.assertLess(completed, RUNS, "no run found another running")
        after = self.save_path.read_bytes()

        ids_at = 6 + 8 * len(NAMES)
        old_ids_end = ids_at + 6 + 4 * len(IDS)
        self.assertEqual(after[:ids_at], before[:ids_at], "HS section changed")
        self.assertEqual(after[ids_at:ids_at + 6],
                         b"ID" + struct.pack("<I", len(IDS) + completed), "ID count")
        self.assertEqual(after[ids_at + 6:old_ids_end], before[ids_at + 6:old_ids_end],
                         "earlier IDs changed")
        self.assertEqual(after[old_ids_end:old_ids_end + 4 * completed],
                         struct.pack("<%di" % completed, *[ADDED] * completed))
        self.assertEqual(after[old_ids_end + 4 * completed:], before[old_ids_end:],
                         "CD section changed")
        # The last run backed up what the one before it stored.
        self.assertEqual((self.save_path.parent / SAVE_BAK).read_bytes(),
                         save_bytes(NAMES, IDS + [ADDED] * (completed - 1), CDS))
        self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])

    def test_a_second_start_while_the_first_box_is_up_changes_nothing(self):
        # The first run's box is the run too: until it is closed, a second
        # start must not add the list again.
        before = self.write_save(save_bytes(NAMES, IDS[:10], CDS))
        self.write_add(add_txt([ADDED]))
        first = {}
        thread = threading.Thread(target=lambda: first.update(
            run=self.run_updater(options=["--answer-after-ms", 6000])))
        thread.start()
        try:
            deadline = time.monotonic() + 30
            while self.save_path.read_bytes() == before and time.monotonic() < deadline:
                time.sleep(0.02)
            second = self.run_updater()
        finally:
            thread.join()
        self.assertShowedOnly(first["run"], COMPLETED)
        self.assertShowedOnly(second, ALREADY_RUNNING)
        self.assertEqual(self.save_path.read_bytes(), save_bytes(NAMES, IDS[:10] + [ADDED], CDS))
        # Once the first box is closed, the next start runs.
        self.assertShowedOnly(self.run_updater(), COMPLETED)

    def test_the_undo_and_the_tools_apply_do_not_wait_for_the_updaters_box(self):
        # Started while the updater holds the save's lock (the driver stops it
        # just before its first rename), they wait for the lock; the updater
        # lets go of it before its box, so they run to the end while the box
        # is still up. A lock still owned after its release would keep them
        # waiting until the updater ended.
        old = self.write_save(save_bytes(NAMES, IDS[:10], CDS))
        self.write_add(add_txt([ADDED]))
        new = save_bytes(NAMES, IDS[:10] + [ADDED], CDS)
        undo = self.place_exe(self.app, "FernholtUndo.exe", source=os.environ["FERNHOLT_UNDO_EXE"])
        tool = self.case / "fernholt-tool.exe"
        shutil.copyfile(os.environ["FERNHOLT_TOOL_EXE"], tool)
        paused = self.case / "paused"
        runs = {}

        def run(name, target):
            thread = threading.Thread(target=lambda: runs.update({name: target()}))
            thread.start()
            return thread

        updater = run("updater", lambda: self.run_updater(timeout_ms=90000, options=[
            "--answer-after-ms", 15000, "--pause-before-call", "MoveFileExW:1",
            "--pause-file", self.win(paused)]))
        others = []
        try:
            deadline = time.monotonic() + 60
            while not paused.exists():
                self.assertTrue(updater.is_alive() and time.monotonic() < deadline,
                                "the updater never reached its rename: %r" % runs)
                time.sleep(0.02)
            others = [run("undo", lambda: self.run_updater(exe=undo, timeout_ms=90000)),
                      run("tool", lambda: run_quietly(
                          ["wine", self.win(tool), "apply", "--save", self.win(self.save_path),
                           "--add", self.win(self.app / "Add.txt")], self.prefix.env,
                          timeout=90))]
            time.sleep(2)  # time for both to start and reach the lock
            self.assertTrue(all(t.is_alive() for t in others), "ran beside the lock: %r" % runs)
            paused.unlink()
            for thread in others:
                thread.join()
            box_still_up = updater.is_alive()
        finally:
            paused.unlink(missing_ok=True)
            for thread in [updater] + others:
                thread.join()
        self.assertShowedOnly(runs["updater"], COMPLETED)
        self.assertShowedOnly(runs["undo"], expected_box("kUndoneText"))
        self.assertEqual(runs["tool"][0], 0, runs["tool"])
        self.assertTrue(box_still_up, "the undo or the tool waited for the updater's box")
        # After the update, its undo and the tool's update, in either order.
        self.assertEqual(self.save_path.read_bytes(), new)
        self.assertIn((self.save_path.parent / SAVE_BAK).read_bytes(),
                      (old, save_bytes(NAMES, IDS[:10] + [ADDED] * 2, CDS)))

if __name__ == "__main__":
    unittest.main()
