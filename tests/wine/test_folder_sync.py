"""Under Wine, a rename reaches the disk only once its folder is synced:
MoveFileExW with MOVEFILE_WRITE_THROUGH is a bare rename(2) made by
wineserver. The updater and the undo flush the save folder after each
rename (FlushFileBuffers on a handle to the folder), which Wine makes an
fsync(2) of the folder. The test watches the kernel calls of the real
programs and of the wineserver they start, with strace."""
import os
import sys
import unittest
from pathlib import Path

from harness import (COMPLETED, SAVE_BAK, UpdaterTestCase, add_txt, expected_box, save_bytes,
                     setUpModule, tearDownModule)

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import folder_syncs  # noqa: E402

OLD = save_bytes([b"Alder"], [101], [7])
NEW = save_bytes([b"Alder"], [101, 501], [7])
UNDONE = expected_box("kUndoneText")


class FolderSyncTest(UpdaterTestCase):
    def traced(self, exe):
        """One run of exe, and what it did to the save folder's names."""
        trace = self.case / "trace"
        strace = folder_syncs.strace_command(trace)
        self.assertIsNotNone(strace, "no strace: scripts/setup-debian.sh installs it")
        # The renames are wineserver's: the run must start its own, under strace.
        self.prefix.stop()
        run = self.run_updater(exe=exe, wrapper=strace)
        events = folder_syncs.folder_events(trace.read_text(errors="replace"),
                                            self.save_path.parent)
        trace.unlink()
        return run, events

    def test_each_rename_of_the_update_and_the_undo_is_followed_by_a_sync_of_the_folder(self):
        undo = self.place_exe(self.app, "FernholtUndo.exe", source=os.environ["FERNHOLT_UNDO_EXE"])
        self.write_save(OLD)
        (self.save_path.parent / SAVE_BAK).write_bytes(save_bytes())
        self.write_add(add_txt([501]))
        run, events = self.traced(self.exe)
        self.assertShowedOnly(run, COMPLETED)
        self.assertEqual(events, ["rename GlobalData.tmp -> GlobalData.sav", "sync",
                                  "rename GlobalData.nbk -> GlobalData.bak", "sync"])
        run, events = self.traced(undo)
        self.assertShowedOnly(run, UNDONE)
        self.assertEqual(events, ["rename GlobalData.bak -> GlobalData.sav", "sync",
                                  "rename GlobalData.und -> GlobalData.bak", "sync"])
        self.assertEqual(self.save_path.read_bytes(), OLD)
        self.assertEqual((self.save_path.parent / SAVE_BAK).read_bytes(), NEW)


if __name__ == "__main__":
    unittest.main()
