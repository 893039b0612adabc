"""Two fernholt-tool apply runs on one save at the same time: the lock makes
the second read what the first stored, so both runs' identifiers are kept.

  FERNHOLT_TOOL=build/native/fernholt-tool tests/run_module.py concurrent_apply_test
"""
import os
import struct
import subprocess
import unittest

import cli_test
from cli_test import ToolTest, save_bytes

RUNS = 6
# Large enough that a run spends its time between load and store, where
# runs that did not wait for each other would overlap.
OLD_IDS = list(range(400_000))


def setUpModule():
    cli_test.TOOL = os.environ["FERNHOLT_TOOL"]


def ids_of(save):
    (count,) = struct.unpack_from("<I", save, 8)
    return list(struct.unpack_from("<%di" % count, save, 12))


class ConcurrentApplyTest(ToolTest):
    def test_runs_at_once_keep_every_runs_identifiers(self):
        self.write("GlobalData.sav", save_bytes(names=[], ids=OLD_IDS))
        added = {}
        for run in range(RUNS):
            added[run] = [-(run + 1) * 1000 - k for k in range(3)]
            self.write("Add%d.txt" % run, b"[Add]\n" + b"".join(b"%d\n" % v for v in added[run]))
        procs = [subprocess.Popen([cli_test.TOOL, "apply", "--save", "GlobalData.sav", "--add",
                                   "Add%d.txt" % run], cwd=self.dir, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE) for run in range(RUNS)]
        for proc in procs:
            _, err = proc.communicate(timeout=120)
            self.assertEqual(proc.returncode, 0, err)
        ids = ids_of(self.read("GlobalData.sav"))
        self.assertEqual(ids[:len(OLD_IDS)], OLD_IDS)
        # Each run appends its list in one block; the runs' order is free.
        tail = ids[len(OLD_IDS):]
        blocks = sorted(tail[i:i + 3] for i in range(0, len(tail), 3))
        self.assertEqual(blocks, sorted(added.values()))


if __name__ == "__main__":
    unittest.main()
