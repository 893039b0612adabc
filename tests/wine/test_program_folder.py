"""Which Add.txt a run reads: the one in the updater's own folder, wherever it
was started from."""
import unittest

from harness import (ADD_TXT_MISSING, COMPLETED, LOCALE_1252, SAVE_TMP, UpdaterTestCase, add_txt,
                     expected_box, run_quietly, save_bytes, setUpModule, tearDownModule)

BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501, 502], [7])
DECOY = add_txt([999])
IN_ZIP = expected_box("kAddTxtMissingInZipText")


class AddTxtTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_save(BEFORE)
        self.elsewhere = self.case / "elsewhere"
        self.elsewhere.mkdir()
        self.write_add(DECOY, self.elsewhere)

    def test_missing_add_txt(self):
        # Not even the current directory's Add.txt stands in for it.
        for cwd in (self.case, self.elsewhere):
            with self.subTest(cwd=cwd.name):
                self.assertShowedOnly(self.run_updater(cwd=cwd), ADD_TXT_MISSING)
                self.assertUntouched(BEFORE)

    def test_add_txt_beside_the_exe_wins_over_the_current_directory(self):
        self.write_add(add_txt([501, 502]))
        self.assertShowedOnly(self.run_updater(cwd=self.elsewhere), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)

    def test_shift_jis_names_are_cut_at_the_real_backslash(self):
        # ソ and 表 end in the byte 0x5C; a cut there names no folder at all.
        # A name that ends in such a byte after the real backslash would be
        # cut to a folder of its own first characters.
        cases = [("ソフト", "FernholtUpdate.exe"), ("ソ", "更新ソフト.exe"), ("能力表", "能力表.exe")]
        for folder, name in cases:
            with self.subTest(folder=folder, exe=name):
                self.write_save(BEFORE)
                exe = self.place_exe(self.case / folder, name)
                self.write_add(add_txt([501, 502]), exe.parent)
                self.assertShowedOnly(self.run_updater(exe=exe, cwd=self.elsewhere), COMPLETED)
                self.assertEqual(self.save_path.read_bytes(), AFTER)


class OpenedInsideAZipTest(UpdaterTestCase):
    """Explorer runs an exe double-clicked inside a zip from a copy of it
    alone, in a folder of the user's temporary folder; so do 7-Zip and other
    archivers, under other names."""

    def setUp(self):
        super().setUp()
        self.write_save(BEFORE)
        temp = self.prefix.driver(["temp-path"])[-1]["path"]
        self.assertTrue(temp.upper().startswith("C:\\"), temp)
        self.temp = self.prefix.drive_c.joinpath(*temp[3:].rstrip("\\").split("\\"))
        self.assertTrue(self.temp.is_dir(), temp)

    def test_a_missing_add_txt_says_to_extract_the_zip_first(self):
        explorer = self.temp / ("Temp1_FernholtUpdate-1.4.0 %s.zip" % self.case.name)
        cases = [  # label, the exe's folder, locale
            ("Explorer", explorer, None),
            ("Explorer, the zip's own folder", explorer / "FernholtUpdate-1.4.0", None),
            ("7-Zip", self.temp / ("7zO%s1A2B" % self.case.name), None),
            ("the temporary folder itself", self.temp, None),
            ("Explorer, English Windows", explorer, LOCALE_1252),
        ]
        for label, folder, locale in cases:
            with self.subTest(label):
                exe = self.place_exe(folder)
                self.addCleanup(exe.unlink, missing_ok=True)
                self.assertShowedOnly(self.run_updater(exe=exe, locale=locale),
                                      expected_box("kAddTxtMissingInZipText", locale))
                self.assertUntouched(BEFORE)

    def set_user_tmp(self, value):
        """HKCU\\Environment's TMP, which GetTempPathW reads first."""
        code, _, err = run_quietly(["wine", "reg", "add", r"HKCU\Environment", "/v", "TMP", "/d",
                                    value, "/f"], self.prefix.env, timeout=120)
        self.assertEqual(code, 0, err)

    def test_the_folder_is_compared_as_windows_spells_it(self):
        # Windows often gives %TEMP% in 8.3 form (a long user name); the
        # exe's folder is inside it all the same. A folder that only begins
        # like it is not.
        temp = self.temp.with_name("Temporary Files " + self.case.name)
        temp.mkdir()
        short = self.prefix.driver(["short-path", self.win(temp)])[-1]["path"]
        self.assertNotIn(" ", short)
        self.addCleanup(self.set_user_tmp, self.win(self.temp))
        self.set_user_tmp(short)
        self.assertEqual(self.prefix.driver(["temp-path"])[-1]["path"], short + "\\")
        explorer = self.place_exe(temp / "Temp1_FernholtUpdate-1.4.0.zip")
        self.assertShowedOnly(self.run_updater(exe=explorer), IN_ZIP)
        for beside in (temp.with_name(temp.name + "2"), temp.with_name(temp.name + " Games")):
            with self.subTest(beside.name):
                self.assertShowedOnly(self.run_updater(exe=self.place_exe(beside)),
                                      ADD_TXT_MISSING)
        self.assertUntouched(BEFORE)

    def test_with_its_add_txt_it_runs_as_anywhere_else(self):
        exe = self.place_exe(self.temp / ("Temp1_FernholtUpdate-1.4.0 %s.zip" % self.case.name))
        self.write_add(add_txt([501, 502]), exe.parent)
        self.assertShowedOnly(self.run_updater(exe=exe), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)


