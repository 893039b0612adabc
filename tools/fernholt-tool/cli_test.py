#!/usr/bin/env python3
"""End-to-end checks of fernholt-tool: runs the built program on small files
in a scratch folder and compares what it prints, writes and exits with.

  cli_test.py --tool build/native/fernholt-tool
  cli_test.py --tool build/windows/fernholt-tool.exe --wine PREFIX

With --wine the Windows exe runs under Wine in the prefix PREFIX (made with
wineboot when missing), in the Japanese locale, and must print the same.
"""

import argparse
import atexit
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = ""
WINE_PREFIX = ""
SOURCE_ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE_ROOT / "scripts"))
import fernholt_formats  # noqa: E402


def wine_env():
    env = dict(os.environ)
    env.update(WINEPREFIX=WINE_PREFIX, LC_ALL="ja_JP.UTF-8", WINEDEBUG="-all")
    return env


def run_tool(args, cwd, stdout=None, closed_stdout=False):
    """Exit code, stdout and stderr as bytes; with stdout given, the output
    goes there and b"" stands for it; closed_stdout starts the tool with no
    standard output at all, as a caller that closed it does."""
    command = ["wine", TOOL, *args] if WINE_PREFIX else [TOOL, *args]
    env = wine_env() if WINE_PREFIX else None
    # Files, not pipes: a wineserver started by the run keeps its output open
    # for seconds after the run has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(command, cwd=cwd, env=env, stdout=stdout or out, stderr=err,
                              preexec_fn=(lambda: os.close(1)) if closed_stdout else None,
                              timeout=120)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()


def save_bytes(names=(), ids=(), cds=(), trailing=b""):
    return fernholt_formats.save_bytes(names, ids, cds, trailing)


section = fernholt_formats.section


# 501 and -7 on short lines, then digits across the 255-byte cut of an
# overlong line (12345 from its first piece, 67 from its second), and Shift-JIS.
PLAIN_LIST = (b"[Add]\r\n501\r\n-7\r\nabc\r\n" + b" " * 250 + b"1234567\r\n"
              + "アリス 9\r\n".encode("cp932") + b"\n8")
PLAIN_VALUES = "501\n-7\n12345\n67\n8\n"


def plain_list_warnings(name):
    return ("fernholt-tool: {0}: line 4: warning: gives nothing: no digits in \"abc\"\n"
            "fernholt-tool: {0}: line 5: warning: is 257 bytes long; the updater reads it in 2 "
            "pieces of at most 255 bytes, each converted by itself, and gets 12345, 67\n"
            "fernholt-tool: {0}: line 6: warning: gives nothing: does not start with a number: "
            "\"アリス 9\"\n").format(name)


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="fernholt-tool-cli-"))
        self.addCleanup(shutil.rmtree, self.dir)

    def write(self, name, data):
        (self.dir / name).write_bytes(data)

    def read(self, name):
        return (self.dir / name).read_bytes()

    def exists(self, name):
        return (self.dir / name).exists()

    def tool(self, *args):
        """Exit code, stdout and stderr as text."""
        code, out, err = run_tool(args, self.dir)
        return code, out.decode("utf-8"), err.decode("utf-8")

    def tool_bytes(self, *args):
        return run_tool(args, self.dir)

    def assertFails(self, args, code, stderr):
        got = self.tool(*args)
        self.assertEqual(got, (code, "", stderr), args)


