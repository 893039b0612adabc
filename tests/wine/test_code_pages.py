"""The updater under each ANSI code page Windows gives it: 932 (Japanese
Windows), 1252 (Western Windows), 936 (Chinese Windows) and 65001 (UTF-8:
Windows 10 1903 and later give it to a program whose manifest asks, as Wine 8
does; the shipped exe asks for none, so a test-only copy does). The boxes are
readable in all of them, in Japanese where the user's interface language is
Japanese and with English under it where not; and the program finds its own
folder or says it cannot use it."""
import json
import os
import unittest

from harness import (LOCALE_932, LOCALE_936, LOCALE_1252, SAVE_BAK, UpdaterTestCase, add_txt,
                     expected_box, run_quietly, save_bytes, setUpModule, tearDownModule,
                     ui_is_japanese)

BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501, 502], [7])
DECOY = add_txt([999])

CODE_PAGES = [932, 1252, 65001]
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
    # (folder below the case folder, the code pages that can spell it)
    FOLDERS = [
        # "ド" ends in the byte 0x89, a Shift-JIS lead byte in UTF-8.
        ("Users\\田中\\ダウンロード", {932, 65001}),
        ("Ñandú", {1252, 65001}),
        ("한글", {65001}),
    ]

    def test_folder_is_entered_where_the_code_page_spells_it(self):
        for folder, spelled in self.FOLDERS:
            for code_page in CODE_PAGES:
                with self.subTest(folder=folder, code_page=code_page):
                    self.write_save(BEFORE)
                    self.save_path.with_name(SAVE_BAK).unlink(missing_ok=True)
                    app = self.case / str(code_page)
                    for part in folder.split("\\"):
                        app = app / part
                    exe, locale = self.updater_in(code_page, app)
                    self.write_add(add_txt([501, 502]), app)
                    # A cut one folder short would find this list.
                    self.write_add(DECOY, app.parent)
                    run = self.run_updater(exe=exe, locale=locale)
                    if code_page in spelled:
                        self.assertShowedOnly(run, expected_box("kCompletedText",
                                                                ui_is_japanese(locale)))
                        self.assertEqual(self.save_path.read_bytes(), AFTER)
                    else:
                        self.assertShowedOnly(run, expected_box("kFolderUnusableText",
                                                                ui_is_japanese(locale)))
                        self.assertUntouched(BEFORE)

    def test_a_look_alike_folder_is_never_entered(self):
        # Code page 932 has no "Ñ" or "ú": the narrow path of the exe reads
        # "Nandu" instead, a best-fit look-alike, on Windows as under Wine.
        app = self.case / "Ñandú"
        exe = self.place_exe(app)
        self.write_save(BEFORE)
        self.write_add(add_txt([501, 502]), app)
        (self.case / "Nandu").mkdir()
        self.write_add(DECOY, self.case / "Nandu")
        self.assertShowedOnly(self.run_updater(exe=exe), expected_box("kFolderUnusableText"))
        self.assertUntouched(BEFORE)

    def japanese_folder(self, cp932_bytes):
        """A folder below the case folder whose Windows path takes exactly
        this many bytes in code page 932, in names of kana (2 bytes each)."""
        folder = self.case
        left = cp932_bytes - len(self.win(folder).encode("cp932"))
        while left > 0:
            kana = min((left - 1) // 2, 60)  # a backslash, then the name
            name = "フ" * kana + ("a" if left - 1 - 2 * kana == 1 else "")
            folder = folder / name
            left -= 1 + len(name.encode("cp932"))
        return folder

    def test_exe_path_longer_than_its_buffer_in_shift_jis(self):
        # A folder of some 135 characters, 247 bytes in code page 932: Windows
        # takes it, but the exe's path does not fit 260 bytes. In UTF-16 it is
        # short enough for CreateProcess.
        app = self.japanese_folder(247)
        self.assertEqual(len(self.win(app).encode("cp932")), 247)
        self.assertLess(len(self.win(app)), 140)
        exe = self.place_exe(app)
        self.write_save(BEFORE)
        self.write_add(add_txt([501, 502]), app)
        self.write_add(DECOY, self.case)
        self.assertShowedOnly(self.run_updater(exe=exe, cwd=self.case),
                              expected_box("kFolderUnusableText"))
        self.assertUntouched(BEFORE)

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


class LeadBytesTest(UpdaterTestCase):
    def test_the_cut_takes_the_lead_bytes_windows_gives(self):
        code, out, err = run_quietly(["wine", os.environ["FERNHOLT_WINE_LEAD_BYTES_CHECK"]],
                                     self.prefix.env, timeout=60)
        self.assertEqual(code, 0, out.decode(errors="replace"))
        # 932: 0x81-0x9F and 0xE0-0xFC; 936, 949 and 950: 0x81-0xFE.
        self.assertIn(b"0 differences, 438 lead bytes", out)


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
        for name, encoding in (("le", "utf-16"), ("be", "utf-16-be")):
            with self.subTest(name):
                utf16 = self.case / ("ユニコード-%s.txt" % name)
                text = "[Add]\r\n501\r\n".encode(encoding)
                utf16.write_bytes(text if encoding == "utf-16" else b"\xfe\xff" + text)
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
