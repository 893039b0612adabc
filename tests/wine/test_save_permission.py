"""A save folder the player may not write, as under Program Files for a
standard user: both programs say that rights are missing and what to do,
and change no file. Wine maps Unix modes to access: as root, Wine is run as
an unused uid in a prefix of its own, since root may write anywhere."""
import os
import unittest

import harness
from harness import (SAVE_BAK, SAVE_NOT_STORED, SAVE_READ_ONLY, UNPRIVILEGED_UID,
                     UpdaterTestCase, add_txt, expected_box, save_bytes, tearDownModule)

NO_PERMISSION = expected_box("kSaveNoPermissionText")

OLDER = save_bytes([b"Alder"], [1, 2], [7])
NEWER = save_bytes([b"Alder"], [1, 2, 501], [7])


def setUpModule():
    harness.module_prefix(unprivileged=True)


class SavePermissionTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.undo_exe = self.place_exe(self.app, "FernholtUndo.exe",
                                       source=os.environ["FERNHOLT_UNDO_EXE"])
        self.folder = self.save_path.parent
        self.write_add(add_txt([501]))

    def tearDown(self):
        os.chmod(self.folder, 0o755)  # so that the prefix can be removed

    def test_a_folder_that_may_not_be_written_is_a_permission_and_changes_nothing(self):
        cases = [  # label, program, files, save mode, message
            ("update", self.exe, {"GlobalData.sav": OLDER}, 0o644, NO_PERMISSION),
            ("update, with a backup", self.exe, {"GlobalData.sav": NEWER, SAVE_BAK: OLDER},
             0o644, NO_PERMISSION),
            ("update, a new save", self.exe, {}, None, NO_PERMISSION),
            ("undo", self.undo_exe, {"GlobalData.sav": NEWER, SAVE_BAK: OLDER}, 0o644,
             NO_PERMISSION),
            ("undo, only the backup", self.undo_exe, {SAVE_BAK: OLDER}, None, NO_PERMISSION),
            # The mark says more than the folder: clearing it is the first step.
            ("update, read-only save", self.exe, {"GlobalData.sav": OLDER}, 0o444,
             SAVE_READ_ONLY),
            ("undo, read-only save", self.undo_exe, {"GlobalData.sav": NEWER, SAVE_BAK: OLDER},
             0o444, SAVE_READ_ONLY),
        ]
        for label, program, files, save_mode, message in cases:
            with self.subTest(label):
                os.chmod(self.folder, 0o755)
                for path in self.folder.iterdir():
                    path.unlink()
                for name, data in files.items():
                    (self.folder / name).write_bytes(data)
                if save_mode is not None:
                    os.chmod(self.save_path, save_mode)
                os.chmod(self.folder, 0o555)
                before = self.folder_snapshot()

                self.assertShowedOnly(self.run_updater(exe=program), message)
                self.assertEqual(self.folder_snapshot(), before)

    def test_a_read_only_save_in_a_folder_that_may_be_written_stays_read_only(self):
        os.chmod(self.folder, 0o777)
        self.write_save(OLDER)
        os.chmod(self.save_path, 0o444)
        before = self.folder_snapshot()
        self.assertShowedOnly(self.run_updater(), SAVE_READ_ONLY)
        self.assertEqual(self.folder_snapshot(), before)


class VirtualStorePermissionTest(UpdaterTestCase):
    """A game under Program Files whose VirtualStore folder this user may not
    look into: the copy there may be the save the game reads, so neither
    program updates the other one, which it could write."""

    def test_a_copy_that_cannot_be_looked_at_stops_both_programs(self):
        user = "Aki"
        install = self.prefix.drive_c / "Program Files" / ("Fernholt " + self.case.name)
        save = install / "save" / "GlobalData.sav"
        copy_folder = (self.prefix.drive_c / "users" / user / "AppData" / "Local" /
                       "VirtualStore" / "Program Files" / install.name / "save")
        for folder in (save.parent, copy_folder):
            folder.mkdir(parents=True)
            (folder / "GlobalData.sav").write_bytes(OLDER)
        # Wine's user may write the installation, and the profile folder up
        # to the copy's, but not enter that.
        for path in [install, save.parent, save] + list(copy_folder.parents)[:6]:
            os.chown(path, UNPRIVILEGED_UID, UNPRIVILEGED_UID)
        os.chmod(copy_folder, 0o000)
        self.addCleanup(os.chmod, copy_folder, 0o755)
        self.registry = [self.install_dir_command(self.win(install) + "\\")]
        undo_exe = self.place_exe(self.app, "FernholtUndo.exe",
                                  source=os.environ["FERNHOLT_UNDO_EXE"])
        self.write_add(add_txt([501]))
        (save.parent / SAVE_BAK).write_bytes(NEWER)
        before = self.folder_snapshot(save.parent)
        for program in (self.exe, undo_exe):
            with self.subTest(program.name):
                self.assertShowedOnly(self.run_updater(exe=program, user=user), SAVE_NOT_STORED)
                self.assertEqual(self.folder_snapshot(save.parent), before)
        os.chmod(copy_folder, 0o755)
        self.assertEqual(self.folder_files(copy_folder), {"GlobalData.sav": OLDER})

    @staticmethod
    def folder_files(folder):
        return {p.name: p.read_bytes() for p in folder.iterdir()}


if __name__ == "__main__":
    unittest.main()