class StandardOutputTest(ToolTest):
    def test_every_command_fails_when_its_standard_output_is_full(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full here")
        self.write("a.txt", b"[Add]\r\n501\r\n")
        self.write("s.txt", b"FernholtAdd scrambled\r\n")
        self.write("g.sav", save_bytes(names=[b"Alder"], ids=[1], cds=[7]))
        self.write("u.sav", save_bytes(ids=[1]))
        self.write("u.bak", save_bytes(ids=[2]))
        commands = [
            ["list", "a.txt"], ["list", "a.txt", "--explain"], ["scramble", "a.txt"],
            ["unscramble", "s.txt"], ["scramble", "a.txt", "-o", "out.txt"],
            ["save", "show", "g.sav"], ["save", "show", "g.sav", "--json"],
            ["save", "ids", "g.sav"], ["save", "diff", "g.sav", "g.sav"],
            ["save", "check", "g.sav"], ["apply", "--save", "g.sav", "--add", "a.txt"],
            ["undo", "--save", "u.sav"], ["--version"], ["help", "list"],
        ]
        for args in commands:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                code, _, err = run_tool(args, self.dir, stdout=full)
                self.assertEqual(code, 1, err)
                self.assertRegex(err.decode("utf-8"),
                                 r"^fernholt-tool: standard output: cannot be written(: .+)?\n$")


    def test_output_past_the_stream_buffer_fails_on_a_full_or_closed_standard_output(self):
        # The writes fail while the tool runs, long before the last flush.
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full here")
        self.write("big.txt", b"[Add]\r\n" + b"".join(b"%d\r\n" % i for i in range(200_000)))
        for label in ("full", "closed"):
            with self.subTest(label):
                if label == "full":
                    with open("/dev/full", "wb") as full:
                        code, _, err = run_tool(["scramble", "big.txt"], self.dir, stdout=full)
                else:
                    code, _, err = run_tool(["scramble", "big.txt"], self.dir, closed_stdout=True)
                self.assertEqual(code, 1, err)
                self.assertRegex(err.decode("utf-8"),
                                 r"^fernholt-tool: standard output: cannot be written(: .+)?\n$")


class UsageTest(ToolTest):
    def test_bad_usage_exits_2_with_the_problem_and_the_usage(self):
        cases = [
            ([], "fernholt-tool: missing command"),
            (["frobnicate"], 'fernholt-tool: unknown command "frobnicate"'),
            (["save"], "fernholt-tool save: missing show, check, diff or ids"),
            (["save", "fix", "x"], 'fernholt-tool: unknown command "save fix"'),
            (["scramble"], "fernholt-tool scramble: missing IN"),
            (["scramble", "a", "b"], 'fernholt-tool scramble: unexpected argument "b"'),
            (["scramble", "a", "-o"], "fernholt-tool scramble: -o needs a value"),
            (["list", "a", "--json"], 'fernholt-tool list: unknown option "--json"'),
            (["save", "check"], "fernholt-tool save check: missing FILE"),
            (["apply", "--save", "s"], "fernholt-tool apply: missing --add"),
            (["apply", "--save", "s", "--save", "t", "--add", "a"],
             "fernholt-tool apply: --save given twice"),
            (["--version", "extra"], 'fernholt-tool --version: unexpected argument "extra"'),
            (["help", "frobnicate"], 'fernholt-tool: unknown command "frobnicate"'),
            (["help", "list", "x"], 'fernholt-tool help: unexpected argument "x"'),
            (["save", "show", ""], "fernholt-tool save show: FILE is empty"),
            (["scramble", "a", "-o", ""], "fernholt-tool scramble: -o is given an empty name"),
            (["save", "show", "g.sav", "--section", "XX"],
             'fernholt-tool save show: --section takes HS, ID or CD, not "XX"'),
            (["save", "diff", "a.sav"], "fernholt-tool save diff: missing AFTER"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                code, out, err = self.tool(*args)
                self.assertEqual((code, out), (2, ""))
                lines = err.splitlines()
                self.assertEqual(lines[0], problem)
                self.assertTrue(lines[1].startswith("usage:"), err)

    def test_every_command_has_help(self):
        for command in (["scramble"], ["unscramble"], ["import"], ["list"], ["save", "show"],
                        ["save", "check"], ["save", "ids"], ["save", "diff"], ["apply"],
                        ["undo"]):
            with self.subTest(command=command):
                code, out, err = self.tool(*command, "--help")
                self.assertEqual((code, err), (0, ""))
                self.assertTrue(out.startswith("usage: fernholt-tool " + " ".join(command)), out)
                self.assertEqual(self.tool("help", *command), (code, out, err))
        code, out, _ = self.tool("--help")
        self.assertEqual(code, 0)
        self.assertEqual(out.count("  fernholt-tool "), 11, out)

    def test_version_is_the_project_version(self):
        header = (SOURCE_ROOT / "res" / "version.h").read_text()
        version = ".".join(re.search(r"#define FERNHOLT_VERSION_%s (\d+)" % part, header).group(1)
                           for part in ("MAJOR", "MINOR", "PATCH"))
        self.assertEqual(self.tool("--version"), (0, "fernholt-tool %s\n" % version, ""))


class AddListTest(ToolTest):
    def test_scramble_and_unscramble_keep_every_line_after_the_first(self):
        self.write("plain.txt", PLAIN_LIST)
        self.assertEqual(self.tool("scramble", "plain.txt", "-o", "s.txt"),
                         (0, "s.txt: the scrambled form of plain.txt\n",
                          plain_list_warnings("plain.txt")))
        self.assertFalse(self.exists("s.txt.tmp"))
        scrambled = self.read("s.txt")
        self.assertTrue(scrambled.startswith(b"FernholtAdd scrambled\r\n"), scrambled)
        self.assertNotIn(b"501", scrambled)
        code, back, err = self.tool_bytes("unscramble", "s.txt")
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(back, b"[Add]" + PLAIN_LIST[5:])
        # Scrambling to standard output gives the same bytes as to a file.
        self.assertEqual(self.tool_bytes("scramble", "plain.txt"),
                         (0, scrambled, plain_list_warnings("plain.txt").encode()))

    def test_list_reads_scrambled_and_plain_lists_alike(self):
        self.write("plain.txt", PLAIN_LIST)
        self.assertEqual(self.tool("list", "plain.txt"),
                         (0, PLAIN_VALUES, plain_list_warnings("plain.txt")))
        self.tool("scramble", "plain.txt", "-o", "s.txt")
        self.assertEqual(self.tool("list", "s.txt"), (0, PLAIN_VALUES, plain_list_warnings("s.txt")))

    def test_explain_says_what_every_piece_gave(self):
        self.write("a.txt", b"[Add]\n12\n\nx\n4294967296\n")
        self.assertEqual(self.tool("list", "a.txt", "--explain"), (0, (
            'a.txt: plain list: the first line begins with "[Add]"\n'
            'piece 1, line 1: first line, not converted: "[Add]"\n'
            "piece 2, line 2: plain: value 12\n"
            "piece 3, line 3: plain: nothing: empty\n"
            'piece 4, line 4: plain: nothing: no digits in "x"\n'
            "piece 5, line 5: plain: value 0 (wrapped: 4294967296 does not fit 32 bits)\n"
            "a.txt: 2 identifiers\n"),
            'fernholt-tool: a.txt: line 4: warning: gives nothing: no digits in "x"\n'
            "fernholt-tool: a.txt: line 5: warning: 4294967296 does not fit 32 bits; the "
            "updater reads 0\n"))

    # (name, list, the warnings of list and scramble: (line or None, text))
    NO_IDENTIFIERS = (None, "the list gives no identifiers")
    WARNED_LISTS = [
        ("lone CR", b"[Add]\r501\r502\r", [
            NO_IDENTIFIERS,
            (None, "it is a single line with CR bytes in it: the updater ends a line only at "
                   "LF, so CR line ends (as some old editors write them) make the whole list "
                   "its first line; save it with CR LF or LF line ends")]),
        ("wrapped", b"[Add]\n99999999999\n-2147483648\n", [
            (2, "99999999999 does not fit 32 bits; the updater reads 1215752191")]),
        ("trailing text", b"[Add]\r\n503 504\r\n", [
            (2, 'the updater reads 503 and ignores " 504" after it')]),
        ("hex", b"[Add]\n0x10\n", [(2, 'the updater reads 0 and ignores "x10" after it')]),
        ("commas", b"[Add]\n1,000\n", [(2, 'the updater reads 1 and ignores ",000" after it')]),
        ("full-width", "[Add]\n５０１\n7\n".encode("cp932"), [
            (2, 'gives nothing: no digits in "５０１"; it holds full-width digits (０ to ９), '
                'which are no digits to the updater')]),
        ("header only", b"[Add]\r\n", [NO_IDENTIFIERS]),
        ("UTF-8 without BOM", "[Add]\n剣 510\n511\n".encode("utf-8"), [
            (2, 'gives nothing: does not start with a number: "剣 510"')]),
        # Excel's "CSV UTF-8" opens with a byte order mark; a web page's
        # no-break space is named where it stands.
        ("UTF-8 with BOM", "\ufeff[Add]\r\n１００１\r\n1002\u00a0\r\n".encode("utf-8"), [
            (2, 'gives nothing: no digits in "１００１"; it holds full-width digits (０ to ９), '
                'which are no digits to the updater'),
            (3, 'the updater reads 1002 and ignores "<U+00A0>" after it; it holds a no-break '
                'space (U+00A0), which is no white space to the updater')]),
        ("wrapped and text after", b"[Add]\n-4294967297kg\n", [
            (2, '-4294967297 does not fit 32 bits; the updater reads -1 and ignores "kg" '
                'after it')]),
    ]

    def test_lists_that_lose_or_change_identifiers_draw_warnings(self):
        for name, data, warnings in self.WARNED_LISTS:
            with self.subTest(name):
                self.write("a.txt", data)
                self.assertEqual(self.tool("list", "a.txt")[0], 0)

                def told(kind):
                    return "".join("fernholt-tool: a.txt: %s%s: %s\n" % (
                        "" if line is None else "line %d: " % line, kind, text)
                        for line, text in warnings)
                code, out, err = self.tool("list", "a.txt")
                self.assertEqual((code, err), (0, told("warning")))
                code, _, err = self.tool("scramble", "a.txt", "-o", "s.txt")
                self.assertEqual((code, err), (0, told("warning")))
                self.assertEqual(self.tool("list", "s.txt")[:2], (0, out))
                os.remove(self.dir / "s.txt")
                refused = "fernholt-tool: a.txt: refused: --strict makes every warning an error"
                self.assertEqual(self.tool("list", "a.txt", "--strict"),
                                 (1, "", told("error") + refused + "\n"))
                self.assertEqual(self.tool("scramble", "a.txt", "-o", "s.txt", "--strict"),
                                 (1, "", told("error") + refused + "; nothing was written\n"))
                self.assertFalse(self.exists("s.txt"))
                self.assertFalse(self.exists("s.txt.tmp"))

    # Lists as a spreadsheet, Notepad and a web page write them: (name, bytes,
    # the line warned of, words of its warning).
    PUBLISHERS_LISTS = [
        ("spreadsheet header cell", b"ID\r\n1\r\n2\r\n3\r\n", 1, 'the first line "ID" does '
         'not begin with "[Add]"'),
        ("no header", b"5\r\n7\r\n18\r\n29\r\n", 1, 'the first line "5" does not begin'),
        ("lower case", b"[add]\r\n1\r\n", 1, 'the first line is "[add]", not "[Add]"'),
        ("a space before it", b" [Add]\r\n1\r\n", 1, 'the first line is " [Add]", not "[Add]"'),
        ("full-width brackets", "［Add］\r\n1\r\n".encode("cp932"), 1,
         'the first line is "［Add］", not "[Add]"'),
        ("a row pasted twice", b"[Add]\r\n501\r\n502\r\n502\r\n", 4,
         "502 is given more than once, on lines 3 and 4: every player gets it 2 times"),
        ("full-width digits", "[Add]\r\n５０１\r\n".encode("utf-8"), 2,
         "it holds full-width digits"),
        ("a no-break space from a web page", b"[Add]\r\n501\xC2\xA0\r\n", 2,
         "it holds a no-break space (U+00A0)"),
        ("a title line above the tag", b"Fernholt IDs\r\n[Add]\r\n1001\r\n", 2,
         'is "[Add]": the first line must be "[Add]" for a plain list'),
        ("plain lines added to a scrambled list",
         b"FernholtAdd scrambled\r\n" + b"".join(fernholt_formats.scramble_line(line)
                                                  for line in (b"1001\r\n", b"1002\r\n", b"1003\r\n"))
         + b"1001\r\n", 5, "is plain text in a scrambled list; the updater reads it as 5"),
        # A first line of ASCII in UTF-16 is refused outright, as the updater
        # refuses it; one with other characters in it is read, and warned of.
        ("UTF-16 without a byte order mark", "ID番号\r\n501\r\n".encode("utf-16-le"), 1,
         "it looks like UTF-16 text without a byte order mark"),
    ]

    def test_lists_as_publishers_make_them_are_warned_of_and_refused_by_strict(self):
        for name, data, line, words in self.PUBLISHERS_LISTS:
            with self.subTest(name):
                self.write("a.txt", data)
                for args, code, kind in ((["list", "a.txt"], 0, "warning"),
                                         (["list", "a.txt", "--strict"], 1, "error")):
                    got, out, err = self.tool(*args)
                    self.assertEqual(got, code)
                    told = [text for text in err.splitlines() if text.startswith(
                        "fernholt-tool: a.txt: line %d: %s: " % (line, kind))]
                    self.assertTrue(any(words in text for text in told), err)
                self.assertEqual(out, "")
                self.assertTrue(err.endswith(
                    "fernholt-tool: a.txt: refused: --strict makes every warning an error\n"))
                code, _, err = self.tool("scramble", "a.txt", "-o", "s.txt", "--strict")
                self.assertEqual(code, 1)
                if line == 1:
                    self.assertIn("fernholt-tool: a.txt: line 1: error: " + words, err)
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["a.txt"])

    def test_strict_passes_a_list_that_reads_as_it_shows(self):
        # Blank lines and white space around a number lose nothing.
        self.write("a.txt", b"[Add]\r\n501\r\n\r\n  \r\n -2 \t\r\n+3")
        self.assertEqual(self.tool("list", "a.txt", "--strict"), (0, "501\n-2\n3\n", ""))
        self.assertEqual(self.tool("scramble", "a.txt", "-o", "s.txt", "--strict"),
                         (0, "s.txt: the scrambled form of a.txt\n", ""))
        self.assertEqual(self.tool("list", "s.txt", "--strict"), (0, "501\n-2\n3\n", ""))

    def test_explain_names_what_the_updater_skips(self):
        self.write("a.txt", "[Add]\n# 600\n503 504\n剣 510\n".encode("utf-8"))
        code, out, _ = self.tool("list", "a.txt", "--explain")
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines()[1:], [
            "a.txt: note: it is UTF-8 text and is shown as such; the updater reads its digits, "
            "signs and spaces as it reads them in Shift-JIS",
            'piece 1, line 1: first line, not converted: "[Add]"',
            'piece 2, line 2: plain: nothing: does not start with a number: "# 600"',
            'piece 3, line 3: plain: value 503 (ignored after it: " 504")',
            'piece 4, line 4: plain: nothing: does not start with a number: "剣 510"',
            "a.txt: 1 identifier"])

    def test_output_onto_the_input_or_into_a_missing_folder_is_refused(self):
        self.write("a.txt", b"[Add]\n1\n")
        for command in ("scramble", "unscramble"):
            with self.subTest(command):
                code, out, err = self.tool(command, "a.txt", "-o", "./a.txt")
                self.assertEqual((code, out), (2, ""))
                self.assertEqual(err.splitlines()[0], "fernholt-tool %s: -o ./a.txt is the input "
                                 "file; write to another file" % command)
                self.assertEqual(self.read("a.txt"), b"[Add]\n1\n")
        self.assertFails(["scramble", "a.txt", "-o", os.path.join("none", "s.txt")], 1,
                         "fernholt-tool: %s: cannot be written: the folder none does not exist\n"
                         % os.path.join("none", "s.txt"))

    def test_an_output_that_cannot_be_replaced_leaves_no_temporary_file(self):
        # The last step fails: OUT.tmp is written in full, and a folder named
        # OUT cannot be renamed over.
        self.write("a.txt", b"[Add]\n1\n")
        (self.dir / "out").mkdir()
        self.assertFails(["scramble", "a.txt", "-o", "out"], 1,
                         "fernholt-tool: out: cannot be written: out.tmp cannot be renamed "
                         "over it\n")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["a.txt", "out"])
        self.assertEqual(list((self.dir / "out").iterdir()), [])

    def wine_attributes(self, name, change=None):
        """The DOS attribute letters of a file in the test folder, as Wine's
        attrib shows them, after a change such as "+h"."""
        def attrib(*args):
            return subprocess.run(["wine", "cmd", "/c", "attrib", *args], cwd=self.dir,
                                  env=wine_env(), capture_output=True, timeout=120)
        if change:
            attrib(change, name)
        shown = attrib(name).stdout.decode("utf-8", "replace")
        return set(shown[:max(0, shown.find(":\\") - 1)].split())

    def test_a_stale_temporary_file_of_any_kind_gives_way_to_the_output(self):
        # What a killed run, or a player, may leave at OUT.tmp. Windows would
        # refuse to open a read-only or hidden one for writing (access
        # denied); Wine run by root opens it and keeps the mark, which then
        # shows on OUT, so either way the mark must be cleared first. A
        # symbolic link must go, not be written through: Wine shows a Linux
        # one as the file it names, so that case is the native tool's.
        self.write("a.txt", b"[Add]\n1\n")
        scrambled = self.tool_bytes("scramble", "a.txt")[1]
        cases = ["read-only", "hidden" if WINE_PREFIX else "symbolic link"]
        for kind in cases:
            with self.subTest(kind):
                for name in ("out.txt", "out.txt.tmp", "elsewhere.txt"):
                    if os.path.lexists(self.dir / name):
                        os.chmod(self.dir / name, 0o644)
                        os.remove(self.dir / name)
                self.write("elsewhere.txt", b"a file of the player's")
                if kind == "symbolic link":
                    os.symlink("elsewhere.txt", self.dir / "out.txt.tmp")
                else:
                    self.write("out.txt.tmp", b"stale")
                if kind == "read-only":
                    os.chmod(self.dir / "out.txt.tmp", 0o444)
                if kind == "hidden" and "H" not in self.wine_attributes("out.txt.tmp", "+h"):
                    self.skipTest("this file system keeps no DOS attributes under Wine")
                self.assertEqual(self.tool("scramble", "a.txt", "-o", "out.txt")[0], 0)
                self.assertEqual(self.read("out.txt"), scrambled)
                self.assertFalse(os.path.lexists(self.dir / "out.txt.tmp"))
                self.assertFalse((self.dir / "out.txt").is_symlink(), "OUT is the stale link")
                self.assertEqual(self.read("elsewhere.txt"), b"a file of the player's")
                self.assertTrue(os.stat(self.dir / "out.txt").st_mode & 0o200, "left read-only")
                if WINE_PREFIX:
                    self.assertNotIn("H", self.wine_attributes("out.txt"))

    def test_a_refused_rewrite_leaves_the_output_alone(self):
        self.write("s.txt", b"FernholtAdd scrambled\n5\n")
        self.write("out.txt", b"old")
        self.assertFails(["scramble", "s.txt", "-o", "out.txt"], 1,
                         'fernholt-tool: s.txt: is not a plain list: its first line does not '
                         'begin with "[Add]"\n')
        self.assertEqual(self.read("out.txt"), b"old")
        self.assertFalse(self.exists("out.txt.tmp"))
        self.write("eof.txt", b"[Add]\n1\n\x1a")
        self.assertFails(["scramble", "eof.txt", "-o", "new.txt"], 1,
                         "fernholt-tool: eof.txt: holds a byte 0x1A at offset 8, where the "
                         "updater stops reading; remove it first\n")
        self.assertFalse(self.exists("new.txt"))
        self.assertFails(["unscramble", "eof.txt"], 1,
                         'fernholt-tool: eof.txt: is already a plain list: its first line '
                         'begins with "[Add]"\n')

    def test_missing_and_odd_inputs_are_named(self):
        os.mkdir(self.dir / "folder")
        for command in (["list"], ["list", "--explain"], ["scramble"], ["unscramble"]):
            with self.subTest(command=command):
                self.assertFails([*command, "missing.txt"], 1,
                                 "fernholt-tool: missing.txt: no such file\n")
                self.assertFails([*command, "folder"], 1,
                                 "fernholt-tool: folder: is not a file\n")


