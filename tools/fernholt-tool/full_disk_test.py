"""fernholt-tool's file output on a full disk: a list cut short must never be
reported as written, since a publisher would ship it. The disk is a small
tmpfs; where none can be mounted (not root, no mount namespace) the cases
are skipped.

  FERNHOLT_TOOL=build/native/fernholt-tool tests/run_module.py full_disk_test
"""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import cli_test
import fernholt_formats
from cli_test import ToolTest

DISK_BYTES = 64 * 1024


def setUpModule():
    cli_test.TOOL = os.environ["FERNHOLT_TOOL"]


class FullDiskTest(ToolTest):
    def setUp(self):
        super().setUp()
        self.disk = Path(tempfile.mkdtemp(prefix="fernholt-tool-disk-"))
        self.addCleanup(os.rmdir, self.disk)
        try:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % DISK_BYTES,
                                      "tmpfs", str(self.disk)], capture_output=True, text=True)
            refused = mounted.returncode and (mounted.stderr.strip() or mounted.returncode)
        except OSError as error:
            refused = error
        if refused:
            self.skipTest("cannot mount a tmpfs here: %s" % refused)
        self.addCleanup(subprocess.run, ["umount", "-l", str(self.disk)], check=True)

    def fill_leaving(self, free_bytes):
        """Fills the disk until at most free_bytes are left."""
        with open(self.disk / "filler", "wb") as filler:
            stat = os.statvfs(self.disk)
            filler.write(b"\xEE" * max(0, stat.f_bavail * stat.f_frsize - free_bytes))

    def test_scramble_output_that_does_not_fit_fails_and_leaves_nothing(self):
        # Smaller than the stream's buffer, with no room at all: every byte is
        # taken by fwrite and only the flush fails. Larger than the room left:
        # the writes themselves come up short.
        cases = [("fits the buffer, disk full", 100, 0),
                 ("larger than the room left", 20000, 8192)]
        for label, lines, free in cases:
            with self.subTest(label):
                for name in os.listdir(self.disk):
                    os.remove(self.disk / name)
                self.write("plain.txt", b"[Add]\n" + b"".join(
                    b"%d\n" % (100000 + i) for i in range(lines)))
                self.fill_leaving(free)
                out = self.disk / "Add.txt"
                code, stdout, stderr = self.tool("scramble", "plain.txt", "-o", str(out))
                self.assertEqual(code, 1, stdout + stderr)
                self.assertIn("did not take every byte", stderr)
                self.assertEqual(sorted(os.listdir(self.disk)), ["filler"])

    def test_apply_on_a_full_disk_exits_5_and_changes_nothing(self):
        save = fernholt_formats.save_bytes([b"Alder"], list(range(3000)), [7])
        self.write("Add.txt", b"[Add]\n501\n")
        (self.disk / "GlobalData.sav").write_bytes(save)
        self.fill_leaving(0)
        code, _, stderr = self.tool("apply", "--save", str(self.disk / "GlobalData.sav"),
                                    "--add", "Add.txt")
        self.assertEqual(code, 5, stderr)
        self.assertTrue(stderr.endswith("not changed: the disk is full (free some space and "
                                        "try again); the system says: No space left on device "
                                        "(errno 28)\n"), stderr)
        self.assertEqual((self.disk / "GlobalData.sav").read_bytes(), save)
        self.assertEqual(sorted(os.listdir(self.disk)), ["GlobalData.sav", "filler"])


if __name__ == "__main__":
    unittest.main()
