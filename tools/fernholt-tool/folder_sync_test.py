"""The save folder is synced after each rename that apply and undo make, as
the kernel sees it (an strace of the real tool): a rename is on the disk only
once its folder is, so a power loss after "done" must not bring back the
save from before.

  FERNHOLT_TOOL=build/native/fernholt-tool tests/run_module.py folder_sync_test
"""
import os
import subprocess
import sys
import unittest
from pathlib import Path

import cli_test
from cli_test import ToolTest, save_bytes

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import folder_syncs  # noqa: E402


def setUpModule():
    cli_test.TOOL = os.environ["FERNHOLT_TOOL"]


class FolderSyncTest(ToolTest):
    def traced(self, *args):
        """The tool's renames into the test's folder and its syncs of it."""
        trace = self.dir / "trace"
        strace = folder_syncs.strace_command(trace)
        self.assertIsNotNone(strace, "no strace: scripts/setup-debian.sh installs it")
        # LeakSanitizer cannot run under ptrace; the other tests look for leaks.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") +
                   ":detect_leaks=0")
        done = subprocess.run(strace + [cli_test.TOOL, *args], cwd=self.dir, env=env,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        events = folder_syncs.folder_events(trace.read_text(errors="replace"), self.dir)
        trace.unlink()
        return events

    def test_each_rename_of_apply_and_undo_is_followed_by_a_sync_of_the_folder(self):
        save, backup = self.dir / "GlobalData.sav", self.dir / "GlobalData.bak"
        save.write_bytes(save_bytes(ids=[1]))
        backup.write_bytes(save_bytes(ids=[]))
        self.write("Add.txt", b"[Add]\n501\n")
        self.assertEqual(self.traced("apply", "--save", str(save), "--add", "Add.txt"), [
            "rename GlobalData.tmp -> GlobalData.sav", "sync",
            "rename GlobalData.nbk -> GlobalData.bak", "sync"])
        self.assertEqual(self.traced("undo", "--save", str(save)), [
            "rename GlobalData.bak -> GlobalData.sav", "sync",
            "rename GlobalData.und -> GlobalData.bak", "sync"])
        self.assertEqual(save.read_bytes(), save_bytes(ids=[1]))
        self.assertEqual(backup.read_bytes(), save_bytes(ids=[1, 501]))
        # A file written with -o is renamed into place the same way.
        self.assertEqual(self.traced("scramble", "Add.txt", "-o", str(self.dir / "s.txt")),
                         ["rename s.txt.tmp -> s.txt", "sync"])


if __name__ == "__main__":
    unittest.main()
