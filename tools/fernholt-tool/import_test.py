#!/usr/bin/env python3
"""fernholt-tool import on tables as spreadsheets, editors and web pages write
them: the list it writes (which `list --strict` must read back as the very
identifiers, with nothing on stderr) or its refusal (exit 1, nothing written),
in a folder and a file with Japanese names.

  import_test.py --tool build/native/fernholt-tool
  import_test.py --tool build/windows/fernholt-tool.exe --wine PREFIX
"""

import unittest

import cli_test
from cli_test import ToolTest

FOLDER = "表計算の書き出し"
TABLE = "識別子一覧.csv"
OUT = "追加リスト.txt"
CRLF = "\r\n"


def utf8_mark(text):
    return b"\xef\xbb\xbf" + text.encode("utf-8")


def rows(*lines, end=CRLF):
    return "".join(line + end for line in lines)


# (name, the bytes as the program named writes them, the arguments after
# TABLE, the identifiers a reader sees, the rows told as skipped headers).
ACCEPTED = [
    ("Excel CSV UTF-8, a header and names",
     utf8_mark(rows("ID,名前", "1001,剣", "1002,盾", "1003,\"弓, 長い\"")), [],
     [1001, 1002, 1003], [1]),
    ("Excel CSV on a Japanese Windows (Shift-JIS), 識別子 header",
     rows("識別子,名前", "1001,剣", "1002,盾").encode("cp932"), [], [1001, 1002], [1]),
    ("Excel Unicode text (UTF-16 LE, tabs)",
     b"\xff\xfe" + rows("名前\tID", "剣\t1001", "盾\t1002").encode("utf-16-le"), [],
     [1001, 1002], [1]),
    ("UTF-16 BE with its mark", b"\xfe\xff" + rows("ID", "7", "8").encode("utf-16-be"), [],
     [7, 8], [1]),
    ("Excel CSV with semicolons", rows("ID;Name", "1001;Sword", "1002;Shield").encode(), [],
     [1001, 1002], [1]),
    ("a title line, trailing commas and empty rows",
     rows("Fernholt 1.2 additions,,", "ID,Name,", ",,", "1001,Sword,", "", "1002,Shield,",
          ",,").encode(), [], [1001, 1002], [1, 2]),
    ("numbers formatted with decimals", rows("ID", "1001.0", "1002.00").encode(), [],
     [1001, 1002], [1]),
    ("grouped numbers, quoted", rows("ID", '"1,234"', '"12,345"').encode(), [], [1234, 12345],
     [1]),
    ("pasted from a web page: no-break and zero-width spaces, U+2212",
     utf8_mark(rows("\u00a01001\u00a0", "10\u200b02", "\u22125", "\ufeff1004")), [],
     [1001, 1002, -5, 1004], []),
    ("full-width digits and minus, UTF-8", rows("１００１", "－２").encode("utf-8"), [],
     [1001, -2], []),
    ("full-width digits, minus and spaces, Shift-JIS",
     rows("識別子", "１００１", "\u3000－２\u3000").encode("cp932"), [], [1001, -2], [1]),
    ("CR-only line ends", rows("ID", "501", "502", end="\r").encode(), [], [501, 502], [1]),
    ("padding", rows("  ID  ", " 501 ", "502\t", "\u00a0503").encode(), [], [501, 502, 503],
     [1]),
    ("a plain Add.txt", b"[Add]\n501\n-7\n", [], [501, -7], [1]),
    ("leading zeros and the ends of 32 bits",
     rows("0001001", "2147483647", "-2147483648").encode(), [],
     [1001, 2147483647, -2147483648], []),
    ("two integer columns, one named by its Shift-JIS header",
     rows("番号,識別子", "1,1001", "2,1002").encode("cp932"), ["--column", "識別子"],
     [1001, 1002], [1]),
    ("two integer columns, one named by its number", rows("No.,ID", "1,1001", "2,1002").encode(),
     ["--column", "2"], [1001, 1002], [1]),
    ("a row pasted twice, dropped", rows("1001", "1002", "1001").encode(), ["--drop-repeats"],
     [1001, 1002], []),
]

