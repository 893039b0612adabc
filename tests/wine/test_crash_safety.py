"""A run killed at any moment leaves the old save or the new one, never a mix,
and as the backup the previous backup or the old save, never a part of
either; the next run carries on from whichever it left."""
import collections
import functools
import hashlib
import sys
import time
import unittest

from harness import (COMPLETED, SAVE_BAK, SAVE_NBK, SAVE_TMP, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

NAMES = [b"Alder", b"Brin"]
CDS = [7, 0, 0xFFFFFFFF]
# 8 MB of IDs: a write long enough that a kill can land inside it.
BASE_IDS = list(range(-1_000_000, 1_000_000))
ADDED = 501

# Kills that watch for the temp file, from just after it appears to past the
# end of a whole run; spaced evenly on a log scale, so that the short write
# and the longer flush, backup and rename all get their share.
FILE_KILLS = 50
# Kills that watch for the next backup, made once the new save is written:
# the link (or copy) and the two renames.
BACKUP_KILLS = 12
# Kills at fixed times after the start, over a whole run: during the load,
# the write and the box.
TIMED_KILLS = 12
FIRST_DELAY_US = 20


@functools.lru_cache(maxsize=4)
def save_after(appended):
    """The save after `appended` completed runs, and its hash."""
    data = save_bytes(NAMES, BASE_IDS + [ADDED] * appended, CDS)
    return data, hashlib.sha256(data).digest()


class KilledWhileWritingTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_add(add_txt([ADDED]))
        self.folder = self.save_path.parent
        self.tmp = self.folder / SAVE_TMP
        self.bak = self.folder / SAVE_BAK
        self.nbk = self.folder / SAVE_NBK
        self.appended = 0

    def kill_once(self, options):
        """Runs once with a kill; returns where the kill landed, as the save
        folder shows it."""
        old, old_hash = save_after(self.appended)
        new, new_hash = save_after(self.appended + 1)
        # A kill between the save's rename and the backup's left the old save
        # as the next backup, alone: the run's recovery makes it the backup
        # (a kill may come before that).
        previous_backups = {hashlib.sha256(self.bak.read_bytes()).digest()}
        if (self.nbk.exists() and not self.tmp.exists()
                and self.nbk.read_bytes() != self.save_path.read_bytes()):
            previous_backups.add(hashlib.sha256(self.nbk.read_bytes()).digest())
        run = self.run_updater(options=options, timeout_ms=60000)
        if not run.killed:
            # Only a timed kill can come after the end.
            self.assertShowedOnly(run, COMPLETED)
            self.assertEqual(self.save_path.read_bytes(), new)
            self.appended += 1
            return "finished first"
        found = self.save_path.exists() and hashlib.sha256(self.save_path.read_bytes()).digest()
        self.assertIn(found, (old_hash, new_hash),
                      "killed with %s: the save is neither the old one nor the new one" % options)
        backup = hashlib.sha256(self.bak.read_bytes()).digest()
        self.assertIn(backup, previous_backups | {old_hash},
                      "killed with %s: the backup is neither the previous one nor the old save"
                      % options)
        left = set(self.save_folder_files())
        self.assertLessEqual(left, {"GlobalData.sav", SAVE_TMP, SAVE_BAK,
                                    SAVE_NBK}, options)
        if found == new_hash:
            self.appended += 1
            return "renamed, backup replaced" if backup == old_hash else "renamed"
        if not self.tmp.exists():
            return "no tmp"
        return "tmp written" if self.tmp.stat().st_size == len(new) else "tmp partly written"

    def test_every_kill_leaves_old_or_new_save_and_the_next_run_completes(self):
        self.write_save(save_after(0)[0])
        # The first run starts Wine's desktop process, which would make the
        # first kill late; the second gives the time scale, less what the
        # driver takes to start.
        for appended in (1, 2):
            started = time.monotonic()
            self.assertShowedOnly(self.run_updater(timeout_ms=60000), COMPLETED)
            whole_run_us = (time.monotonic() - started) * 1e6
            self.assertEqual(self.save_path.read_bytes(), save_after(appended)[0])
        self.appended = 2
        started = time.monotonic()
        self.prefix.driver(*self.registry)
        whole_run_us -= (time.monotonic() - started) * 1e6

        watched = collections.Counter()
        for i in range(FILE_KILLS):
            step = i / (FILE_KILLS - 1)
            delay_us = int(FIRST_DELAY_US * (whole_run_us / FIRST_DELAY_US) ** step) if i else 0
            # The driver kills as soon as the file is there: a temp file left
            # by the previous kill would make it kill during the load.
            self.tmp.unlink(missing_ok=True)
            landed = self.kill_once(["--kill-when-exists", self.win(self.tmp),
                                     "--kill-delay-us", delay_us])
            self.assertNotEqual(landed, "finished first", "the temp file was missed")
            watched[landed] += 1

        backup = collections.Counter()
        for i in range(BACKUP_KILLS):
            delay_us = int(FIRST_DELAY_US * 50 ** (i / (BACKUP_KILLS - 1))) if i else 0
            self.nbk.unlink(missing_ok=True)
            # The next backup stands for well under a millisecond: a busy
            # machine may let a run finish before the driver sees it.
            backup[self.kill_once(["--kill-when-exists", self.win(self.nbk),
                                   "--kill-delay-us", delay_us])] += 1

        # These keep whatever the killed run left, as a player's folder would.
        timed = collections.Counter()
        for i in range(1, TIMED_KILLS + 1):
            kill_ms = max(1, int(whole_run_us / 1000 * i / TIMED_KILLS))
            landed = self.kill_once(["--kill-after-ms", kill_ms])
            timed[landed if landed in ("renamed", "finished first") else "old save"] += 1

        print("\nkills over a %.0f ms run: %d watching the temp file %s; %d watching the next "
              "backup %s; %d timed %s"
              % (whole_run_us / 1000, FILE_KILLS, dict(watched), BACKUP_KILLS, dict(backup),
                 TIMED_KILLS, dict(timed)), file=sys.stderr)
        # Both sides of the rename must have been hit, or the spread missed
        # the write.
        self.assertGreaterEqual(watched["tmp partly written"] + watched["tmp written"], 3, watched)
        self.assertGreaterEqual(watched["renamed"] + watched["renamed, backup replaced"], 3,
                                watched)
        self.assertGreaterEqual(BACKUP_KILLS - backup["finished first"], 3, backup)

        last = self.save_path.read_bytes()
        self.assertShowedOnly(self.run_updater(timeout_ms=60000), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), save_after(self.appended + 1)[0])
        self.assertEqual(self.bak.read_bytes(), last)
        self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])


if __name__ == "__main__":
    unittest.main()
