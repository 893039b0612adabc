"""A save folder on a full disk: the run says it could not save, and the save
it found stays as it was. The disk is a 1 MiB tmpfs mapped as drive M:."""
import os
import subprocess
import sys
import tempfile
import unittest

from harness import (COMPLETED, SAVE_NOT_STORED, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

DISK_BYTES = 1024 * 1024
BEFORE = save_bytes([b"Alder", b"Brin"], list(range(60_000)), [7, 8])
AFTER = save_bytes([b"Alder", b"Brin"], list(range(60_000)) + [501], [7, 8])


def disk_blocks(size, block):
    return -(-size // block)


class DiskFullTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.disk = tempfile.mkdtemp(prefix="fernholt-disk-")
        self.addCleanup(os.rmdir, self.disk)
        try:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % DISK_BYTES,
                                      "tmpfs", self.disk], capture_output=True, text=True)
            refused = mounted.returncode and (mounted.stderr.strip() or mounted.returncode)
        except OSError as error:
            refused = error
        if refused:
            reason = "cannot mount a tmpfs here: %s" % refused
            print(reason, file=sys.stderr)
            self.skipTest(reason)
        self.addCleanup(self.unmount)
        self.prefix.map_drive("m", self.disk)
        self.addCleanup(self.unmap)
        self.save_path = self.prefix.drives["m"] / "inst" / "save" / "GlobalData.sav"
        self.save_path.parent.mkdir(parents=True)
        self.registry = [self.install_dir_command("M:\\inst\\")]
        self.write_add(add_txt([501]))
        self.filler = self.prefix.drives["m"] / "filler"

    def unmount(self):
        if subprocess.run(["umount", self.disk]).returncode != 0:
            subprocess.run(["umount", "-l", self.disk], check=True)

    def unmap(self):
        (self.prefix.path / "dosdevices" / "m:").unlink()
        del self.prefix.drives["m"]

    def fill_leaving(self, free_blocks):
        """Fills the disk until exactly free_blocks blocks are left."""
        self.filler.write_bytes(b"")
        stat = os.statvfs(self.disk)
        size = (stat.f_bavail - free_blocks) * stat.f_frsize
        self.assertGreaterEqual(size, 0, "the disk is too small for this case")
        with open(self.filler, "wb") as f:
            f.write(b"\xEE" * size)
        self.assertEqual(os.statvfs(self.disk).f_bavail, free_blocks)

    def test_full_disk_leaves_the_save_as_it_was(self):
        self.write_save(BEFORE)
        block = os.statvfs(self.disk).f_frsize
        new_blocks = disk_blocks(len(AFTER), block)
        backup_blocks = disk_blocks(len(BEFORE), block)
        # (case, free blocks). In the last two the new save is written in
        # full and the backup copy of the old one runs out of room; the run
        # with just enough room below shows the sizing is that tight.
        cases = [
            ("nothing free", 0),
            ("half the new save fits", new_blocks // 2),
            ("the new save all but fits", new_blocks - 1),
            ("the new save fits, its backup does not", new_blocks + backup_blocks // 2),
            ("all but one block of the backup fits", new_blocks + backup_blocks - 1),
        ]
        for name, free in cases:
            with self.subTest(name):
                # A backup left by the case before would be truncated first
                # and so give its room back.
                for left in self.save_folder_files():
                    if left != "GlobalData.sav":
                        (self.save_path.parent / left).unlink()
                self.fill_leaving(free)
                self.assertShowedOnly(self.run_updater(), SAVE_NOT_STORED)
                self.assertEqual(self.save_path.read_bytes(), BEFORE)
                # Neither the temporary file nor a backup cut short (Wine's
                # CopyFile leaves what it managed to copy) may stay behind.
                self.assertEqual(self.save_folder_files(), ["GlobalData.sav"])

    def test_just_enough_room_completes(self):
        # The cases above leave one block too few at the most: with that
        # block the run must succeed, or they proved nothing about room.
        self.write_save(BEFORE)
        block = os.statvfs(self.disk).f_frsize
        self.fill_leaving(disk_blocks(len(AFTER), block) + disk_blocks(len(BEFORE), block))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)
        self.assertEqual((self.save_path.parent / "GlobalData.sav.bak").read_bytes(), BEFORE)
        self.assertEqual(self.save_folder_files(), ["GlobalData.sav", "GlobalData.sav.bak"])


if __name__ == "__main__":
    unittest.main()
