#!/usr/bin/env python3
"""End-to-end checks of fernholt-tool: runs the built program on small files
in a scratch folder and compares what it prints, writes and exits with.

  cli_test.py --tool build/native/fernholt-tool
  cli_test.py --tool build/windows/fernholt-tool.exe --wine PREFIX

With --wine the Windows exe runs under Wine in the prefix PREFIX (made with
wineboot when missing), in the Japanese locale, and must print the same.
"""

import argparse
import json
import os
import re
import shutil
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


def run_tool(args, cwd):
    command = ["wine", TOOL, *args] if WINE_PREFIX else [TOOL, *args]
    env = wine_env() if WINE_PREFIX else None
    # Files, not pipes: a wineserver started by the run keeps its output open
    # for seconds after the run has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(command, cwd=cwd, env=env, stdout=out, stderr=err, timeout=120)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()


def save_bytes(names=(), ids=(), cds=(), trailing=b""):
    return fernholt_formats.save_bytes(names, ids, cds, trailing)


# 501 and -7 on short lines, then digits across the 255-byte cut of an
# overlong line (12345 from its first piece, 67 from its second), and Shift-JIS.
PLAIN_LIST = (b"[Add]\r\n501\r\n-7\r\nabc\r\n" + b" " * 250 + b"1234567\r\n"
              + "アリス 9\r\n".encode("cp932") + b"\n8")
PLAIN_VALUES = "501\n-7\n12345\n67\n8\n"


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


