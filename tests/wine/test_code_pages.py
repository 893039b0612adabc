"""The updater under each ANSI code page Windows gives it: 932 (Japanese
Windows), 1252 (Western Windows), 936 (Chinese Windows) and 65001 (UTF-8:
Windows 10 1903 and later give it to a program whose manifest asks, as Wine 8
does; the shipped exe asks for none, so a test-only copy does). The boxes are
readable in all of them, in Japanese where the user's interface language is
Japanese and with English under it where not; and the program enters its own
folder whatever its name."""
import json
import os
import shutil
import unittest

from harness import (LOCALE_932, LOCALE_936, LOCALE_1252, SAVE_BAK, UpdaterTestCase, add_txt,
                     expected_box, run_quietly, save_bytes, setUpModule, tearDownModule,
                     ui_is_japanese)

BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501, 502], [7])
DECOY = add_txt([999])

# (what Windows runs the program in, the exe to run: plain or the UTF-8
# manifest's copy, the locale to start it in)
SETTINGS = [
    ("Japanese", "plain", LOCALE_932),
    ("Western", "plain", LOCALE_1252),
    ("Chinese", "plain", LOCALE_936),
    ("Japanese, UTF-8 option", "utf8", LOCALE_932),
    # A Western Windows that runs non-Unicode programs in code page 932, and
    # a Japanese one in 1252: the interface language decides, not the code
    # page.
    ("English menus, code page 932", "plain", (LOCALE_932, LOCALE_1252)),
    ("Japanese menus, code page 1252", "plain", (LOCALE_1252, LOCALE_932)),
]


class CodePageTestCase(UpdaterTestCase):
    def updater_in(self, code_page, folder):
        """A copy of the updater in folder that runs in code_page, with the
        locale to start it in."""
        if code_page == 65001:
            exe = self.place_exe(folder, source=os.environ["FERNHOLT_UPDATE_UTF8_EXE"])
            return exe, LOCALE_932
        return self.place_exe(folder), LOCALE_1252 if code_page == 1252 else LOCALE_932


class BoxesTest(UpdaterTestCase):
    def test_updater_boxes_in_every_setting(self):
        cases = [
            # (case, Add.txt there, registry, save before, message, save after)
            ("typical run", True, None, BEFORE, "kCompletedText", AFTER),
            ("not installed", True, [["reg-clear"]], BEFORE, "kNotInstalledText", BEFORE),
            ("Add.txt missing", False, None, BEFORE, "kAddTxtMissingText", BEFORE),
            ("save unreadable", True, None, BEFORE[:-3], "kSaveUnreadableText", BEFORE[:-3]),
        ]
        for number, (setting, exe_kind, locale) in enumerate(SETTINGS):
            for name, with_add, registry, save, message, after in cases:
                with self.subTest(name, setting=setting):
                    self.write_save(save)
                    app = self.case / ("%s-%d" % (name.replace(" ", "-"), number))
                    source = os.environ["FERNHOLT_UPDATE_UTF8_EXE"] if exe_kind == "utf8" else None
                    exe = self.place_exe(app, source=source)
                    if with_add:
                        self.write_add(add_txt([501, 502]), app)
                    run = self.run_updater(exe=exe, registry=registry, locale=locale)
                    self.assertShowedOnly(run, expected_box(message, ui_is_japanese(locale)))
                    self.assertEqual(self.save_path.read_bytes(), after)

    def test_undo_boxes_in_every_setting(self):
        cases = [
            ("undone", AFTER, BEFORE, "kUndoneText"),
            ("no backup", BEFORE, None, "kNoBackupText"),
            ("backup malformed", BEFORE, AFTER[:-3], "kBackupMalformedText"),
        ]
        undo = self.place_exe(self.app, "FernholtUndo.exe", source=os.environ["FERNHOLT_UNDO_EXE"])
        backup = self.save_path.with_name(SAVE_BAK)
        for setting, exe_kind, locale in SETTINGS:
            if exe_kind == "utf8":
                continue  # the UTF-8 copy is of the updater alone
            for name, save, backup_bytes, message in cases:
                with self.subTest(name, setting=setting):
                    self.write_save(save)
                    backup.unlink(missing_ok=True)
                    if backup_bytes is not None:
                        backup.write_bytes(backup_bytes)
                    run = self.run_updater(exe=undo, locale=locale)
                    self.assertShowedOnly(run, expected_box(message, ui_is_japanese(locale)))
                    if message == "kUndoneText":
                        self.assertEqual((self.save_path.read_bytes(), backup.read_bytes()),
                                         (BEFORE, AFTER))
                    else:
                        self.assertEqual(self.save_path.read_bytes(), save)