# (name, bytes, arguments after TABLE, the lines on stderr after
# "fernholt-tool: 識別子一覧.csv: "). Every rule of the refusal is here once.
REFUSED = [
    ("a fraction", rows("ID", "1001", "1.234").encode(), [], [
        "row 1: skipped as a header: \"ID\"",
        'row 3, column 1 ("ID"): "1.234" is not an identifier: ".234" is a fraction; only zeros '
        "may follow the point",
        "refused: nothing was written"]),
    ("a space inside", rows("1001", "1 003").encode(), [], [
        'row 2, column 1: "1 003" is not an identifier: a space inside the number',
        "refused: nothing was written"]),
    ("a no-break space inside", rows("1001", "1\u00a0003").encode(), [], [
        'row 2, column 1: "1<U+00A0>003" is not an identifier: a no-break space (U+00A0) '
        "inside the number",
        "refused: nothing was written"]),
    ("beyond 32 bits", rows("1001", "2147483648").encode(), [], [
        'row 2, column 1: "2147483648" is not an identifier: it does not fit 32 bits: an '
        "identifier is from -2147483648 to 2147483647",
        "refused: nothing was written"]),
    ("a comma in semicolon-separated text", rows("1001;a", "1,234;b").encode(), [], [
        'row 2, column 1: "1,234" is not an identifier: a comma inside the number: in '
        "semicolon-separated text it may be a decimal comma; only a quoted cell of "
        "comma-separated text groups digits with commas",
        "refused: nothing was written"]),
    ("digits grouped in twos", rows('"12,34"').encode(), [], [
        'row 1, column 1: "12,34" is not an identifier: its commas do not group the digits in '
        "threes",
        "refused: nothing was written"]),
    ("a note after the number", rows("1001 Sword", "1002").encode(), [], [
        'row 1, column 1: "1001 Sword" is not an identifier: " Sword" follows the number',
        "refused: nothing was written"]),
    ("a dash for a minus", rows("1001", "\u20135").encode("utf-8"), [], [
        'row 2, column 1: "\u20135" is not an identifier: "\u2013" (U+2013) before the number '
        'is no minus sign ("-")',
        "refused: nothing was written"]),
    ("a quote out of place", rows('"1001"x').encode(), [], [
        'row 1, column 1: "1001x" is not an identifier: its quotes do not enclose the whole '
        "cell",
        "refused: nothing was written"]),
    ("text below the first number", rows("識別子", "1001", "合計").encode("cp932"), [], [
        'row 1: skipped as a header: "識別子"',
        'row 3, column 1 ("識別子"): "合計" is not an identifier: it is text below the first '
        "number, in row 2",
        "refused: nothing was written"]),
    ("an identifier a cell to the right", rows("1001", "\t1002").encode(), [], [
        'row 2, column 1: empty, beside "1002" in column 2: is a cell missing or one too many '
        "in this row?",
        "refused: nothing was written"]),
    ("a row pasted twice", rows("1001", "1002", "1001").encode(), [], [
        "1001 is in rows 1 and 3: every player would get it 2 times; --drop-repeats keeps the "
        "first",
        "refused: nothing was written"]),
    ("two integer columns", rows("No.,ID", "1,1001").encode(), [], [
        'columns 1 ("No.") and 2 ("ID") both hold whole numbers only; name the one with the '
        "identifiers with --column"]),
    ("numbers in two columns, identifiers only in none",
     rows("ID,Note", "1.5,hello", "2.5,3").encode(), [], [
         'no column holds identifiers only: column 1 ("ID") has "1.5" in row 2 and column 2 '
         '("Note") has its first number only in row 3; name the column with --column']),
    ("no number", rows("ID,Name", "Sword,Shield").encode(), [], [
        "no column of it holds a number"]),
    ("nothing in it", rows(",,", "").encode(), [], [
        "holds nothing: no cell of it has anything in it"]),
    ("a header that is not there", rows("ID", "1001").encode(), ["--column", "識別子"], [
        'no column is headed "識別子"; the cells above its first number are "ID"']),
    ("a column that is not there", rows("1001,a").encode(), ["--column", "3"], [
        "has no column 3: its widest row has 2 cells"]),
    ("UTF-16 without its mark", rows("ID", "1001").encode("utf-16-le"), [], [
        'holds a NUL byte at offset 1 (line 1): is it UTF-16 text without a byte order mark? '
        'Save it as "CSV UTF-8" and run again']),
    ("neither UTF-8 nor Shift-JIS", b"1001\r\n\x80\r\n", [], [
        "is neither UTF-8 nor Shift-JIS text: the byte 0x80 at offset 6 (line 2) is in neither; "
        'save it as "CSV UTF-8" and run again']),
    ("a quote that never closes", rows("1001,ok", '1002,"Sword', "1003,Axe").encode(), [], [
        "row 2, column 2: the quote on line 2 opens a cell that never closes"]),
    ("a scrambled list", b"FernholtAdd scrambled\r\n0136\r\n", [], [
        'is a scrambled Add list, not a table: "fernholt-tool unscramble" gives its plain form, '
        "which import reads"]),
]