class UsageTest(ToolTest):
    def test_bad_usage_exits_2_with_the_problem_and_the_usage(self):
        cases = [
            ([], "fernholt-tool: missing command"),
            (["frobnicate"], 'fernholt-tool: unknown command "frobnicate"'),
            (["save"], "fernholt-tool save: missing show or check"),
            (["save", "fix", "x"], 'fernholt-tool: unknown command "save fix"'),
            (["scramble"], "fernholt-tool scramble: missing IN"),
            (["scramble", "a", "b"], 'fernholt-tool scramble: unexpected argument "b"'),
            (["scramble", "a", "-o"], "fernholt-tool scramble: -o needs a value"),
            (["list", "a", "--json"], 'fernholt-tool list: unknown option "--json"'),
            (["save", "check"], "fernholt-tool save check: missing FILE"),
            (["apply", "--save", "s"], "fernholt-tool apply: missing --add"),
            (["apply", "--save", "s", "--save", "t", "--add", "a"],
             "fernholt-tool apply: --save given twice"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                code, out, err = self.tool(*args)
                self.assertEqual((code, out), (2, ""))
                lines = err.splitlines()
                self.assertEqual(lines[0], problem)
                self.assertTrue(lines[1].startswith("usage:"), err)

    def test_every_command_has_help(self):
        for command in (["scramble"], ["unscramble"], ["list"], ["save", "show"],
                        ["save", "check"], ["apply"]):
            with self.subTest(command=command):
                code, out, err = self.tool(*command, "--help")
                self.assertEqual((code, err), (0, ""))
                self.assertTrue(out.startswith("usage: fernholt-tool " + " ".join(command)), out)
        code, out, _ = self.tool("--help")
        self.assertEqual(code, 0)
        self.assertEqual(out.count("  fernholt-tool "), 7, out)

    def test_version_is_the_project_version(self):
        header = (SOURCE_ROOT / "res" / "version.h").read_text()
        version = re.search(r'FERNHOLT_VERSION_STRING "([^"]+)"', header).group(1)
        self.assertEqual(self.tool("--version"), (0, "fernholt-tool %s\n" % version, ""))


class AddListTest(ToolTest):
    def test_scramble_and_unscramble_keep_every_line_after_the_first(self):
        self.write("plain.txt", PLAIN_LIST)
        self.assertEqual(self.tool("scramble", "plain.txt", "-o", "s.txt"),
                         (0, "s.txt: the scrambled form of plain.txt\n", ""))
        self.assertFalse(self.exists("s.txt.tmp"))
        scrambled = self.read("s.txt")
        self.assertTrue(scrambled.startswith(b"FernholtAdd scrambled\r\n"), scrambled)
        self.assertNotIn(b"501", scrambled)
        code, back, err = self.tool_bytes("unscramble", "s.txt")
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(back, b"[Add]" + PLAIN_LIST[5:])
        # Scrambling to standard output gives the same bytes as to a file.
        self.assertEqual(self.tool_bytes("scramble", "plain.txt"), (0, scrambled, b""))

    def test_list_reads_scrambled_and_plain_lists_alike(self):
        self.write("plain.txt", PLAIN_LIST)
        self.assertEqual(self.tool("list", "plain.txt"), (0, PLAIN_VALUES, ""))
        self.tool("scramble", "plain.txt", "-o", "s.txt")
        self.assertEqual(self.tool("list", "s.txt"), (0, PLAIN_VALUES, ""))

    def test_explain_says_what_every_piece_gave(self):
        self.write("a.txt", b"[Add]\n12\n\nx\n4294967296\n")
        self.assertEqual(self.tool("list", "a.txt", "--explain"), (0, (
            'a.txt: plain list: the first line begins with "[Add]"\n'
            'piece 1, line 1: first line, not converted: "[Add]"\n'
            "piece 2, line 2: plain: value 12\n"
            "piece 3, line 3: plain: nothing: empty\n"
            'piece 4, line 4: plain: nothing: no digits in "x"\n'
            "piece 5, line 5: plain: value 0 (wrapped: 4294967296 does not fit 32 bits)\n"
            "a.txt: 2 identifiers\n"), ""))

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


class SaveTest(ToolTest):
    SAVE = save_bytes(names=[b"Alder", "アリス".encode("cp932")], ids=[101, -5], cds=[7],
                      trailing=b"\x01\x02")

    def test_check_accepts_a_well_formed_save(self):
        self.write("g.sav", self.SAVE)
        self.assertEqual(self.tool("save", "check", "g.sav"), (0, (
            "g.sav: well-formed save: HS 2 entries, ID 2 entries, CD 1 entry, "
            "2 trailing bytes\n"), ""))
        self.write("empty.sav", b"")
        self.assertEqual(self.tool("save", "check", "empty.sav"), (
            0, "empty.sav: empty file: the updater reads it as a save with no entries\n", ""))

    def test_check_and_show_name_the_fault(self):
        cases = [
            (self.SAVE[:30], "ID section: entries cut short at offset 28: 2 entries need 8 "
                             "bytes, file has 2"),
            (self.SAVE[:24], "ID section: count cut short at offset 24: needs 4 bytes, file "
                             "has 0"),
            (self.SAVE.replace(b"CD", b"CX"),
             'CD section: wrong tag at offset 36: expected "CD", found "CX" (43 58)'),
        ]
        for data, fault in cases:
            with self.subTest(fault=fault):
                self.write("bad.sav", data)
                line = "fernholt-tool: bad.sav: malformed save: %s\n" % fault
                self.assertFails(["save", "check", "bad.sav"], 1, line)
                self.assertFails(["save", "show", "bad.sav"], 1, line)
                self.assertFails(["save", "show", "bad.sav", "--json"], 1, line)
        self.assertFails(["save", "check", "none.sav"], 1,
                         "fernholt-tool: none.sav: no such file\n")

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
            "size": 48,
            "empty": False,
            "sections": [
                {"tag": "HS", "offset": 0, "count": 2, "entries": [
                    {"text": "Alder", "hex": "416c646572"},
                    {"text": "アリス", "hex": "8341838a8358"}]},
                {"tag": "ID", "offset": 22, "count": 2, "entries": [101, -5]},
                {"tag": "CD", "offset": 36, "count": 1, "entries": [7]},
            ],
            "trailing": {"offset": 46, "length": 2, "hex": "0102"},
        })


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
            "previous save: GlobalData.sav.bak\n"), ""))
        self.assertEqual(self.read("GlobalData.sav"), save_bytes(
            names=[b"Alder"], ids=[101, 102, 103, 501, 502], cds=[7], trailing=b"end"))
        self.assertEqual(self.read("GlobalData.sav.bak"), self.OLD_SAVE)
        self.assertFalse(self.exists("GlobalData.sav.tmp"))

    def test_apply_never_writes_a_save_it_refuses(self):
        self.make_scrambled_list()
        broken = self.OLD_SAVE[:20]
        self.write("GlobalData.sav", broken)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: GlobalData.sav: malformed save: ID section: entries "
                         "cut short at offset 20: 3 entries need 12 bytes, file has 0; "
                         "nothing was changed\n")
        self.assertEqual(self.read("GlobalData.sav"), broken)
        self.assertFalse(self.exists("GlobalData.sav.bak"))
        self.assertFalse(self.exists("GlobalData.sav.tmp"))

    def test_apply_leaves_a_read_only_save_alone(self):
        self.make_scrambled_list()
        self.write("GlobalData.sav", self.OLD_SAVE)
        os.chmod(self.dir / "GlobalData.sav", 0o444)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: GlobalData.sav: not changed: it is read-only\n")
        self.assertEqual(self.read("GlobalData.sav"), self.OLD_SAVE)
        self.assertFalse(self.exists("GlobalData.sav.tmp"))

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
        self.assertFalse(self.exists("New.sav.bak"))

    def test_apply_needs_the_add_list(self):
        self.write("GlobalData.sav", self.OLD_SAVE)
        self.assertFails(["apply", "--save", "GlobalData.sav", "--add", "Add.txt"], 1,
                         "fernholt-tool: Add.txt: no such file\n")
        self.assertEqual(self.read("GlobalData.sav"), self.OLD_SAVE)


def make_wine_prefix():
    if (Path(WINE_PREFIX) / "system.reg").exists():
        return
    Path(WINE_PREFIX).mkdir(parents=True, exist_ok=True)
    subprocess.run(["wineboot", "-i"], env=wine_env(), check=True, timeout=240,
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