SAVE = save_bytes(names=[b"Alder", "アリス".encode("cp932")], ids=[101, -5], cds=[7],
                  trailing=b"\x01\x02")


class SaveTest(ToolTest):
    SAVE = SAVE

    def test_check_accepts_a_well_formed_save(self):
        self.write("g.sav", self.SAVE)
        self.assertEqual(self.tool("save", "check", "g.sav"), (0, (
            "g.sav: well-formed save: HS 2 entries, ID 2 entries, CD 1 entry, "
            "2 trailing bytes\n"), ""))
        self.write("empty.sav", b"")
        self.assertEqual(self.tool("save", "check", "empty.sav"), (
            0, "empty.sav: empty file: the updater reads it as a save with no entries\n", ""))

    NO_HS = section(b"HS", 0, b"")
    NO_ID = section(b"ID", 0, b"")
    # (bytes, the fault line, sections read in full before the fault)
    MALFORMED = [
        (b"H", "HS section: tag cut short at offset 0: needs 2 bytes, file has 1", 0),
        (b"XS" + bytes(4),
         'HS section: wrong tag at offset 0: expected "HS", found "XS" (58 53)', 0),
        (b"HS\x01", "HS section: count cut short at offset 2: needs 4 bytes, file has 1", 0),
        (section(b"HS", 3, b"a" * 10),
         "HS section: entries cut short at offset 6: 3 entries need 24 bytes, file has 10", 0),
        (NO_HS + b"\0\xff",
         'ID section: wrong tag at offset 6: expected "ID", found "\\x00\\xFF" (00 ff)', 1),
        (SAVE[:30], "ID section: entries cut short at offset 28: 2 entries need 8 bytes, file "
                    "has 2", 1),
        (SAVE[:24], "ID section: count cut short at offset 24: needs 4 bytes, file has 0", 1),
        # More than a 32-bit process can hold, and more than the file has: the
        # same line from the Windows exe as from the native tool.
        (NO_HS + section(b"ID", 0x40000000, b"\0" * 8),
         "ID section: entries cut short at offset 12: 1073741824 entries need 4294967296 "
         "bytes, file has 8", 1),
        (SAVE.replace(b"CD", b"CX"),
         'CD section: wrong tag at offset 36: expected "CD", found "CX" (43 58)', 2),
        (NO_HS + section(b"ID", 1, struct.pack("<i", 7)),
         "CD section: tag cut short at offset 16: needs 2 bytes, file has 0", 2),
        (NO_HS + NO_ID + section(b"CD", 1, b""),
         "CD section: entries cut short at offset 18: 1 entry needs 4 bytes, file has 0", 2),
    ]

    def test_check_and_show_name_the_fault(self):
        for data, fault, read in self.MALFORMED:
            with self.subTest(fault=fault):
                self.write("bad.sav", data)
                line = "fernholt-tool: bad.sav: malformed save: %s\n" % fault
                self.assertFails(["save", "check", "bad.sav"], 1, line)
                # What was read before the fault, for support to compare with
                # the backup, and the fault.
                code, out, err = self.tool("save", "show", "bad.sav")
                self.assertEqual((code, err), (1, line))
                shown = out.splitlines()
                self.assertEqual(shown[0], "bad.sav: %d bytes, malformed: what was read before "
                                 "the fault" % len(data))
                self.assertEqual(shown[-1], "fault: malformed save: " + fault)
                self.assertEqual([text[:2] for text in shown if " at offset " in text
                                  and not text.startswith("fault")], ["HS", "ID", "CD"][:read])
                # save ids gives the ID entries show gives, when they were read.
                ids = []
                if read > 1:
                    at = shown.index(next(text for text in shown if text.startswith("ID at")))
                    for text in shown[at + 1:]:
                        if not text.startswith("  ") or "times" in text:
                            break
                        ids.append(text.split(": ")[1])
                self.assertEqual(self.tool("save", "ids", "bad.sav"),
                                 (1, "".join(i + "\n" for i in ids), line))
        self.assertFails(["save", "check", "none.sav"], 1,
                         "fernholt-tool: none.sav: no such file\n")

    def test_show_json_of_a_refused_save_holds_the_fault_and_what_came_before(self):
        tags = ["HS", "ID", "CD"]
        for data, fault, read in self.MALFORMED:
            with self.subTest(fault=fault):
                self.write("bad.sav", data)
                code, out, err = self.tool("save", "show", "bad.sav", "--json")
                self.assertEqual((code, err),
                                 (1, "fernholt-tool: bad.sav: malformed save: %s\n" % fault))
                shown = json.loads(out)
                self.assertEqual((shown["version"], shown["size"], shown["well_formed"],
                                  shown["trailing"]), (1, len(data), False, None))
                self.assertEqual(shown["fault"]["message"], "malformed save: " + fault)
                self.assertEqual(shown["fault"]["section"], fault[:2])
                self.assertEqual(shown["fault"]["offset"],
                                 int(re.search(r"at offset (\d+)", fault).group(1)))
                self.assertEqual([s["tag"] for s in shown["sections"]], tags[:read])
        self.write("bad.sav", self.SAVE.replace(b"CD", b"CX"))
        fault = json.loads(self.tool("save", "show", "bad.sav", "--json")[1])["fault"]
        self.assertEqual({k: fault[k] for k in ("kind", "field", "expected", "found", "found_hex")},
                         {"kind": "wrong tag", "field": "tag", "expected": "CD", "found": "CX",
                          "found_hex": "4358"})
        self.write("bad.sav", self.SAVE[:30])
        fault = json.loads(self.tool("save", "show", "bad.sav", "--json")[1])["fault"]
        self.assertEqual((fault["kind"], fault["field"], fault["expected"], fault["found"]),
                         ("cut short", "entries", 8, 2))

    def test_a_wrong_count_is_named_where_the_next_tag_shows_it(self):
        ids = list(range(1, 13))
        body = struct.pack("<12i", *ids)
        cases = [
            # The ID count says 10 of 12 entries: the CD tag is 8 bytes on.
            (section(b"HS", 1, b"Alder\0\0\0") + section(b"ID", 10, body) + section(b"CD", 0, b""),
             'CD section: wrong tag at offset 60: expected "CD", found "\\x0B\\x00" (0b 00); '
             "the previous count looks wrong: the ID section's count is 10, but 12 would fit: "
             "it puts the CD tag at offset 68, after which the rest reads as a save"),
            # The HS count says 1 of 2 names.
            (section(b"HS", 1, b"Alder\0\0\0Bob\0\0\0\0\0") + save_bytes()[6:],
             'ID section: wrong tag at offset 14: expected "ID", found "Bo" (42 6f); the '
             "previous count looks wrong: the HS section's count is 1, but 2 would fit: it puts "
             "the ID tag at offset 22, after which the rest reads as a save"),
            # The ID count says 13 of 12 entries: it takes in the CD tag.
            (self.NO_HS + section(b"ID", 13, body) + section(b"CD", 0, b""),
             'CD section: wrong tag at offset 64: expected "CD", found "\\x00\\x00" (00 00); '
             "the previous count looks wrong: the ID section's count is 13, but 12 would fit: "
             "it puts the CD tag at offset 60, after which the rest reads as a save"),
            # The ID count says 14: more than the file holds.
            (self.NO_HS + section(b"ID", 14, body) + section(b"CD", 0, b""),
             "ID section: entries cut short at offset 12: 14 entries need 56 bytes, file has "
             "54; the count looks wrong: the ID section's count is 14, but 12 would fit: it "
             "puts the CD tag at offset 60, after which the rest reads as a save"),
            # Nothing fits: the tag is wrong, and no count would help.
            (self.NO_HS + section(b"ID", 12, body) + section(b"CX", 0, b""),
             'CD section: wrong tag at offset 60: expected "CD", found "CX" (43 58)'),
        ]
        for data, fault in cases:
            with self.subTest(fault=fault):
                self.write("bad.sav", data)
                self.assertFails(["save", "check", "bad.sav"], 1,
                                 "fernholt-tool: bad.sav: malformed save: %s\n" % fault)

    def test_show_prints_the_sections(self):
        self.write("g.sav", self.SAVE)
        self.assertEqual(self.tool("save", "show", "g.sav"), (0, (
            "g.sav: 48 bytes, well-formed save: HS 2 entries, ID 2 entries, CD 1 entry, "
            "2 trailing bytes\n"
            "HS at offset 0, 2 entries:\n"
            '  0: "Alder"\n'
            '  1: "アリス" (83 41 83 8a 83 58)\n'
            "ID at offset 22, 2 entries:\n"
            "  0: 101\n"
            "  1: -5\n"
            "CD at offset 36, 1 entry:\n"
            "  0: 7\n"
            "trailing bytes at offset 46, 2: 01 02\n"), ""))

    def test_show_json_has_the_documented_shape(self):
        self.write("g.sav", self.SAVE)
        code, out, err = self.tool("save", "show", "g.sav", "--json")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(json.loads(out), {
            "version": 1,
            "size": 48,
            "well_formed": True,
            "empty": False,
            "fault": None,
            "sections": [
                {"tag": "HS", "offset": 0, "count": 2, "entries": [
                    {"text": "Alder", "hex": "416c646572"},
                    {"text": "アリス", "hex": "8341838a8358"}]},
                {"tag": "ID", "offset": 22, "count": 2, "entries": [101, -5], "repeated": []},
                {"tag": "CD", "offset": 36, "count": 1, "entries": [7]},
            ],
            "trailing": {"offset": 46, "length": 2, "hex": "0102"},
        })

    def test_support_views_one_section_the_bare_ids_and_repeats(self):
        self.write("g.sav", save_bytes(names=[b"Alder"], ids=[5, 6, 5, -1, 6, 5], cds=[7]))
        self.assertEqual(self.tool("save", "ids", "g.sav"), (0, "5\n6\n5\n-1\n6\n5\n", ""))
        self.assertEqual(self.tool("save", "show", "g.sav", "--section", "ID"), (0, (
            "g.sav: 54 bytes, well-formed save: HS 1 entry, ID 6 entries, CD 1 entry, "
            "no trailing bytes\n"
            "ID at offset 14, 6 entries:\n"
            "  0: 5\n  1: 6\n  2: 5\n  3: -1\n  4: 6\n  5: 5\n"
            "ID identifiers that occur more than once: 2\n"
            "  5: 3 times\n"
            "  6: 2 times\n"), ""))
        code, out, _ = self.tool("save", "show", "g.sav", "--section", "CD", "--json")
        shown = json.loads(out)
        self.assertEqual((code, shown["sections"], shown["trailing"]),
                         (0, [{"tag": "CD", "offset": 44, "count": 1, "entries": [7]}], None))
        code, out, _ = self.tool("save", "show", "g.sav", "--json")
        self.assertEqual(json.loads(out)["sections"][1]["repeated"],
                         [{"id": 5, "count": 3}, {"id": 6, "count": 2}])
        self.write("one.sav", save_bytes(ids=[1], trailing=b"x"))
        self.assertEqual(self.tool("save", "check", "one.sav"), (0, (
            "one.sav: well-formed save: HS 0 entries, ID 1 entry, CD 0 entries, "
            "1 trailing byte\n"), ""))

    def test_diff_names_what_differs_per_section(self):
        self.write("a.sav", save_bytes(names=[b"Alder"], ids=[1, 2, 3], cds=[7, 8]))
        self.write("b.sav", save_bytes(names=[b"Bob"], ids=[1, 9], cds=[7, 8], trailing=b"t"))
        self.assertEqual(self.tool("save", "diff", "a.sav", "b.sav"), (0, (
            "before: a.sav\n"
            "after: b.sav\n"
            "HS: 1 entry -> 1 entry: 1 changed\n"
            '  ~ 0: "Alder" -> "Bob"\n'
            "ID: 3 entries -> 2 entries: 1 changed, 1 removed from the end\n"
            "  ~ 1: 2 -> 9\n"
            "  - 2: 3\n"
            "CD: the same, 2 entries\n"
            "trailing bytes: none -> 1 byte, not the same\n"), ""))
        # As many trailing bytes, of other values.
        self.write("c.sav", save_bytes(ids=[1], trailing=b"ab"))
        self.write("d.sav", save_bytes(ids=[1], trailing=b"ba"))
        self.assertEqual(self.tool("save", "diff", "c.sav", "d.sav")[1].splitlines()[-1],
                         "trailing bytes: 2 bytes -> 2 bytes, not the same")
        # What was read of a damaged save is compared still.
        self.write("bad.sav", b"HS")
        self.assertEqual(self.tool("save", "diff", "a.sav", "bad.sav"), (1, (
            "before: a.sav\n"
            "after: bad.sav\n"
            "HS: not compared: bad.sav is damaged before it\n"
            "ID: not compared: bad.sav is damaged before it\n"
            "CD: not compared: bad.sav is damaged before it\n"
            "trailing bytes: not compared: bad.sav is damaged before it\n"),
            "fernholt-tool: bad.sav: malformed save: HS section: count cut short at offset 2: "
            "needs 4 bytes, file has 0\n"))
        self.write("cut.sav", save_bytes(names=[b"Alder"], ids=[1, 2, 4], cds=[7, 8])[:-2])
        code, out, err = self.tool("save", "diff", "cut.sav", "a.sav")
        self.assertEqual((code, err), (1, "fernholt-tool: cut.sav: malformed save: CD section: "
                                          "entries cut short at offset 38: 2 entries need 8 "
                                          "bytes, file has 6\n"))
        self.assertEqual(out.splitlines()[2:], [
            "HS: the same, 1 entry",
            "ID: 3 entries -> 3 entries: 1 changed",
            "  ~ 2: 4 -> 3",
            "CD: not compared: cut.sav is damaged before it",
            "trailing bytes: not compared: cut.sav is damaged before it"])


