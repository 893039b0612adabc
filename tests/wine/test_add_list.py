"""Add.txt as the updater reads it: plain or scrambled, LF or CR LF."""
import unittest

from harness import (ADD_TXT_ENCODING, ADD_TXT_UNREADABLE, COMPLETED, UpdaterTestCase, add_txt,
                     save_bytes, setUpModule, tearDownModule)

IDS = [101, 102]

# (name, lines after the first, the IDs they add)
LISTS = [
    ("two values", [501, 502], [501, 502]),
    ("extremes", [0, -1, 2147483647, -2147483648], [0, -1, 2147483647, -2147483648]),
    ("signs and blanks", [b" 42", b"+17", b"\t-5", b"8 9"], [42, 17, -5, 8]),
    ("lines without a number", [b"abc", b"", b"12x", b"-", b"7"], [12, 7]),
    ("lines longer than 16 bytes", [b" " * 20 + b"-123456789", b"0000000000000000042"],
     [-123456789, 42]),
    # A line is read in pieces of 255 bytes, and each piece is one value.
    ("line longer than a piece", [b" " * 253 + b"12345", 6], [12, 345, 6]),
]


class AddListTest(UpdaterTestCase):
    def check(self, add, expected):
        self.write_save(save_bytes([b"Alder"], IDS, [7]))
        self.write_add(add)
        self.assertShowedOnly(self.run_updater(), COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), save_bytes([b"Alder"], IDS + expected, [7]))

    def test_plain_and_scrambled_lists_with_either_line_end(self):
        forms = [("plain", {}), ("scrambled", {"first": b"#list", "scrambled": True})]
        for name, lines, expected in LISTS:
            for form, options in forms:
                for eol in (b"\n", b"\r\n"):
                    with self.subTest(name, form=form, eol=eol):
                        self.check(add_txt(lines, eol=eol, **options), expected)

    def test_last_line_without_a_line_end(self):
        for scrambled in (False, True):
            with self.subTest(scrambled=scrambled):
                add = add_txt([501, b" " * 30 + b"502"], first=b"#" if scrambled else b"[Add]",
                              scrambled=scrambled)
                self.check(add[:-1], [501, 502])

    def test_first_line_decides_the_form(self):
        # "[Add]" starts a plain list whatever follows it; any other first
        # line, "[add]" included, a scrambled one.
        cases = [
            ("[Add] with more after it", add_txt([501], first=b"[Add] 2024-05")),
            ("lower-case [add]", add_txt([501], first=b"[add]", scrambled=True)),
            ("empty first line", add_txt([501], first=b"", scrambled=True)),
        ]
        for name, add in cases:
            with self.subTest(name):
                self.check(add, [501])


    def test_lists_as_windows_editors_save_them(self):
        # Notepad's "UTF-8 with BOM", and the form older Notepads gave every
        # UTF-8 file: the mark is skipped before the first line is looked at.
        mark = b"\xef\xbb\xbf"
        for name, add in [
            ("plain", mark + add_txt([501, 502], eol=b"\r\n")),
            ("scrambled", mark + add_txt([501, 502], first=b"#list", eol=b"\r\n", scrambled=True)),
        ]:
            with self.subTest(name):
                self.check(add, [501, 502])

    def test_utf16_list_is_refused_and_nothing_is_written(self):
        # Notepad's "Unicode" (UTF-16 LE) and "Unicode big endian", and UTF-16
        # as other editors save it, without a mark, whatever its first line:
        # the scrambled list players are given, a blank one, "[add]".
        text = "[Add]\r\n501\r\n502\r\n"
        scrambled = add_txt([501, 502], first=b"FernholtAdd scrambled", eol=b"\r\n",
                            scrambled=True).decode("ascii")
        for name, add in [("LE", b"\xff\xfe" + text.encode("utf-16-le")),
                          ("BE", b"\xfe\xff" + text.encode("utf-16-be")),
                          ("LE without a mark", text.encode("utf-16-le")),
                          ("scrambled, LE without a mark", scrambled.encode("utf-16-le")),
                          ("scrambled, BE without a mark", scrambled.encode("utf-16-be")),
                          ("blank first line, LE without a mark",
                           "\r\n501\r\n".encode("utf-16-le")),
                          ("[add], BE without a mark", "[add]\r\n501\r\n".encode("utf-16-be"))]:
            with self.subTest(name):
                before = self.write_save(save_bytes([b"Alder"], IDS, [7]))
                self.write_add(add)
                self.assertShowedOnly(self.run_updater(), ADD_TXT_ENCODING)
                self.assertUntouched(before)

    def test_list_held_by_a_scanner_is_waited_for_and_never_missing(self):
        # Held without sharing, as a virus scanner holds a file just unpacked.
        add = add_txt([501, 502])
        self.write_add(add)
        self.write_save(save_bytes([b"Alder"], IDS, [7]))
        run = self.run_updater(registry=self.registry + [
            ["hold-for", self.win(self.app / "Add.txt"), "none", 500]])
        self.assertShowedOnly(run, COMPLETED)
        order = [e["event"] for e in run.events if e["event"] in ("held", "released", "box")]
        self.assertEqual(order, ["held", "released", "box"])
        self.assertEqual(self.save_path.read_bytes(), save_bytes([b"Alder"], IDS + [501, 502], [7]))

        # Held for good: there, but not to be read, and nothing changes.
        before = self.folder_snapshot()
        with self.holding(self.app / "Add.txt", "none"):
            run = self.run_updater()
        self.assertShowedOnly(run, ADD_TXT_UNREADABLE)
        self.assertEqual(self.folder_snapshot(), before)


if __name__ == "__main__":
    unittest.main()
