"""Lists scrambled by fernholt-tool.exe give the updater the same identifiers
as their plain form: the tool and the updater agree on the key, the pieces
and the line ends. The tool's warnings read right in a console and through
a pipe, whatever the list's encoding and the system's code page."""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import termios
import time
import unittest

from harness import (COMPLETED, LOCALE_932, LOCALE_1252, UpdaterTestCase, add_txt,
                     run_quietly, save_bytes, scramble_line, setUpModule, tearDownModule)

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


# Columns of the terminal the console runs in: wide enough that no line wraps.
CONSOLE_COLUMNS = 400
CSI = re.compile(r"\x1b\[([0-9;?]*)([A-Za-z])")


def run_in_console(args, env, stdout=None, timeout=60):
    """Runs a Wine command on a terminal of its own, so that its standard
    streams are a console (Wine's conhost, which writes what the console
    shows to the terminal as UTF-8 in a UTF-8 locale), standard output into
    the file stdout when given; (exit code, the terminal's bytes)."""
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 50, CONSOLE_COLUMNS, 0, 0))
    try:
        proc = subprocess.Popen(args, env=env, stdin=follower, stdout=stdout or follower,
                                stderr=follower, start_new_session=True)
    finally:
        os.close(follower)
    shown = b""
    deadline = time.monotonic() + timeout
    quiet_since = None
    try:
        # A service Wine starts may keep the terminal open: read until the
        # run has ended and the terminal has had nothing more for a while.
        while time.monotonic() < deadline:
            ready, _, _ = select.select([leader], [], [], 0.1)
            data = b""
            if ready:
                try:
                    data = os.read(leader, 65536)
                except OSError:  # the terminal's last writer has gone
                    data = b""
            shown += data
            if proc.poll() is None or data:
                quiet_since = None
            elif quiet_since is None:
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since > 0.5:
                break
        else:
            proc.kill()
            raise AssertionError("the console run did not end: %r" % shown)
    finally:
        os.close(leader)
    return proc.wait(), shown


def screen_lines(shown):
    """The lines a terminal shows for its bytes: text, CR, LF and the few
    control sequences conhost writes (cursor right, erase to the end of the
    line, cursor shown or hidden). A byte that is no UTF-8 shows as U+FFFD."""
    lines = [[]]
    row = col = 0
    text = shown.decode("utf-8", "replace")
    at = 0
    while at < len(text):
        sequence = CSI.match(text, at)
        if sequence:
            params, final = sequence.groups()
            if final == "C":
                col += int(params or 1)
            elif final == "K":
                del lines[row][col:]
            elif final not in "hl":
                raise AssertionError("unknown control sequence %r" % sequence.group(0))
            at = sequence.end()
            continue
        char = text[at]
        at += 1
        if char == "\r":
            col = 0
        elif char == "\n":
            row += 1
            if row == len(lines):
                lines.append([])
        else:
            line = lines[row]
            line.extend(" " * (col + 1 - len(line)))
            line[col] = char
            col += 1
    lines = ["".join(line).rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def run_into_pipes(args, env, timeout=60):
    """Runs a Wine command with its standard output and error each a pipe;
    (exit code, stdout bytes, stderr bytes). Whatever the run wrote is in
    the pipes once it has ended, and is read without waiting for their end,
    which a service Wine starts may hold off."""
    out_read, out_write = os.pipe()
    err_read, err_write = os.pipe()
    try:
        proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=out_write,
                                stderr=err_write)
        os.close(out_write)
        os.close(err_write)
        out_write = err_write = None
        code = proc.wait(timeout=timeout)
        got = []
        for end in (out_read, err_read):
            os.set_blocking(end, False)
            data = b""
            while True:
                try:
                    chunk = os.read(end, 65536)
                except BlockingIOError:
                    break
                if not chunk:
                    break
                data += chunk
            got.append(data)
        return code, got[0], got[1]
    finally:
        for end in (out_read, err_read, out_write, err_write):
            if end is not None:
                os.close(end)


class ToolConsoleTest(UpdaterTestCase):
    """A list's text as the tool quotes it, in a console and through pipes:
    a UTF-8 list as UTF-8 (a no-break space by its code point), a Shift-JIS
    list as Shift-JIS, in a folder with a Japanese name, under code page 932
    and 1252 alike."""

    LISTS = [
        ("UTF-8", "[Add]\r\n１００１\r\n1002\u00a0\r\n".encode("utf-8"),
         ['no digits in "１００１"', '"<U+00A0>"']),
        ("Shift-JIS", "[Add]\r\n５０１\r\nアリス 9\r\n".encode("cp932"),
         ['no digits in "５０１"', 'does not start with a number: "アリス 9"']),
    ]

    def test_warnings_read_right_in_a_console_and_through_a_pipe(self):
        tool = self.case / "fernholt-tool.exe"
        shutil.copyfile(os.environ["FERNHOLT_TOOL_EXE"], tool)
        folder = self.case / "一覧"
        folder.mkdir()
        for name, data, quoted in self.LISTS:
            path = folder / ("%s.txt" % name)
            path.write_bytes(data)
            args = ["wine", self.win(tool), "list", "--explain", self.win(path)]
            for locale in (LOCALE_932, LOCALE_1252):
                with self.subTest(name, locale=locale):
                    env = self.prefix.env_in(locale)
                    code, out, err = run_into_pipes(args, env)
                    self.assertEqual(code, 0, err)
                    out, err = out.decode("utf-8"), err.decode("utf-8")
                    for words in quoted:
                        self.assertIn(words, out)
                        self.assertIn(words, err)
                    self.assertIn("fernholt-tool: %s: line 2: warning: " % self.win(path), err)
                    # The console shows the same text: the report, then the
                    # warnings, in the order written.
                    code, shown = run_in_console(args, env)
                    self.assertEqual(code, 0, shown)
                    self.assertEqual(screen_lines(shown), (out + err).splitlines(), shown)
        # Standard output redirected while standard error is the console: the
        # scrambled list keeps its bytes, the warnings read right.
        path = folder / "UTF-8.txt"
        scrambled = self.case / "scrambled.txt"
        with open(scrambled, "wb") as out:
            code, shown = run_in_console(["wine", self.win(tool), "scramble", self.win(path)],
                                         self.prefix.env, stdout=out)
        self.assertEqual(code, 0, shown)
        self.assertEqual(scrambled.read_bytes(), b"FernholtAdd scrambled\r\n"
                         + scramble_line("１００１\r\n".encode("utf-8"))
                         + scramble_line("1002\u00a0\r\n".encode("utf-8")))
        self.assertEqual(screen_lines(shown), [
            'fernholt-tool: %s: line 2: warning: gives nothing: no digits in "１００１"; it holds '
            'full-width digits (０ to ９), which are no digits to the updater' % self.win(path),
            'fernholt-tool: %s: line 3: warning: the updater reads 1002 and ignores "<U+00A0>" '
            'after it; it holds a no-break space (U+00A0), which is no white space to the '
            'updater' % self.win(path)])


if __name__ == "__main__":
    unittest.main()
