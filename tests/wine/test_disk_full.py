"""A save folder on a full disk: the run says the disk is full, and the save
and the backup it found stay as they were; or, where the new save fits, it
completes, since the backup is a link that needs no room. The disk is a 1 MiB
tmpfs mapped as drive M:."""
import os
import subprocess
import sys
import tempfile
import unittest

from harness import (COMPLETED, DISK_FULL, SAVE_BAK, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

DISK_BYTES = 1024 * 1024
BEFORE = save_bytes([b"Alder", b"Brin"], list(range(60_000)), [7, 8])
AFTER = save_bytes([b"Alder", b"Brin"], list(range(60_000)) + [501], [7, 8])
PREVIOUS_BACKUP = save_bytes([b"Alder"], list(range(1000)), [7])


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

    def arrange(self, free_blocks):
        for left in self.save_folder_files():
            (self.save_path.parent / left).unlink()
        self.write_save(BEFORE)
        self.backup = self.save_path.with_name(SAVE_BAK)
        self.backup.write_bytes(PREVIOUS_BACKUP)
        self.fill_leaving(free_blocks)
        return self.folder_snapshot(), self.save_path.stat().st_ino

    def test_full_disk_leaves_the_save_and_the_backup_as_they_were(self):
        block = os.statvfs(self.disk).f_frsize
        new_blocks = disk_blocks(len(AFTER), block)
        # The new save, one block short at the most: the backup needs none.
        for name, free in [("nothing free", 0), ("half the new save fits", new_blocks // 2),
                           ("the new save all but fits", new_blocks - 1)]:
            with self.subTest(name):
                before, _ = self.arrange(free)
                self.assertShowedOnly(self.run_updater(), DISK_FULL)
                # Neither the temporary file nor a next backup cut short may
                # stay behind.
                self.assertEqual(self.folder_snapshot(), before)

    def test_room_for_the_new_save_alone_completes_with_a_linked_backup(self):
        # The cases above leave one block too few at the most: with that
        # block the run must succeed, or they proved nothing about room.
        block = os.statvfs(self.disk).f_frsize
        _, old_inode = self.arrange(disk_blocks(len(AFTER), block))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)
        self.assertEqual(self.backup.read_bytes(), BEFORE)
        # The old save itself is the backup now: no copy was made.
        self.assertEqual(self.backup.stat().st_ino, old_inode)
        self.assertEqual(self.save_folder_files(), [SAVE_BAK, "GlobalData.sav"])


if __name__ == "__main__":
    unittest.main()