class ProgramFolderTest(CodePageTestCase):
    # (folder: below C:\ for a player's own, else below the case folder; the
    # code pages to run in; a look-alike of its last name)
    FOLDERS = [
        # 𠮷 has no Shift-JIS code.
        ("users\\𠮷田\\Downloads", [932, 65001], None),
        ("users\\田中\\Downloads", [1252], None),
        ("users\\김지민\\Downloads", [1252], None),
        # "ド" ends in the byte 0x89, a Shift-JIS lead byte, in UTF-8.
        ("users\\田中\\ダウンロード", [932, 65001], None),
        # Code page 932 has no "Ñ" or "ú": its narrow form of the path reads
        # "Nandu", a best-fit look-alike, on Windows as under Wine.
        ("Ñandú", [932], "Nandu"),
    ]

    def test_folder_is_entered_by_its_name_in_every_code_page(self):
        for folder, code_pages, look_alike in self.FOLDERS:
            parts = folder.split("\\")
            if parts[0] == "users":
                app = self.prefix.drive_c.joinpath(*parts)
                self.addCleanup(shutil.rmtree, self.prefix.drive_c.joinpath(*parts[:2]),
                                ignore_errors=True)
            else:
                app = self.case.joinpath(*parts)
            for code_page in code_pages:
                with self.subTest(folder=folder, code_page=code_page):
                    self.write_save(BEFORE)
                    self.save_path.with_name(SAVE_BAK).unlink(missing_ok=True)
                    exe, locale = self.updater_in(code_page, app)
                    self.write_add(add_txt([501, 502]), app)
                    # A cut one folder short would find this list, and a
                    # narrow path this one.
                    self.write_add(DECOY, app.parent)
                    if look_alike:
                        (app.parent / look_alike).mkdir(exist_ok=True)
                        self.write_add(DECOY, app.parent / look_alike)
                    run = self.run_updater(exe=exe, locale=locale)
                    self.assertShowedOnly(run, expected_box("kCompletedText", locale))
                    self.assertEqual(self.save_path.read_bytes(), AFTER)

    def test_japanese_folder_of_190_characters(self):
        # Some 360 bytes in code page 932, far past a narrow path's 260; in UTF-16
        # it is short enough for CreateProcess and SetCurrentDirectoryW.
        app = self.case
        left = 190 - len(self.win(app))
        while left > 0:
            # Each name takes a backslash too; never leave 1 over.
            part = min(40, left - 1)
            if left - (part + 1) == 1:
                part -= 1
            app = app / ("フ" * part)
            left -= part + 1
        self.assertEqual(len(self.win(app)), 190)
        self.assertGreater(len(self.win(app).encode("cp932")), 350)
        exe = self.place_exe(app)
        self.write_save(BEFORE)
        self.write_add(add_txt([501, 502]), app)
        self.write_add(DECOY, self.case)
        self.assertShowedOnly(self.run_updater(exe=exe, cwd=self.case, locale=LOCALE_932),
                              expected_box("kCompletedText"))
        self.assertEqual(self.save_path.read_bytes(), AFTER)

    def test_japanese_install_folder_under_utf8(self):
        install = self.case / "ゲーム"
        save = install / "save" / "GlobalData.sav"
        save.parent.mkdir(parents=True)
        save.write_bytes(BEFORE)
        exe, locale = self.updater_in(65001, self.case / "ダウンロード")
        self.write_add(add_txt([501, 502]), exe.parent)
        registry = [self.install_dir_command(self.win(install) + "\\")]
        self.assertShowedOnly(self.run_updater(exe=exe, registry=registry, locale=locale),
                              expected_box("kCompletedText"))
        self.assertEqual(save.read_bytes(), AFTER)


class ToolOutputTest(UpdaterTestCase):
    """fernholt-tool.exe under code page 932 prints UTF-8 only: paths, which
    Windows hands it in code page 932, as well as the save's names."""

    def tool(self, *args):
        code, out, err = run_quietly(["wine", os.environ["FERNHOLT_TOOL_EXE"]] + list(args),
                                     self.prefix.env, timeout=60)
        return code, out.decode("utf-8"), err.decode("utf-8")

    def test_paths_and_names_come_out_as_utf8(self):
        folder = self.case / "セーブ"
        folder.mkdir()
        save = folder / "GlobalData.sav"
        save.write_bytes(save_bytes(["勇者".encode("cp932"), b"Alder"], [5], []))
        path = self.win(save)

        code, out, err = self.tool("save", "show", path)
        self.assertEqual((code, err), (0, ""))
        self.assertTrue(out.startswith(path + ": "), out)
        self.assertIn('"勇者"', out)

        code, out, err = self.tool("save", "show", path, "--json")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(json.loads(out)["sections"][0]["entries"][0]["text"], "勇者")

        code, out, err = self.tool("save", "check", path)
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith(path + ": "), out)

        missing = self.win(folder / "無い.sav")
        code, out, err = self.tool("save", "check", missing)
        self.assertEqual((code, err), (1, "fernholt-tool: %s: no such file\n" % missing))

    def test_add_lists_as_windows_editors_save_them(self):
        bom = self.case / "bom.txt"
        bom.write_bytes(b"\xef\xbb\xbf" + add_txt([501, 502], eol=b"\r\n"))
        code, out, err = self.tool("list", self.win(bom))
        self.assertEqual((code, out, err), (0, "501\n502\n", ""))
        scrambled = add_txt([501], first=b"FernholtAdd scrambled", eol=b"\r\n", scrambled=True)
        for name, text in (("le", "[Add]\r\n501\r\n".encode("utf-16")),
                           ("be", b"\xfe\xff" + "[Add]\r\n501\r\n".encode("utf-16-be")),
                           ("le-unmarked", scrambled.decode("ascii").encode("utf-16-le"))):
            with self.subTest(name):
                utf16 = self.case / ("ユニコード-%s.txt" % name)
                utf16.write_bytes(text)
                before = self.write_save(BEFORE)
                for command in (["list"], ["list", "--explain"], ["scramble"],
                                ["apply", "--save", self.win(self.save_path), "--add"]):
                    code, out, err = self.tool(*command, self.win(utf16))
                    self.assertEqual((code, out), (1, ""), command)
                    self.assertEqual(err, "fernholt-tool: %s: its encoding is not supported: it "
                                     "is UTF-16 text; save it again as Shift-JIS or UTF-8 and "
                                     "run again; nothing was changed\n" % self.win(utf16))
                self.assertUntouched(before)


if __name__ == "__main__":
    unittest.main()
