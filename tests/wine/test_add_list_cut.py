"""An Add.txt served by a file system that announces 480,007 bytes and ends
the read at byte 200,000, as a file cut while it is read or a network folder
that drops serves it: the updater and fernholt-tool.exe read none of it and
change nothing. The file system is short_read_fs.c over FUSE, built for the
host here; Add.txt in the program's folder is a link to its one file."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from harness import (ADD_TXT_UNREADABLE, COMPLETED, UpdaterTestCase, add_txt, run_quietly,
                     save_bytes, setUpModule, tearDownModule)

HERE = Path(__file__).resolve().parent
IDS = [101, 102]
# 60,000 identifiers in 480,007 bytes; the first 25,000 lie in the first
# 200,000.
LIST = add_txt([123456] * 60000, eol=b"\r\n")
SERVED = 200_000


def build_file_system(folder):
    """The helper, compiled for the host; its path."""
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "fuse3"], capture_output=True,
                           text=True, check=True).stdout.split()
    exe = folder / "short_read_fs"
    subprocess.run([os.environ.get("CC", "cc"), "-std=gnu11", "-Wall", "-Wextra", "-Werror",
                    "-o", str(exe), str(HERE / "short_read_fs.c"), *flags], check=True)
    return exe


class CutAddListTest(UpdaterTestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = Path(tempfile.mkdtemp(prefix="fernholt-fuse-build-"))
        cls.file_system = build_file_system(cls.build)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.build)

    def setUp(self):
        super().setUp()
        if not os.path.exists("/dev/fuse"):
            self.skipTest("no /dev/fuse here")
        self.mount_point = Path(tempfile.mkdtemp(prefix="fernholt-fuse-"))
        self.addCleanup(os.rmdir, self.mount_point)

    def mount(self, served, announced):
        """Mounts the file system serving served and announcing a size."""
        source = self.case / "served.bin"
        source.write_bytes(served)
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        proc = subprocess.Popen([str(self.file_system), str(source), str(announced),
                                 str(self.mount_point)], stdout=log, stderr=log)
        deadline = time.monotonic() + 30
        while not os.path.ismount(self.mount_point):
            if proc.poll() is not None or time.monotonic() > deadline:
                log.seek(0)
                reason = "cannot mount a FUSE file system here: %s" % (
                    log.read().decode(errors="replace").strip() or proc.returncode)
                if proc.poll() is None:
                    proc.kill()
                proc.wait()
                print(reason, file=sys.stderr)
                self.skipTest(reason)
            time.sleep(0.02)
        self.addCleanup(self.unmount, proc)
        self.assertEqual(os.stat(self.mount_point / "Add.txt").st_size, announced)
        (self.app / "Add.txt").symlink_to(self.mount_point / "Add.txt")

    def unmount(self, proc):
        subprocess.run(["fusermount3", "-u", str(self.mount_point)], check=False)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    def tool(self, *args):
        code, out, err = run_quietly(["wine", os.environ["FERNHOLT_TOOL_EXE"], *args],
                                     self.prefix.env, timeout=60)
        return code, out.decode("utf-8"), err.decode("utf-8")

    def test_a_list_that_ends_before_its_size_adds_nothing(self):
        self.assertEqual(len(LIST), 480_007)
        self.mount(LIST[:SERVED], len(LIST))
        before = self.write_save(save_bytes([b"Alder"], IDS, [7]))
        snapshot = self.folder_snapshot()
        self.assertShowedOnly(self.run_updater(), ADD_TXT_UNREADABLE)
        self.assertEqual(self.folder_snapshot(), snapshot)
        self.assertEqual(self.save_path.read_bytes(), before)

        add = self.win(self.app / "Add.txt")
        # list and apply refuse it in the same words.
        unread = ("fernholt-tool: %s: cannot be read to its end (it broke off, or its size "
                  "changed while it was read); nothing was changed\n" % add)
        self.assertEqual(self.tool("list", add), (1, "", unread))
        self.assertEqual(self.tool("apply", "--save", self.win(self.save_path), "--add", add),
                         (1, "", unread))
        self.assertEqual(self.folder_snapshot(), snapshot)

    def test_a_list_served_whole_is_read(self):
        # The same file system, serving what it announces: the list is read.
        small = add_txt([501, 502], eol=b"\r\n")
        self.mount(small, len(small))
        self.write_save(save_bytes([b"Alder"], IDS, [7]))
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), save_bytes([b"Alder"], IDS + [501, 502], [7]))


if __name__ == "__main__":
    unittest.main()