class ApplyTest(ToolTest):
    OLD_SAVE = save_bytes(names=[b"Alder"], ids=[101, 102, 103], cds=[7], trailing=b"end")

    def make_scrambled_list(self):
        self.write("plain.txt", b"[Add]\r\n501\r\n502\r\n")
        self.assertEqual(self.tool("scramble", "plain.txt", "-o", "Add.txt")[0], 0)

    def test_apply_appends_and_keeps_the_old_save(self):
        self.write("GlobalData.sav", self.OLD_SAVE)
        self.make_scrambled_list()
        self.assertEqual(self.tool("apply", "--save", "GlobalData.sav", "--add", "Add.txt"), (0, (
            "add list: Add.txt (scrambled)\n"
            "save: GlobalData.sav\n"
            "ID entries before: 3\n"
            "identifiers added: 2\n"
            "ID entries after: 5\n"
            "previous save: GlobalData.bak\n"), ""))
        self.assertEqual(self.read("GlobalData.sav"), save_bytes(
            names=[b"Alder"], ids=[101, 102, 103, 501, 502], cds=[7], trailing=b"end"))
        self.assertEqual(self.read("GlobalData.bak"), self.OLD_SAVE)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir() if p.name.startswith("Global")),
                         ["GlobalData.bak", "GlobalData.sav"])

    def test_apply_of_a_list_that_gives_nothing_changes_no_file(self):
        # The mode shown is the first line's: nothing else of the list decides it.
        for add_list, mode in (("[Add]\r\n５０１\r\n".encode("utf-8"), "plain"),  # full-width
                               (b"", "empty"), (b"\x1a[Add]\r\n501\r\n", "empty"),
                               (b"[Add]", "plain"), (b"[Ad]\r\n", "scrambled")):
            with self.subTest(add_list=add_list):
                self.write("GlobalData.sav", self.OLD_SAVE)
                self.write("GlobalData.bak", b"the undo point of the last real update")
                self.write("Add.txt", add_list)
                before = {p.name: (p.read_bytes(), p.stat().st_mtime_ns)
                          for p in self.dir.iterdir()}
                self.assertEqual(
                    self.tool("apply", "--save", "GlobalData.sav", "--add", "Add.txt"), (0, (
                        "add list: Add.txt (%s)\n"
                        "save: GlobalData.sav\n"
                        "identifiers added: 0 (nothing was added; no file was changed)\n" % mode),
                        ""))
                after = {p.name: (p.read_bytes(), p.stat().st_mtime_ns)
                         for p in self.dir.iterdir()}
                self.assertEqual(after, before)

    @unittest.skipIf(sys.platform == "win32", "symbolic links need privileges on Windows")
    def test_apply_through_a_symbolic_link_keeps_the_link(self):
        if WINE_PREFIX:
            self.skipTest("Wine 8 shows a Linux symbolic link as a plain file")
        self.make_scrambled_list()
        (self.dir / "real").mkdir()
        self.write("real/Global.sav", self.OLD_SAVE)
        os.symlink("real/Global.sav", self.dir / "GlobalData.sav")
        self.assertEqual(self.tool("apply", "--save", "GlobalData.sav", "--add", "Add.txt")[0], 0)
        self.assertTrue((self.dir / "GlobalData.sav").is_symlink())
        self.assertEqual(self.read("real/Global.sav"), save_bytes(
            names=[b"Alder"], ids=[101, 102, 103, 501, 502], cds=[7], trailing=b"end"))
        self.assertEqual(self.read("GlobalData.bak"), self.OLD_SAVE)
        self.assertEqual(sorted(os.listdir(self.dir / "real")), ["Global.sav"])

    def test_diff_of_the_previous_save_shows_what_the_run_added(self):
        self.write("GlobalData.sav", self.OLD_SAVE)
        self.make_scrambled_list()
        code, out, _ = self.tool("apply", "--save", "GlobalData.sav", "--add", "Add.txt")
        self.assertEqual(code, 0)
        backup = re.search(r"^previous save: (.+)$", out, re.M).group(1)
        self.assertEqual(self.tool("save", "diff", backup, "GlobalData.sav"), (0, (
            "before: %s\n"
            "after: GlobalData.sav\n"
            "HS: the same, 1 entry\n"
            "ID: 3 entries -> 5 entries: 2 added at the end\n"
            "  + 3: 501\n"
            "  + 4: 502\n"
            "CD: the same, 1 entry\n"
            "trailing bytes: the same, 3 bytes\n" % backup), ""))

    def test_apply_never_writes_a_save_it_refuses(self):
        self.make_scrambled_list()
        broken = self.OLD_SAVE[:20]
        self.write("GlobalData.sav", broken)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: GlobalData.sav: malformed save: ID section: entries "
                         "cut short at offset 20: 3 entries need 12 bytes, file has 0; "
                         "nothing was changed\n")
        self.assertEqual(self.read("GlobalData.sav"), broken)
        self.assertFalse(self.exists("GlobalData.bak"))
        self.assertFalse(self.exists("GlobalData.tmp"))

    def test_utf16_without_a_mark_is_refused_by_every_command_whatever_its_first_line(self):
        self.make_scrambled_list()
        scrambled = self.read("Add.txt").decode("ascii")
        for name, data in (("the scrambled list", scrambled.encode("utf-16-le")),
                           ("the scrambled list, big endian", scrambled.encode("utf-16-be")),
                           ("a blank first line", "\r\n501\r\n".encode("utf-16-be")),
                           ("[add]", "[add]\r\n501\r\n".encode("utf-16-le"))):
            with self.subTest(name):
                self.write("u.txt", data)
                self.write("GlobalData.sav", self.OLD_SAVE)
                for command in (["list"], ["list", "--explain"], ["scramble"], ["unscramble"],
                                ["apply", "--save", "GlobalData.sav", "--add"]):
                    self.assertFails(command + ["u.txt"], 1,
                                     "fernholt-tool: u.txt: its encoding is not supported: it is "
                                     "UTF-16 text; save it again as Shift-JIS or UTF-8 and run "
                                     "again; nothing was changed\n")
                self.assertEqual(self.read("GlobalData.sav"), self.OLD_SAVE)
                self.assertFalse(self.exists("GlobalData.bak"))

    def test_apply_leaves_a_read_only_save_alone(self):
        self.make_scrambled_list()
        self.write("GlobalData.sav", self.OLD_SAVE)
        os.chmod(self.dir / "GlobalData.sav", 0o444)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 4,
                         "fernholt-tool: GlobalData.sav: not changed: it is read-only (clear "
                         "that and try again)\n")
        self.assertEqual(self.read("GlobalData.sav"), self.OLD_SAVE)
        self.assertFalse(self.exists("GlobalData.tmp"))

    def test_apply_makes_a_new_save_only_when_asked(self):
        self.make_scrambled_list()
        self.assertFails(["apply", "--save", "New.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: New.sav: no such file (the updater would make a new "
                         "save here; add --create to do the same)\n")
        self.assertFalse(self.exists("New.sav"))
        code, out, err = self.tool("apply", "--save", "New.sav", "--add", "Add.txt", "--create")
        self.assertEqual((code, err), (0, ""))
        self.assertIn("save: New.sav (new file)\n", out)
        self.assertIn("previous save: none\n", out)
        self.assertEqual(self.read("New.sav"), save_bytes(ids=[501, 502]))
        self.assertFalse(self.exists("New.bak"))

    def test_apply_names_what_stopped_the_store_as_it_saw_it(self):
        self.make_scrambled_list()
        (self.dir / "Folder.sav").mkdir()
        # The number is the platform's own: errno natively, GetLastError
        # under Wine, whose words follow the prefix's language.
        missing = (re.escape("No such file or directory (errno 2)") if not WINE_PREFIX
                   else r".+ \(error 3\)")
        cases = [
            ("Folder.sav", [], re.escape("fernholt-tool: Folder.sav: not changed: it is not a "
                                         "file\n")),
            ("missing/New.sav", ["--create"],
             re.escape("fernholt-tool: missing/New.sav: not changed: the new save could not be "
                       "written; the system says: ") + missing + "\n"),
        ]
        for save, create, message in cases:
            with self.subTest(save):
                code, out, err = self.tool("apply", "--save", save, "--add", "Add.txt", *create)
                self.assertEqual((code, out), (1, ""))
                self.assertRegex(err, "^" + message + "$")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()),
                         ["Add.txt", "Folder.sav", "plain.txt"])
        self.assertEqual(list((self.dir / "Folder.sav").iterdir()), [])

    def test_apply_needs_the_add_list(self):
        self.write("GlobalData.sav", self.OLD_SAVE)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: Add.txt: no such file\n")
        self.assertEqual(self.read("GlobalData.sav"), self.OLD_SAVE)