class ImportTest(ToolTest):
    def setUp(self):
        super().setUp()
        self.dir = self.dir / FOLDER
        self.dir.mkdir()

    def told(self, *lines):
        return "".join("fernholt-tool: %s: %s\n" % (TABLE, line) for line in lines)

    def listed(self, name):
        code, out, err = self.tool("list", name, "--strict")
        self.assertEqual((code, err), (0, ""), name)
        return [int(line) for line in out.split()]

    def test_tables_as_programs_write_them_become_the_list(self):
        for name, data, args, ids, headers in ACCEPTED:
            with self.subTest(name):
                self.write(TABLE, data)
                code, out, err = self.tool("import", TABLE, *args, "-o", OUT)
                self.assertEqual(code, 0, err)
                self.assertTrue(out.startswith(OUT + ": the plain list of %d identifiers from "
                                               "column " % len(ids)), out)
                skipped = [line for line in err.splitlines() if "skipped as a header" in line]
                self.assertEqual([int(line.split()[3].rstrip(":")) for line in skipped], headers)
                self.assertEqual(self.read(OUT),
                                 "".join("%s\r\n" % i for i in ["[Add]", *ids]).encode())
                self.assertEqual(self.listed(OUT), ids)
                self.assertEqual(self.tool("import", TABLE, *args, "--scramble", "-o", OUT)[0], 0)
                self.assertTrue(self.read(OUT).startswith(b"FernholtAdd scrambled\r\n"))
                self.assertEqual(self.listed(OUT), ids)

    def test_tables_a_reader_could_take_otherwise_are_refused(self):
        for name, data, args, lines in REFUSED:
            with self.subTest(name):
                self.write(OUT, b"old")
                self.write(TABLE, data)
                self.assertEqual(self.tool("import", TABLE, *args, "-o", OUT),
                                 (1, "", self.told(*lines)))
                self.assertEqual(self.read(OUT), b"old")
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), sorted([TABLE, OUT]))

    def test_standard_output_gets_the_same_list_and_stderr_says_where_from(self):
        self.write(TABLE, rows("識別子", "1001", "1002").encode("cp932"))
        self.tool("import", TABLE, "--scramble", "-o", OUT)
        code, out, err = self.tool_bytes("import", TABLE, "--scramble")
        self.assertEqual((code, out), (0, self.read(OUT)))
        self.assertEqual(err.decode("utf-8"), self.told(
            'row 1: skipped as a header: "識別子"',
            '2 identifiers from column 1 ("識別子"), read as Shift-JIS'))
        # The scrambled list is the scramble of the plain one.
        self.tool("import", TABLE, "-o", "plain.txt")
        self.assertEqual(self.tool_bytes("scramble", "plain.txt"), (0, self.read(OUT), b""))

    def test_rows_skipped_below_the_headers_are_told(self):
        self.write(TABLE, rows("ID,Name", "1001,Sword", ",Shield", '"1002","a', 'b"',
                               "1001,Axe").encode())
        code, out, err = self.tool("import", TABLE, "--drop-repeats")
        self.assertEqual((code, out), (0, "[Add]\r\n1001\r\n1002\r\n"))
        self.assertEqual(err, self.told(
            'row 1: skipped as a header: "ID", "Name"',
            'row 3: skipped: column 1 ("ID") is empty there, beside "Shield"',
            "row 5 (line 6): 1001 again, first in row 2: dropped",
            '2 identifiers from column 1 ("ID"), read as UTF-8, comma-separated'))

    def test_bad_usage(self):
        self.write(TABLE, b"1001\r\n")
        for args, problem in ((["--column", "0"], "--column 0: columns count from 1"),
                              (["-o", "./" + TABLE], "-o ./%s is the table; write to another "
                               "file" % TABLE),
                              (["--column", " "], "--column needs a header's name or a "
                               "number"),
                              (["--column"], "--column needs a value")):
            with self.subTest(args=args):
                code, out, err = self.tool("import", TABLE, *args)
                self.assertEqual((code, out), (2, ""))
                self.assertEqual(err.splitlines()[0], "fernholt-tool import: " + problem)
        self.assertEqual(self.tool("import", "none.csv"),
                         (1, "", "fernholt-tool: none.csv: no such file\n"))


if __name__ == "__main__":
    cli_test.main()
