"""Which Add.txt a run reads: the one in the updater's own folder, wherever it
was started from."""
import unittest

from harness import (ADD_TXT_MISSING, COMPLETED, SAVE_TMP, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501, 502], [7])
DECOY = add_txt([999])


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