class UndoTest(ToolTest):
    BEFORE = save_bytes(names=[b"Alder"], ids=[101], cds=[7])
    AFTER = save_bytes(names=[b"Alder"], ids=[101, 501, 502], cds=[7])
    SAVE, BACKUP = "GlobalData.sav", "GlobalData.bak"

    def test_undo_swaps_and_a_second_undo_swaps_back(self):
        self.write(self.SAVE, self.AFTER)
        self.write(self.BACKUP, self.BEFORE)
        for save, backup in ((self.BEFORE, self.AFTER), (self.AFTER, self.BEFORE)):
            code, out, err = self.tool("undo", "--save", self.SAVE)
            self.assertEqual((code, err), (0, ""))
            self.assertEqual(self.read(self.SAVE), save)
            self.assertEqual(self.read(self.BACKUP), backup)
        self.assertEqual(out, (
            "save: GlobalData.sav\n"
            "backup: GlobalData.bak\n"
            "swapped: the backup is the save now, and the save it replaced is the backup\n"
            "save now (was the backup): HS 1, ID 3, CD 1 entries\n"
            "backup now (was the save): HS 1, ID 1, CD 1 entries\n"
            "run undo again to swap them back\n"))
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), sorted([self.SAVE, self.BACKUP]))

    def test_undo_with_a_backup_and_no_save_puts_a_copy_back(self):
        self.write(self.BACKUP, self.BEFORE)
        code, out, err = self.tool("undo", "--save", self.SAVE)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("save now (a copy of the backup): HS 1, ID 1, CD 1 entries\n", out)
        self.assertEqual(self.read(self.SAVE), self.BEFORE)
        self.assertEqual(self.read(self.BACKUP), self.BEFORE)

    def test_undo_of_a_backup_that_is_the_save_changes_nothing(self):
        self.write(self.SAVE, self.AFTER)
        os.link(self.dir / self.SAVE, self.dir / self.BACKUP)
        self.assertFails(["undo", "--save", self.SAVE], 1,
                         "fernholt-tool: GlobalData.bak: the same file as the save: there is "
                         "nothing to put back; nothing was changed\n")
        self.assertEqual((self.dir / self.SAVE).stat().st_nlink, 2)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), [self.BACKUP, self.SAVE])

    def test_undo_cut_short_after_its_rename_is_finished_not_swapped_back(self):
        self.write(self.SAVE, self.BEFORE)
        self.write("GlobalData.und", self.AFTER)
        code, out, err = self.tool("undo", "--save", self.SAVE)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("save now (was the backup): HS 1, ID 1, CD 1 entries\n", out)
        self.assertIn("backup now (was the save): HS 1, ID 3, CD 1 entries\n", out)
        self.assertEqual(self.read(self.SAVE), self.BEFORE)
        self.assertEqual(self.read(self.BACKUP), self.AFTER)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), [self.BACKUP, self.SAVE])

    def test_apply_refuses_a_missing_save_beside_its_backup(self):
        self.write(self.BACKUP, self.BEFORE)
        self.write("Add.txt", b"[Add]\r\n501\r\n")
        # With --create or without: the updater refuses it either way.
        for create in (["--create"], []):
            self.assertFails(["apply", "--save", self.SAVE, "--add", "Add.txt", *create], 1,
                             "fernholt-tool: GlobalData.sav: not changed: no such file, but its "
                             "backup GlobalData.bak is there (put it back first with "
                             "\"fernholt-tool undo\")\n")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["Add.txt", self.BACKUP])
        self.assertEqual(self.read(self.BACKUP), self.BEFORE)

    def test_apply_refuses_an_empty_save_beside_its_backup_and_undo_puts_the_backup_back(self):
        # All a game that crashed while rewriting its save leaves: built on,
        # it would become the backup and the one good copy would be gone.
        self.write(self.SAVE, b"")
        self.write(self.BACKUP, self.BEFORE)
        self.write("Add.txt", b"[Add]\r\n501\r\n")
        for create in (["--create"], []):
            self.assertFails(["apply", "--save", self.SAVE, "--add", "Add.txt", *create], 1,
                             "fernholt-tool: GlobalData.sav: not changed: it is empty, but its "
                             "backup GlobalData.bak is there (put it back first with "
                             "\"fernholt-tool undo\")\n")
            self.assertEqual((self.read(self.SAVE), self.read(self.BACKUP)), (b"", self.BEFORE))
        code, out, err = self.tool("undo", "--save", self.SAVE)
        self.assertEqual((code, err), (0, ""))
        self.assertIn("backup now (was the save): HS 0, ID 0, CD 0 entries\n", out)
        self.assertEqual((self.read(self.SAVE), self.read(self.BACKUP)), (self.BEFORE, b""))
        self.assertEqual(self.tool("apply", "--save", self.SAVE, "--add", "Add.txt")[0], 0)
        self.assertEqual(self.read(self.BACKUP), self.BEFORE)

    def test_apply_starts_a_new_save_beside_a_damaged_backup_and_leaves_it(self):
        self.write("Add.txt", b"[Add]\r\n501\r\n")
        for label, damaged in (("empty", b""), ("cut short", self.BEFORE[:9]),
                               ("not a save", b"MZ\x90")):
            with self.subTest(label):
                for p in self.dir.iterdir():
                    if p.name.startswith("GlobalData"):
                        p.unlink()
                self.write(self.BACKUP, damaged)
                self.assertFails(["apply", "--save", self.SAVE, "--add", "Add.txt"], 1,
                                 "fernholt-tool: GlobalData.sav: no such file (the updater would "
                                 "make a new save here; add --create to do the same)\n")
                code, out, err = self.tool("apply", "--save", self.SAVE, "--add", "Add.txt",
                                           "--create")
                self.assertEqual((code, err), (0, ""))
                self.assertIn("save: GlobalData.sav (new file)\n", out)
                self.assertEqual(self.read(self.SAVE),
                                 save_bytes(names=[], ids=[501], cds=[]))
                self.assertEqual(self.read(self.BACKUP), damaged)

    def test_undo_drops_a_swap_name_that_is_no_save_and_finds_no_backup(self):
        # A restore's copy cut short, then the backup put back by hand: the
        # leftover is not the backup, and there is nothing to swap.
        self.write(self.SAVE, self.BEFORE)
        self.write("GlobalData.und", self.BEFORE[:9])
        self.assertFails(["undo", "--save", self.SAVE], 1,
                         "fernholt-tool: GlobalData.bak: no such file: there is nothing to put "
                         "back; nothing was changed\n")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), [self.SAVE])
        self.assertEqual(self.read(self.SAVE), self.BEFORE)

    def test_a_folder_this_user_may_not_write_is_a_permission_problem(self):
        if WINE_PREFIX:
            self.skipTest("Wine run by this user; the Wine tests of the programs cover it")
        # Root writes anywhere: as root the tool runs as an unused uid, from
        # a copy that user can read wherever the build lies.
        launcher, tool = [], TOOL
        if os.geteuid() == 0:
            launcher = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
            tool = str(self.dir / "fernholt-tool")
            shutil.copy(TOOL, tool)
            os.chmod(self.dir, 0o755)
            os.chmod(tool, 0o755)
        folder = self.dir / "save"
        folder.mkdir()
        (folder / self.SAVE).write_bytes(self.AFTER)
        (folder / self.BACKUP).write_bytes(self.BEFORE)
        self.write("Add.txt", b"[Add]\r\n501\r\n")
        os.chmod(self.dir / "Add.txt", 0o644)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        # The system's own words for the refusal follow the tool's.
        message = ("fernholt-tool: save/GlobalData.sav: not changed: no permission to write it or "
                   "its folder (run as a user who may, or as administrator); the system says: "
                   "Permission denied (errno 13)\n")
        for command in (["apply", "--save", "save/" + self.SAVE, "--add", "Add.txt"],
                        ["undo", "--save", "save/" + self.SAVE]):
            with self.subTest(command[0]):
                done = subprocess.run(launcher + [tool] + command, cwd=self.dir,
                                      capture_output=True, timeout=120)
                self.assertEqual((done.returncode, done.stdout, done.stderr.decode()),
                                 (6, b"", message))
                self.assertEqual(sorted(p.name for p in folder.iterdir()),
                                 [self.BACKUP, self.SAVE])
                self.assertEqual((folder / self.SAVE).read_bytes(), self.AFTER)
                self.assertEqual((folder / self.BACKUP).read_bytes(), self.BEFORE)

    def test_undo_refusals_change_nothing(self):
        cases = [
            (None, "fernholt-tool: GlobalData.bak: no such file: there is nothing to put "
                   "back; nothing was changed\n"),
            (self.BEFORE[:-2], "fernholt-tool: GlobalData.bak: malformed save: CD section: "
                               "entries cut short at offset 30: 1 entry needs 4 bytes, file "
                               "has 2; nothing was changed\n"),
            (b"", "fernholt-tool: GlobalData.bak: empty file; nothing was changed\n"),
        ]
        for backup, message in cases:
            with self.subTest(backup=backup):
                for p in self.dir.iterdir():
                    p.unlink()
                self.write(self.SAVE, self.AFTER)
                if backup is not None:
                    self.write(self.BACKUP, backup)
                self.assertFails(["undo", "--save", self.SAVE], 1, message)
                self.assertEqual(self.read(self.SAVE), self.AFTER)
                if backup is not None:
                    self.assertEqual(self.read(self.BACKUP), backup)
                self.assertEqual(len(list(self.dir.iterdir())), 1 if backup is None else 2)


