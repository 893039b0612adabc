#!/usr/bin/env python3
"""Tests of check_disk_calls.py on a probe object that makes disk calls no
table lists (disk_calls_probe.cc): the check must name them, and every row
the probe does not call, and let the listed calls it makes pass.

  check_disk_calls_test.py NM TABLE PROBE_OBJECT    (tests/wine/CMakeLists.txt)
"""

import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_disk_calls  # noqa: E402

NM, TABLE, PROBE = (sys.argv[1:4] + ["", "", ""])[:3]


class CheckDiskCallsTest(unittest.TestCase):
    def run_check(self, *args):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_disk_calls.main(["--nm", NM, "--table", TABLE, *args])
        return code, out.getvalue().splitlines()

    def test_probe_fails_on_each_unlisted_call_and_each_row_not_called(self):
        code, lines = self.run_check("--seam", PROBE)
        self.assertEqual(code, 1, lines)
        unwatched = [line for line in lines if "which the kill driver does not watch" in line]
        self.assertEqual(
            [line.split(" (")[0] for line in unwatched],
            ["FAIL: the disk seam calls RemoveDirectoryW", "FAIL: the disk seam calls _wremove"])
        self.assertIn("FAIL: DeleteFileW has a row but the disk seam no longer calls it", lines)
        for listed in ("CreateFileW", "CloseHandle"):
            self.assertFalse([line for line in lines if f" {listed} " in line], lines)

    def test_unreadable_object_is_an_error_not_a_pass(self):
        code, lines = self.run_check("--seam", TABLE)
        self.assertEqual(code, 2, lines)


if __name__ == "__main__":
    if not all(os.path.isfile(path) for path in (TABLE, PROBE)):
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
