"""Saves too large for the 32-bit updater to hold: refused, never cut short.
The files are sparse, so they cost no disk."""
import hashlib
import os
import unittest

from harness import (SAVE_UNREADABLE, UpdaterTestCase, add_txt, save_bytes, setUpModule,
                     tearDownModule)

GIB = 1 << 30


def head_digest(path, size=1 << 16):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read(size)).hexdigest()


class HugeSaveTest(UpdaterTestCase):
    def test_trailing_bytes_beyond_what_the_process_can_hold(self):
        # Past 4 GiB a 32-bit size would wrap and the rewrite keep a few bytes;
        # from 2 GiB a vector cannot be that long at all.
        for total in (3 * GIB, 4 * GIB + 40):
            with self.subTest(total=total):
                self.write_add(add_txt([501]))
                with open(self.save_path, "wb") as f:
                    f.write(save_bytes([b"Alder"], [101], [7]))
                    f.truncate(total)
                before = (os.stat(self.save_path).st_size, os.stat(self.save_path).st_mtime_ns,
                          head_digest(self.save_path))
                self.assertShowedOnly(self.run_updater(), SAVE_UNREADABLE)
                after = (os.stat(self.save_path).st_size, os.stat(self.save_path).st_mtime_ns,
                         head_digest(self.save_path))
                self.assertEqual(after, before)
                self.assertEqual(self.save_folder_files(), ["GlobalData.sav"])
                os.remove(self.save_path)


if __name__ == "__main__":
    unittest.main()