class DriveRootTest(UpdaterTestCase):
    def test_exe_in_a_drive_root(self):
        # "R:" without its backslash would mean R:'s current directory, so
        # started from R:\decoy the decoy's Add.txt would be read.
        root = self.case / "drive-r"
        self.prefix.map_drive("r", root)
        exe = self.place_exe(root)
        self.assertEqual(self.win(exe), "R:\\FernholtUpdate.exe")
        self.write_add(add_txt([501, 502]), root)
        (root / "decoy").mkdir()
        self.write_add(DECOY, root / "decoy")
        windows = self.prefix.drive_c / "windows"
        self.write_add(add_txt([998]), windows)
        self.addCleanup((windows / "Add.txt").unlink)
        for cwd in ("R:\\decoy", "C:\\windows"):
            with self.subTest(cwd=cwd):
                self.write_save(BEFORE)
                self.assertShowedOnly(self.run_updater(exe=exe, cwd=cwd), COMPLETED)
                self.assertEqual(self.save_path.read_bytes(), AFTER)


class LongPathTest(UpdaterTestCase):
    def exe_with_path_length(self, length):
        """The updater at a Windows path of exactly length characters."""
        name = "\\FernholtUpdate.exe"
        folder = self.case / ("deep%d" % length)
        left = length - len(self.win(folder)) - len(name)
        self.assertNotEqual(left, 1, "no folder name fits one byte")
        while left > 0:
            # Each folder takes its name and a backslash; never leave 1 over.
            part = min(left - 1, 200)
            if left - (part + 1) == 1:
                part -= 1
            folder = folder / ("d" * part)
            left -= part + 1
        exe = self.place_exe(folder)
        self.assertEqual(len(self.win(exe)), length)
        return exe

    def test_exe_path_past_max_path(self):
        # Wine's CreateProcess refuses such paths; its loader, started from
        # Linux, runs them. The folder is entered by its UTF-16 name, as deep
        # as SetCurrentDirectoryW takes it (Wine takes these; Windows, unless
        # long paths are enabled, would not start such an exe at all), and
        # the current directory's Add.txt never stands in for it.
        elsewhere = self.case / "elsewhere"
        elsewhere.mkdir()
        self.write_add(DECOY, elsewhere)
        for length in (259, 260, 300):
            with self.subTest(length=length):
                self.write_save(BEFORE)
                exe = self.exe_with_path_length(length)
                self.write_add(add_txt([501, 502]), exe.parent)
                run = self.run_from_linux(exe, cwd=elsewhere)
                self.assertShowedOnly(run, COMPLETED)
                self.assertEqual(run.loader_exit_code, 0)
                self.assertEqual(self.save_path.read_bytes(), AFTER)
                self.assertNotIn(SAVE_TMP, self.save_folder_files())

if __name__ == "__main__":
    unittest.main()
