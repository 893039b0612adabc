"""Lists scrambled by fernholt-tool.exe give the updater the same identifiers
as their plain form: the tool and the updater agree on the key, the pieces
and the line ends."""
import os
import shutil
import unittest

from harness import (COMPLETED, LOCALE_932, LOCALE_1252, UpdaterTestCase, add_txt, run_quietly,
                     save_bytes, setUpModule, tearDownModule)

IDS = [101, 102]


def wrapped(number):
    """A decimal number as the updater converts it: modulo 2^32, as int32."""
    value = number % 2**32
    return value - 2**32 if value >= 2**31 else value


# (name, plain Add.txt, the identifiers it adds)
LISTS = [
    ("LF", add_txt([501, -2, 2147483648]), [501, -2, -2147483648]),
    ("CR LF, blank and text lines", add_txt([7, b"", b"abc", b"  -8x"], eol=b"\r\n"), [7, -8]),
    # 300 digits: the updater reads pieces of 255 and 45 bytes, each a value.
    ("line longer than a piece", add_txt([b"1" * 300, 9]),
     [wrapped(int("1" * 255)), wrapped(int("1" * 45)), 9]),
    ("Shift-JIS text line", add_txt(["追加".encode("cp932") + b" 3", 4]), [4]),
    ("no final line end", add_txt([5, 6])[:-1], [5, 6]),
    # Lines the tool warns about: the scrambled form still reads as the plain one.
    ("lines the tool warns about",
     add_txt([b"0x10", b"1,000", b"503 504", "\uff15\uff10\uff11".encode("cp932"), b"99999999999",
              b"# 600"], eol=b"\r\n"),
     [0, 1, 503, wrapped(99999999999)]),
]


class ToolScrambledListTest(UpdaterTestCase):
    def scramble_with_tool(self, plain):
        source = self.case / "plain.txt"
        source.write_bytes(plain)
        target = self.app / "Add.txt"
        code, out, err = run_quietly(
            ["wine", self.win(self.case / "fernholt-tool.exe"), "scramble", self.win(source),
             "-o", self.win(target)], self.prefix.env, timeout=60)
        self.assertEqual(code, 0, (out, err))
        return target.read_bytes()

    def updater_adds(self, add):
        self.write_save(save_bytes([b"Alder"], IDS, [7]))
        self.write_add(add)
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        return self.save_path.read_bytes()

    def test_scrambled_by_the_tool_adds_what_the_plain_list_adds(self):
        shutil.copyfile(os.environ["FERNHOLT_TOOL_EXE"], self.case / "fernholt-tool.exe")
        for name, plain, expected in LISTS:
            with self.subTest(name):
                scrambled = self.scramble_with_tool(plain)
                self.assertFalse(scrambled.startswith(b"[Add]"))
                self.assertNotEqual(scrambled.split(b"\n", 1)[1:], plain.split(b"\n", 1)[1:])
                self.assertEqual(self.updater_adds(plain),
                                 save_bytes([b"Alder"], IDS + expected, [7]))
                self.assertEqual(self.updater_adds(scrambled),
                                 save_bytes([b"Alder"], IDS + expected, [7]))


class ToolFileNamesTest(UpdaterTestCase):
    """fernholt-tool.exe takes its command line as UTF-16 and opens files by
    those names: a name the ANSI code page cannot spell opens all the same,
    and is printed as UTF-8."""

    def tool(self, locale, *args):
        code, out, err = run_quietly(["wine", self.win(self.case / "fernholt-tool.exe"), *args],
                                     self.prefix.env_in(locale), timeout=60)
        return code, out.decode("utf-8"), err.decode("utf-8")

    def test_a_japanese_folder_under_code_page_1252(self):
        shutil.copyfile(os.environ["FERNHOLT_TOOL_EXE"], self.case / "fernholt-tool.exe")
        folder = self.case / "セーブ"
        folder.mkdir()
        (folder / "plain.txt").write_bytes(add_txt([501, 502], eol=b"\r\n"))
        save = save_bytes([b"Alder"], IDS, [7])
        (folder / "GlobalData.sav").write_bytes(save)
        plain, scrambled, sav = (self.win(folder / name)
                                 for name in ("plain.txt", "Add.txt", "GlobalData.sav"))
        self.assertEqual(self.tool(LOCALE_1252, "list", plain, "--strict"), (0, "501\n502\n", ""))
        self.assertEqual(self.tool(LOCALE_1252, "scramble", plain, "-o", scrambled),
                         (0, "%s: the scrambled form of %s\n" % (scrambled, plain), ""))
        code, out, err = self.tool(LOCALE_1252, "apply", "--save", sav, "--add", scrambled)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("save: %s\n" % sav, out)
        self.assertEqual((folder / "GlobalData.sav").read_bytes(),
                         save_bytes([b"Alder"], IDS + [501, 502], [7]))
        self.assertEqual((folder / "GlobalData.bak").read_bytes(), save)
        self.assertEqual(self.tool(LOCALE_1252, "save", "ids", sav), (0, "101\n102\n501\n502\n", ""))

    def test_a_name_with_e_diaeresis_under_code_page_932(self):
        # Code page 932 has no "ë"; its best fit is "e", which names another file.
        shutil.copyfile(os.environ["FERNHOLT_TOOL_EXE"], self.case / "fernholt-tool.exe")
        (self.case / "Zoë.txt").write_bytes(add_txt([7]))
        (self.case / "Zoe.txt").write_bytes(add_txt([8]))
        self.assertEqual(self.tool(LOCALE_932, "list", self.win(self.case / "Zoë.txt")),
                         (0, "7\n", ""))
        missing = self.win(self.case / "Chloë.txt")
        self.assertEqual(self.tool(LOCALE_932, "list", missing),
                         (1, "", "fernholt-tool: %s: no such file\n" % missing))


if __name__ == "__main__":
    unittest.main()
