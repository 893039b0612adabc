"""The install folder from HKCU\\Software\\VORLANE\\Fernholt, value INSTALLDIR."""
import unittest

from harness import (COMPLETED, NOT_INSTALLED, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501, 502], [7])


def value_command(data, kind="sz"):
    return ["reg-set-hex", kind, data.hex()]


class NotInstalledTest(UpdaterTestCase):
    def test_missing_or_unusable_value_means_not_installed(self):
        self.write_save(BEFORE)
        self.write_add(add_txt([501, 502]))
        real = (self.win(self.install) + "\\").encode("cp932")
        cases = [
            ("no key", [["reg-clear"]]),
            ("key without INSTALLDIR", [["reg-key-only"]]),
            ("300 bytes", [value_command(real.ljust(300, b"a"))]),
            # These two fill the updater's buffer exactly, so its own
            # terminator check is what must refuse them.
            ("260 bytes, no NUL", [value_command(real.ljust(260, b"a"))]),
            ("260 bytes, no NUL, binary", [value_command(real.ljust(260, b"a"), "binary")]),
            # Names the real install folder, but does not fit the buffer.
            ("261 bytes with a NUL", [value_command((real + b"\0").ljust(261, b"a"))]),
            ("261 bytes with a NUL, binary",
             [value_command((real + b"\0").ljust(261, b"a"), "binary")]),
        ]
        # (type, bytes) that the query must give, checked before the run.
        stored = {"260 bytes, no NUL": (1, real.ljust(260, b"a")),
                  "260 bytes, no NUL, binary": (3, real.ljust(260, b"a"))}
        for name, registry in cases:
            with self.subTest(name):
                if name in stored:
                    value = self.prefix.driver(["reg-clear"], *registry, ["reg-get"])[-1]
                    self.assertEqual((value.get("type"), bytes.fromhex(value.get("hex", ""))),
                                     stored[name], value)
                run = self.run_updater(registry=[["reg-clear"]] + registry)
                self.assertShowedOnly(run, NOT_INSTALLED)
                self.assertUntouched(BEFORE)

    def test_not_installed_is_told_before_a_missing_add_txt(self):
        self.write_save(BEFORE)
        self.assertShowedOnly(self.run_updater(registry=[["reg-clear"]]), NOT_INSTALLED)
        self.assertUntouched(BEFORE)


class InstallDirTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_add(add_txt([501, 502]))

    def test_usable_values(self):
        real = (self.win(self.install) + "\\").encode("cp932")
        cases = [
            ("REG_SZ", [["reg-set-sz", real.hex()]]),
            # The type is not looked at: the bytes are used as they stand.
            ("binary with a NUL", [value_command(real + b"\0", "binary")]),
            ("260 bytes, ending in a NUL",
             [value_command((real + b"\0").ljust(259, b"a") + b"\0")]),
            ("260 bytes binary, NUL inside", [value_command((real + b"\0").ljust(260, b"a"),
                                                             "binary")]),
        ]
        for name, registry in cases:
            with self.subTest(name):
                self.write_save(BEFORE)
                run = self.run_updater(registry=[["reg-clear"]] + registry)
                self.assertShowedOnly(run, COMPLETED)
                self.assertEqual(self.save_path.read_bytes(), AFTER)

    def test_japanese_install_folder(self):
        install = self.case / "ゲーム" / "ソフト表"
        (install / "save").mkdir(parents=True)
        save = install / "save" / "GlobalData.sav"
        save.write_bytes(BEFORE)
        self.registry = [self.install_dir_command(self.win(install) + "\\")]
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(save.read_bytes(), AFTER)

    def test_expand_sz_is_not_expanded(self):
        literal = self.case / "%FERNHOLT_E2E_DIR%"
        expanded = self.case / "expanded"
        for folder in (literal, expanded):
            (folder / "save").mkdir(parents=True)
            (folder / "save" / "GlobalData.sav").write_bytes(BEFORE)
        self.prefix.env["FERNHOLT_E2E_DIR"] = "expanded"
        self.addCleanup(self.prefix.env.pop, "FERNHOLT_E2E_DIR")
        self.registry = [self.install_dir_command(
            self.win(self.case) + "\\%FERNHOLT_E2E_DIR%\\", "reg-set-expand")]
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual((literal / "save" / "GlobalData.sav").read_bytes(), AFTER)
        self.assertEqual((expanded / "save" / "GlobalData.sav").read_bytes(), BEFORE)

    def test_no_separator_is_added_after_the_value(self):
        # C:\...\X names the file C:\...\Xsave\GlobalData.sav.
        joined = self.case / "Xsave" / "GlobalData.sav"
        separate = self.case / "X" / "save" / "GlobalData.sav"
        for save in (joined, separate):
            save.parent.mkdir(parents=True)
            save.write_bytes(BEFORE)
        self.registry = [self.install_dir_command(self.win(self.case / "X"))]
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(joined.read_bytes(), AFTER)
        self.assertEqual(separate.read_bytes(), BEFORE)


if __name__ == "__main__":
    unittest.main()
