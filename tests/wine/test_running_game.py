"""The game left running from its installation, holding no file: both
programs refuse with the in-use message before they touch anything, and go
through once it has ended. Only a process whose image lies inside the
installation counts, whatever the spelling of either; the program itself
does not, nor does an installation that every process would lie inside."""
import os
import unittest

from harness import (COMPLETED, LOCALE_1252, SAVE_BAK, SAVE_IN_USE, UpdaterTestCase, add_txt,
                     expected_box, save_bytes, setUpModule, tearDownModule)

UNDONE = expected_box("kUndoneText")

BEFORE = save_bytes([b"Alder"], [1, 2], [7])
AFTER = save_bytes([b"Alder"], [1, 2, 501], [7])


class RunningGameTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.undo_exe = self.place_exe(self.app, "FernholtUndo.exe",
                                       source=os.environ["FERNHOLT_UNDO_EXE"])
        self.write_add(add_txt([501]))

    def install_at(self, install, install_dir=None):
        """INSTALLDIR at install (install_dir: its spelling in the registry),
        with a save in it."""
        self.install = install
        self.save_path = install / "save" / "GlobalData.sav"
        self.save_path.parent.mkdir(parents=True, exist_ok=True)
        self.registry = [self.install_dir_command(install_dir or self.win(install) + "\\")]
        self.write_save(BEFORE)

    def short_path(self, path):
        """path's 8.3 spelling, as Wine makes it (a hash of the long name)."""
        (event,) = self.prefix.driver(["short-path", self.win(path)])
        self.assertNotEqual(event["path"].lower(), self.win(path).lower())
        return event["path"]

    def files(self):
        folder = self.save_path.parent
        return {p.name: p.read_bytes() for p in folder.iterdir()}

    def test_both_programs_refuse_while_it_runs_and_go_through_once_it_ended(self):
        self.install_at(self.install)
        with self.game_running():
            self.assertShowedOnly(self.run_updater(), SAVE_IN_USE)
            self.assertEqual(self.files(), {"GlobalData.sav": BEFORE})
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.files(), {"GlobalData.sav": AFTER, SAVE_BAK: BEFORE})
        with self.game_running():
            self.assertShowedOnly(self.run_updater(exe=self.undo_exe), SAVE_IN_USE)
            self.assertEqual(self.files(), {"GlobalData.sav": AFTER, SAVE_BAK: BEFORE})
        self.assertShowedOnly(self.run_updater(exe=self.undo_exe), UNDONE)
        self.assertEqual(self.files(), {"GlobalData.sav": BEFORE, SAVE_BAK: AFTER})

    def test_an_english_windows_gets_the_english_line_too(self):
        self.install_at(self.install)
        with self.game_running():
            for exe in (self.exe, self.undo_exe):
                self.assertShowedOnly(self.run_updater(exe=exe, locale=LOCALE_1252),
                                      expected_box("kSaveInUseText", LOCALE_1252))
        self.assertEqual(self.files(), {"GlobalData.sav": BEFORE})

    def test_the_game_is_seen_however_either_folder_is_spelt(self):
        game = "Fernholt Game"  # not an 8.3 name: Windows makes it one
        cases = [  # label, install folder, INSTALLDIR (None: as it is), game's folder, started as
            ("as it is", game, None, None, None),
            ("in another case", game, lambda w: w.upper() + "\\", None, None),
            ("through ..", game, lambda w: w + "\\..\\" + game + "\\", None, None),
            ("with forward slashes", game, lambda w: w.replace("\\", "/") + "/", None, None),
            ("by its 8.3 name", game, "short", None, None),
            ("the game started by its 8.3 name", game, None, None, "short"),
            ("in Japanese", "フェルンホルト", None, None, None),
            ("from a subfolder", game, None, "bin", None),
        ]
        for number, (label, name, spelling, subfolder, started_as) in enumerate(cases):
            with self.subTest(label):
                install = self.case / str(number) / name
                install.mkdir(parents=True)
                if spelling == "short":
                    self.install_at(install, self.short_path(install) + "\\")
                else:
                    self.install_at(install, spelling and spelling(self.win(install)))
                folder = install / subfolder if subfolder else install
                folder.mkdir(exist_ok=True)
                start = self.short_path(folder) + "\\Fernholt.exe" if started_as else None
                with self.game_running(folder, started_as=start):
                    self.assertShowedOnly(self.run_updater(), SAVE_IN_USE)
                    self.assertShowedOnly(self.run_updater(exe=self.undo_exe), SAVE_IN_USE)
                self.assertEqual(self.files(), {"GlobalData.sav": BEFORE})

    def test_a_game_outside_the_installation_is_not_the_game(self):
        # A folder that only begins like the installation's.
        self.install_at(self.case / "Fernholt")
        with self.game_running(self.case / "Fernholt Demo"):
            self.assertShowedOnly(self.run_updater(), COMPLETED)
            self.assertShowedOnly(self.run_updater(exe=self.undo_exe), UNDONE)
        self.assertEqual(self.files(), {"GlobalData.sav": BEFORE, SAVE_BAK: AFTER})

    def test_the_program_in_the_games_folder_is_not_the_game(self):
        self.install_at(self.install)
        updater = self.place_exe(self.install, "FernholtUpdate.exe")
        undo = self.place_exe(self.install, "FernholtUndo.exe", source=self.undo_exe)
        self.write_add(add_txt([501]), folder=self.install)
        self.assertShowedOnly(self.run_updater(exe=updater), COMPLETED)
        self.assertEqual(self.files(), {"GlobalData.sav": AFTER, SAVE_BAK: BEFORE})
        self.assertShowedOnly(self.run_updater(exe=undo), UNDONE)
        self.assertEqual(self.files(), {"GlobalData.sav": BEFORE, SAVE_BAK: AFTER})

    def test_a_drives_root_is_not_looked_in(self):
        # Every process on that drive would lie inside it; the game's stand-in
        # shows that the folder is not looked in at all.
        root = self.case / "drive"
        root.mkdir()
        self.prefix.map_drive("g", root)
        try:
            self.install_at(root, "G:\\")
            with self.game_running(root) as started_as:
                self.assertEqual(started_as, "G:\\Fernholt.exe")
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertShowedOnly(self.run_updater(exe=self.undo_exe), UNDONE)
        finally:
            (self.prefix.path / "dosdevices" / "g:").unlink()
            del self.prefix.drives["g"]
        self.assertEqual(self.files(), {"GlobalData.sav": BEFORE, SAVE_BAK: AFTER})

    def test_the_windows_folder_is_not_looked_in(self):
        # Wine's own services run from it, as Windows' do.
        windows = self.prefix.drive_c / "windows"
        self.install_at(windows, "C:\\windows\\")
        try:
            events = self.prefix.driver(["images"])
            images = [e["path"].lower() for e in events if e["event"] == "image"]
            self.assertTrue([i for i in images if i.startswith("c:\\windows\\")], images)
            self.assertShowedOnly(self.run_updater(), COMPLETED)
            self.assertShowedOnly(self.run_updater(exe=self.undo_exe), UNDONE)
            self.assertEqual(self.files(), {"GlobalData.sav": BEFORE, SAVE_BAK: AFTER})
        finally:
            for path in self.save_path.parent.iterdir():
                path.unlink()
            self.save_path.parent.rmdir()


if __name__ == "__main__":
    unittest.main()
