"""A game installed under Program Files: where Windows virtualises the game's
writes, its save is the copy under %LOCALAPPDATA%\\VirtualStore\\, and that
copy is the one both programs update and undo. Wine virtualises nothing, so
the copy is planted where Windows would put it."""
import os
import pwd
import unittest

from harness import (COMPLETED, LOCALE_1252, LOCALE_932, SAVE_BAK, SAVE_NOT_STORED,
                     UpdaterTestCase, add_txt, expected_box, save_bytes, setUpModule,
                     tearDownModule)

UNDONE = expected_box("kUndoneText")
SAVE_MISSING = expected_box("kSaveMissingText")

ORIGINAL = save_bytes([b"Alder"], [1, 2], [7])
COPY = save_bytes([b"Alder", b"Brin"], [1, 2, 3, 4], [7, 8])
COPY_AFTER = save_bytes([b"Alder", b"Brin"], [1, 2, 3, 4, 501], [7, 8])
ORIGINAL_AFTER = save_bytes([b"Alder"], [1, 2, 501], [7])

# Seconds since the epoch, far enough apart for every file system's clock.
EARLIER = 1_700_000_000
LATER = EARLIER + 3600


class VirtualStoreTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.undo_exe = self.place_exe(self.app, "FernholtUndo.exe",
                                       source=os.environ["FERNHOLT_UNDO_EXE"])
        self.write_add(add_txt([501]))
        self.install_at(self.prefix.drive_c / "Program Files" / ("Fernholt %s" % self.case.name))

    def install_at(self, install, install_dir=None, user=None):
        """INSTALLDIR at install (install_dir: its spelling in the registry),
        and the copy's folder where Windows would virtualise it for user
        (default: the Unix user, whom Wine names the profile folder after)."""
        self.install = install
        self.save_path = install / "save" / "GlobalData.sav"
        self.save_path.parent.mkdir(parents=True, exist_ok=True)
        self.registry = [self.install_dir_command(install_dir or self.win(install) + "\\")]
        user = user or pwd.getpwuid(os.getuid()).pw_name
        store = self.prefix.drive_c / "users" / user / "AppData" / "Local" / "VirtualStore"
        drive_relative = self.win(self.save_path.parent)[3:].split("\\")
        self.copy_folder = store.joinpath(*drive_relative)
        self.copy_path = self.copy_folder / "GlobalData.sav"

    def short_path(self, path):
        """path's 8.3 spelling, as Wine makes it up."""
        return self.prefix.driver(["short-path", self.win(path)])[-1]["path"]

    def assertCopyUpdatedAndUndone(self, locale=None, user=None):
        """Both programs work on the copy, with its backup beside it, and
        leave the installation's folder as it was (or missing)."""
        original_folder = self.folder_state(self.save_path.parent)
        self.assertShowedOnly(self.run_updater(locale=locale, user=user),
                              expected_box("kCompletedText", locale))
        self.assertEqual(self.folder_files(self.copy_folder),
                         {"GlobalData.sav": COPY_AFTER, SAVE_BAK: COPY})
        self.assertShowedOnly(self.run_updater(exe=self.undo_exe, locale=locale, user=user),
                              expected_box("kUndoneText", locale))
        self.assertEqual(self.folder_files(self.copy_folder),
                         {"GlobalData.sav": COPY, SAVE_BAK: COPY_AFTER})
        self.assertEqual(self.folder_state(self.save_path.parent), original_folder)

    def plant(self, path, data, when):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        os.utime(path, (when, when))

    def folder_state(self, folder):
        return self.folder_snapshot(folder) if folder.exists() else None

    def folder_files(self, folder):
        return {p.name: p.read_bytes() for p in folder.iterdir()} if folder.exists() else {}

    def test_the_copy_that_is_newer_or_alone_is_updated_and_undone(self):
        drive_c = self.prefix.drive_c
        cases = [  # label, folder, original save's time (None: none), copy's time, spelling
            ("newer copy", "Program Files", EARLIER, LATER, None),
            ("as new", "Program Files", EARLIER, EARLIER, None),
            ("only the copy", "Program Files", None, LATER, None),
            ("INSTALLDIR in other case", "Program Files", EARLIER, LATER,
             "c:\\PROGRAM FILES\\fernholt %s\\"),
            ("under ProgramData", "ProgramData", EARLIER, LATER, None),
            ("under the Windows folder", "windows", EARLIER, LATER, None),
        ]
        for label, folder, original_time, copy_time, spelling in cases:
            with self.subTest(label):
                name = "%s %s" % (self.case.name, label)
                self.install_at(drive_c / folder / ("Fernholt " + name),
                                spelling and spelling % name)
                if original_time is not None:
                    self.plant(self.save_path, ORIGINAL, original_time)
                self.plant(self.copy_path, COPY, copy_time)
                self.assertCopyUpdatedAndUndone()

    def test_the_copy_is_found_however_install_dir_spells_program_files(self):
        # Windows keeps the copy under the long spelling, whatever the game
        # was started by; Wine's 8.3 names are hashes (C:\PROG~FBU).
        program_files = self.prefix.drive_c / "Program Files"
        cases = [  # label, INSTALLDIR from the install folder, the save folder only in the copy
            ("8.3 names", lambda install: self.short_path(install) + "\\", False),
            ("8.3 names, save folder only in the copy",
             lambda install: self.short_path(install) + "\\", True),
            ("8.3 Program Files, lower case",
             lambda install: (self.short_path(program_files) + "\\%s\\" % install.name).lower(),
             False),
            ("through ..", lambda install: "C:\\Games\\..\\Program Files\\%s\\" % install.name,
             False),
            ("through .. and forward slashes",
             lambda install: "C:/Games/../Program Files/%s/" % install.name, False),
        ]
        for number, (label, spelling, copy_only) in enumerate(cases):
            with self.subTest(label):
                install = program_files / ("Fernholt %s %d" % (self.case.name, number))
                (install / "save").mkdir(parents=True)
                self.install_at(install, spelling(install))
                if copy_only:
                    self.save_path.parent.rmdir()
                else:
                    self.plant(self.save_path, ORIGINAL, EARLIER)
                self.plant(self.copy_path, COPY, LATER)
                self.assertCopyUpdatedAndUndone()

    def test_the_copy_is_found_in_any_users_profile(self):
        # A profile folder the ANSI code page cannot spell: Japanese on a
        # Western Windows, a character outside Shift-JIS on a Japanese one.
        cases = [("\u7530\u4e2d", LOCALE_1252), ("\U00020bb7\u7530", LOCALE_932),
                 ("\u9234\u6728", LOCALE_932)]
        for user, locale in cases:
            with self.subTest(user=user, locale=locale):
                self.install_at(self.install.with_name("Fernholt %s %s" % (self.case.name, locale)),
                                user=user)
                self.plant(self.save_path, ORIGINAL, EARLIER)
                self.plant(self.copy_path, COPY, LATER)
                self.assertCopyUpdatedAndUndone(locale, user)

    def test_a_copy_the_programs_cannot_open_stops_both_and_changes_nothing(self):
        # Past MAX_PATH the file calls fail on Windows, while the installation's
        # path still fits. Wine opens longer paths, but the programs refuse
        # as they must on Windows: the other file is not the one the game reads.
        name = "Fernholt " + self.case.name + " " + "x" * 200
        self.install_at(self.install.with_name(name[:200]))
        self.assertLess(len(self.win(self.save_path)), 260)
        self.assertGreaterEqual(len(self.win(self.copy_path)), 260)
        self.plant(self.save_path, ORIGINAL, EARLIER)
        self.plant(self.copy_path, COPY, LATER)
        original_folder = self.folder_snapshot(self.save_path.parent)
        copy_folder = self.folder_snapshot(self.copy_folder)
        for program in (self.exe, self.undo_exe):
            with self.subTest(program.name):
                self.assertShowedOnly(self.run_updater(exe=program), SAVE_NOT_STORED)
                self.assertEqual(self.folder_snapshot(self.save_path.parent), original_folder)
                self.assertEqual(self.folder_snapshot(self.copy_folder), copy_folder)

    def test_an_older_copy_or_one_outside_the_virtualised_folders_is_left_alone(self):
        cases = [  # label, install folder
            ("older copy", None),
            ("not virtualised", self.case / "inst"),
        ]
        for label, install in cases:
            with self.subTest(label):
                self.install_at(install or self.install.with_name("Fernholt old " +
                                                                  self.case.name))
                self.plant(self.save_path, ORIGINAL, LATER)
                self.plant(self.copy_path, COPY, EARLIER if install is None else LATER + 60)
                copy_folder = self.folder_snapshot(self.copy_folder)

                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertEqual(self.folder_files(self.save_path.parent),
                                 {"GlobalData.sav": ORIGINAL_AFTER, SAVE_BAK: ORIGINAL})
                self.assertEqual(self.folder_snapshot(self.copy_folder), copy_folder)

    def test_a_copy_with_only_its_backup_is_a_missing_save(self):
        # A botched undo in the copy's folder: the updater refuses it as it
        # would the original, and the undo puts the copy's backup back there.
        self.plant(self.save_path, ORIGINAL, EARLIER)
        self.plant(self.copy_folder / SAVE_BAK, COPY, LATER)
        original_folder = self.folder_snapshot(self.save_path.parent)

        self.assertShowedOnly(self.run_updater(), SAVE_MISSING)
        self.assertEqual(self.folder_files(self.copy_folder), {SAVE_BAK: COPY})
        self.assertShowedOnly(self.run_updater(exe=self.undo_exe), UNDONE)
        self.assertEqual(self.folder_files(self.copy_folder),
                         {"GlobalData.sav": COPY, SAVE_BAK: COPY})
        self.assertEqual(self.folder_snapshot(self.save_path.parent), original_folder)

    def test_a_copy_with_only_a_damaged_backup_stands_for_nothing(self):
        # The updater would start a new save beside it, and the game would
        # read that one: the original is the save.
        self.plant(self.save_path, ORIGINAL, EARLIER)
        self.plant(self.copy_folder / SAVE_BAK, COPY[:9], LATER)

        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.folder_files(self.save_path.parent),
                         {"GlobalData.sav": ORIGINAL_AFTER, SAVE_BAK: ORIGINAL})
        self.assertEqual(self.folder_files(self.copy_folder), {SAVE_BAK: COPY[:9]})


if __name__ == "__main__":
    unittest.main()