def make_wine_prefix():
    if not (Path(WINE_PREFIX) / "system.reg").exists():
        Path(WINE_PREFIX).mkdir(parents=True, exist_ok=True)
        subprocess.run(["wineboot", "-i"], env=wine_env(), check=True, timeout=240,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The prefix reaches the disk when wineboot's server ends.
        subprocess.run(["wineserver", "-w"], env=wine_env(), timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # One server for the whole run: a server left to end by itself a few
    # seconds after a run can end just as the next run connects, which then
    # fails with "wine client error: recvmsg: connection reset by peer".
    # One left by an earlier run goes first; this one ends a minute after its
    # last client, should the kill at exit be missed.
    for args in (["-k"], ["-w"]):
        subprocess.run(["wineserver", *args], env=wine_env(), timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p60"], env=wine_env(), check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    atexit.register(subprocess.run, ["wineserver", "-k"], env=wine_env(),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    global TOOL, WINE_PREFIX
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="the fernholt-tool program to test")
    parser.add_argument("--wine", metavar="PREFIX", default="",
                        help="run the Windows exe under Wine in this prefix")
    options, rest = parser.parse_known_args()
    TOOL = str(Path(options.tool).resolve())
    WINE_PREFIX = str(Path(options.wine).resolve()) if options.wine else ""
    if WINE_PREFIX:
        make_wine_prefix()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
