#!/usr/bin/env python3
"""Checks the release the way players' machines, Japanese or not, meet it.

ReleaseZipTest builds the `release` target and takes the zips it made apart
with a reader of its own (raw records and extra fields), then with zipfile,
and checks SHA256SUMS and the exes beside it; Info-ZIP's unzip and 7-Zip,
where they are installed, must list the same names. The message texts it
looks for in the read-mes are those of src/main/messages.txt, which the
programs' own texts are made from (scripts/fernholt_messages.py), so a changed
message that a read-me does not follow fails here. PublisherListTest packs the publisher's lists
and contacts, good and bad. ZipWriterTest and ReadmeTextTest cover the writer's and the
read-mes' edge cases on small inputs.
"""

import argparse
import datetime
import hashlib
import io
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import code_signing  # noqa: E402
import make_release_zip as packer  # noqa: E402
from fernholt_messages import CAPTION, CAPTION_JOIN, ENGLISH, MESSAGES  # noqa: E402
import readme_text  # noqa: E402
import zip_writer  # noqa: E402

ARGS = None  # this test's own options
RELEASE = None  # the release target's options, as make_release_zip reads them
README_NAME = "README-ja.txt"
EXE_NAMES = []  # the players' zip's exes, in its order: from the release target's --exe
TOOL_EXE_NAME = "fernholt-tool.exe"  # shipped apart, in its own zip
FILE_NAMES = []  # every file in the players' zip's folder, in order
TOOL_README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                           "fernholt-tool", "README.md")
# Notepad does not wrap by default; a longer line runs off a small window.
MAX_README_COLUMNS = 80
# The contact these tests pack when the build names none.
TEST_CONTACT = "https://support.vorlane.example/fernholt"
# What a read-me says where it sends a player to support.
SUPPORT_WORDS = ("support", "Support", "問い合わせ", "サポート", "窓口")
# --- a reader of zip records, independent of the packer ---------------------
class RawEntry:
    pass


def extra_fields(blob):
    """{header id: data} of an extra field block."""
    fields = {}
    pos = 0
    while pos < len(blob):
        if pos + 4 > len(blob):
            raise AssertionError("an extra field header is cut short")
        header, size = struct.unpack_from("<HH", blob, pos)
        if pos + 4 + size > len(blob) or header in fields:
            raise AssertionError(f"extra field {header:#06x} runs past its block or repeats")
        fields[header] = blob[pos + 4:pos + 4 + size]
        pos += 4 + size
    return fields


def read_raw_zip(blob):
    """Every entry of blob, read from the central directory and checked
    against its local header. Fails on anything outside plain zip32."""
    end = blob.rfind(b"PK\x05\x06")
    if end < 0:
        raise AssertionError("no end of central directory record")
    (_, disk, directory_disk, disk_entries, entries, directory_size, directory_offset,
     comment_length) = struct.unpack_from("<IHHHHIIH", blob, end)
    if (disk, directory_disk) != (0, 0) or disk_entries != entries:
        raise AssertionError("a multi-disk zip")
    if end + 22 + comment_length != len(blob):
        raise AssertionError("bytes after the end record")
    found = []
    pos = directory_offset
    for _ in range(entries):
        fields = struct.unpack_from("<IHHHHHHIIIHHHHHII", blob, pos)
        if fields[0] != 0x02014B50:
            raise AssertionError(f"no central header at {pos}")
        entry = RawEntry()
        (_, entry.made_by, entry.needed, entry.flags, entry.method, entry.time, entry.date,
         entry.crc, entry.compressed_size, entry.size, name_length, extra_length,
         comment_length, _, _, entry.external_attributes, entry.offset) = fields
        entry.name = blob[pos + 46:pos + 46 + name_length]
        entry.extra = extra_fields(blob[pos + 46 + name_length:
                                        pos + 46 + name_length + extra_length])
        pos += 46 + name_length + extra_length + comment_length

        local = struct.unpack_from("<IHHHHHIIIHH", blob, entry.offset)
        if local[0] != 0x04034B50:
            raise AssertionError(f"no local header at {entry.offset}")
        (_, entry.local_needed, entry.local_flags, entry.local_method, entry.local_time,
         entry.local_date, entry.local_crc, entry.local_compressed_size, entry.local_size,
         local_name_length, local_extra_length) = local
        name_start = entry.offset + 30
        entry.local_name = blob[name_start:name_start + local_name_length]
        data_start = name_start + local_name_length + local_extra_length
        entry.local_extra = extra_fields(blob[name_start + local_name_length:data_start])
        stored = blob[data_start:data_start + entry.compressed_size]
        if entry.method == 8:
            entry.data = zlib.decompress(stored, -15)
        elif entry.method == 0:
            entry.data = stored
        else:
            raise AssertionError(f"compression method {entry.method}")
        found.append(entry)
    if pos != directory_offset + directory_size:
        raise AssertionError("the central directory's size is not what the end record says")
    return found


def names_archivers_list(path):
    """{archiver: the names it lists in path, in order} for Python's zipfile
    and for Info-ZIP's unzip and 7-Zip where they are installed."""
    with zipfile.ZipFile(path) as archive:
        listed = {"zipfile": archive.namelist()}
    if shutil.which("unzip"):
        out = subprocess.run(["unzip", "-Z1", path], capture_output=True, check=True).stdout
        listed["unzip"] = out.decode("utf-8").splitlines()
    seven = shutil.which("7z") or shutil.which("7za")
    if seven:
        out = subprocess.run([seven, "l", "-slt", "-ba", path], capture_output=True,
                             check=True).stdout.decode("utf-8")
        # 7-Zip gives folders without their slash.
        listed["7-Zip"] = [line[len("Path = "):] for line in out.splitlines()
                           if line.startswith("Path = ")]
    return listed


read = packer.read


def pe_time_stamp(exe):
    (pe_offset,) = struct.unpack_from("<I", exe, 0x3C)
    return struct.unpack_from("<I", exe, pe_offset + 8)[0]


def display_columns(line):
    """Columns in a Japanese fixed-width font: wide and ambiguous take two."""
    return sum(2 if unicodedata.east_asian_width(char) in "WFA" else 1 for char in line)


def english_boxes(text):
    """(title, English text, Japanese text) of each box README.txt lists: a
    title indented by two, then its English and its Japanese lines indented
    by four. English goes on over lines after a space, Japanese runs on."""
    boxes = []
    lines = text.split("\r\n")
    for number, line in enumerate(lines):
        title = re.fullmatch(r"  (\S.* / \S.*)", line)
        if not title:
            continue
        english, japanese = [], []
        for body in lines[number + 1:]:
            if not re.match(r"    \S", body):
                break
            (english if body.isascii() else japanese).append(body.strip())
        boxes.append((title.group(1), " ".join(english), "".join(japanese)))
    return boxes


def expected_release_time():
    """The release time found independently of the build: $SOURCE_DATE_EPOCH,
    else the commit time of the sources."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    result = subprocess.run(["git", "log", "-1", "--format=%ct", "HEAD"], cwd=source,
                            capture_output=True, text=True)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None


def release_arguments(dist, **changes):
    """The release target's arguments with changes (option name: value)."""
    options = dict(vars(RELEASE))
    # A build that names no list or no contact makes no release; these tests
    # name the sample and a contact of their own.
    options["add_txt"] = options["add_txt"] or packer.SAMPLE_ADD_TXT
    options["contact"] = options["contact"] or TEST_CONTACT
    options.update(dist=dist, **changes)
    args = ["--dist", options["dist"], "--version", options["version"], "--tool",
            options["tool"], "--tool-exe", options["tool_exe"], "--add-txt=" + options["add_txt"],
            "--contact=" + options["contact"]]
    if options["require_signature"]:
        args.append("--require-signature")
    for exe in options["exe"]:
        args += ["--exe", exe]
    if options["source_date_epoch"] is not None:
        args.append(f"--source-date-epoch={options['source_date_epoch']}")
    return args


def tool_zip_path():
    return os.path.join(os.path.dirname(ARGS.zip), f"fernholt-tool-{RELEASE.version}.zip")


def readmes_of(zip_path):
    """(Japanese, English) read-me texts of the players' zip at zip_path."""
    folder = f"FernholtUpdate-{RELEASE.version}/"
    with zipfile.ZipFile(zip_path) as archive:
        return tuple(archive.read(folder + name).decode("utf-8-sig")
                     for name in (README_NAME, "README.txt"))


def check_support_lines(test, text, contact):
    """With a contact: every line that sends a player to support has it in
    the lines just after it (its paragraph, or its section's). Without one
    (contact ""): no line speaks of support or of a contact."""
    lines = text.split("\r\n")
    sending = [number for number, line in enumerate(lines)
               if any(words in line for words in SUPPORT_WORDS)]
    if not contact:
        test.assertEqual([lines[number] for number in sending], [])
        test.assertNotIn("Contact", text)
        return
    test.assertTrue(sending)
    holding = [number for number, line in enumerate(lines) if contact in line]
    for number in sending:
        with test.subTest(line=lines[number]):
            test.assertTrue(any(number <= held <= number + 6 for held in holding))
    for number in holding:
        test.assertTrue(lines[number].endswith(contact), lines[number])


def pack(dist, environ=None, **changes):
    """Runs the packer as the release target does; (exit code, stderr)."""
    err = io.StringIO()
    out = io.StringIO()
    saved = sys.stdout, sys.stderr
    sys.stdout, sys.stderr = out, err
    try:
        code = packer.main(release_arguments(dist, **changes), environ=environ or {})
    finally:
        sys.stdout, sys.stderr = saved
    return code, err.getvalue() + out.getvalue()


class ReleaseZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The release checked is one that this build made, not one left behind.
        dist = os.path.dirname(ARGS.zip)
        for name in EXE_NAMES + [TOOL_EXE_NAME, os.path.basename(ARGS.zip),
                                 os.path.basename(tool_zip_path()), "SHA256SUMS"]:
            if os.path.exists(os.path.join(dist, name)):
                os.remove(os.path.join(dist, name))
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith("FERNHOLT_SIGN_")}
        build = subprocess.run([ARGS.cmake, "--build", ARGS.build_dir, "--target", "release"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               env=environment)
        cls.build = build
        cls.left_in_dist = sorted(os.listdir(dist)) if os.path.isdir(dist) else []
        if not RELEASE.add_txt or not RELEASE.contact:
            # Refused (see the test below); the packer packs the sample and a
            # contact, named.
            code, cls.build_output = pack(dist)
            if code != 0:
                raise AssertionError(f"packing the sample list failed:\n{cls.build_output}")
        elif build.returncode != 0:
            raise AssertionError(f"building the release target failed:\n{build.stdout}")
        else:
            cls.build_output = build.stdout
        cls.dist = dist
        cls.blob = read(ARGS.zip)
        cls.entries = read_raw_zip(cls.blob)
        cls.by_name = {entry.name: entry for entry in cls.entries}
        cls.messages = MESSAGES
        cls.folder = f"FernholtUpdate-{RELEASE.version}/"
        contact = RELEASE.contact or TEST_CONTACT
        cls.contact = "" if contact == packer.NO_CONTACT_GIVEN else contact

    def entry(self, name):
        return self.by_name[(self.folder + name).encode("ascii")]

    def readme_text(self):
        return self.entry(README_NAME).data.decode("utf-8-sig")

    def english_text(self):
        return self.entry("README.txt").data.decode("utf-8-sig")

    def test_names_are_the_release_version(self):
        header = read(ARGS.version_header).decode("ascii")
        shown = ".".join(re.search(rf"#define FERNHOLT_VERSION_{part} (\d+)", header).group(1)
                         for part in ("MAJOR", "MINOR", "PATCH"))
        self.assertEqual(RELEASE.version, shown, "the zip's version is not the exe's")
        self.assertEqual(os.path.basename(ARGS.zip), f"FernholtUpdate-{shown}.zip")
        self.assertIn(f"バージョン {shown}", self.readme_text())
        self.assertIn(f"FernholtUpdate {shown} ", self.english_text())

    def test_holds_one_folder_with_the_files_in_a_fixed_order(self):
        names = [entry.name.decode("ascii") for entry in self.entries]
        self.assertEqual(names, [self.folder] + [self.folder + name for name in FILE_NAMES])
        folder = self.entries[0]
        self.assertEqual((folder.size, folder.external_attributes & 0x10), (0, 0x10))

    def test_every_name_is_ascii_and_every_archiver_lists_the_same(self):
        # Explorer's zip folder reads a name without the UTF-8 flag in the
        # reader's OEM code page and ignores Unicode path fields: only ASCII
        # shows right on every Windows.
        tool_zip = tool_zip_path()
        for path, entries in ((ARGS.zip, self.entries), (tool_zip, read_raw_zip(read(tool_zip)))):
            names = []
            for entry in entries:
                with self.subTest(zip=os.path.basename(path), name=entry.name):
                    self.assertTrue(entry.name.isascii())
                    self.assertEqual(entry.name, entry.local_name)
                    self.assertEqual(entry.extra, entry.local_extra)
                    self.assertEqual(sorted(entry.extra), [] if RELEASE.source_date_epoch is None
                                     else [0x5455])
                    names.append(entry.name.decode("ascii"))
            listed = names_archivers_list(path)
            print(f"{os.path.basename(path)}: listed by {sorted(listed)}", file=sys.stderr)
            for archiver, found in listed.items():
                with self.subTest(zip=os.path.basename(path), archiver=archiver):
                    self.assertEqual(found, names if archiver != "7-Zip"
                                     else [name.rstrip("/") for name in names])
        # The Japanese read-me keeps its Japanese title inside.
        self.assertIn("はじめにお読みください", "\n".join(self.readme_text().splitlines()[:5]))

    def test_tool_ships_apart_with_its_readme(self):
        folder = f"fernholt-tool-{RELEASE.version}/"
        with zipfile.ZipFile(tool_zip_path()) as archive:
            self.assertEqual(archive.namelist(),
                             [folder, folder + TOOL_EXE_NAME, folder + "README.md"])
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.read(folder + TOOL_EXE_NAME), read(RELEASE.tool_exe))
            self.assertEqual(archive.read(folder + "README.md"), read(TOOL_README))
        self.assertNotIn(TOOL_EXE_NAME, FILE_NAMES)
        self.assertEqual(read(os.path.join(self.dist, TOOL_EXE_NAME)), read(RELEASE.tool_exe))

    def test_every_entry_carries_the_release_time(self):
        epoch = expected_release_time()
        self.assertEqual(RELEASE.source_date_epoch, epoch,
                         "the build's release time is not $SOURCE_DATE_EPOCH or the commit's")
        # With no release time at all: the first MS-DOS day, no time stamps.
        moment = zip_writer.release_date_time(epoch)
        date, time = zip_writer.dos_date_time(*moment)
        if epoch is not None:
            shown = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
            self.assertEqual(moment[:5], (shown.year, shown.month, shown.day, shown.hour,
                                          shown.minute))
        for entry in self.entries:
            with self.subTest(name=entry.name):
                self.assertEqual((entry.date, entry.time), (date, time))
                self.assertEqual(entry.extra.get(0x5455),
                                 None if epoch is None else struct.pack("<BI", 1, epoch))
        for name in EXE_NAMES:
            with self.subTest(exe=name):
                self.assertEqual(pe_time_stamp(self.entry(name).data), epoch or 0)

    def test_headers_agree_and_crcs_and_sizes_hold(self):
        for entry in self.entries:
            with self.subTest(name=entry.name):
                self.assertEqual(zlib.crc32(entry.data), entry.crc)
                self.assertEqual(len(entry.data), entry.size)
                self.assertEqual(
                    (entry.needed, entry.method, entry.time, entry.date, entry.crc,
                     entry.compressed_size, entry.size),
                    (entry.local_needed, entry.local_method, entry.local_time, entry.local_date,
                     entry.local_crc, entry.local_compressed_size, entry.local_size))

    def test_zipfile_reads_the_files_back(self):
        with zipfile.ZipFile(ARGS.zip) as archive:
            self.assertEqual(archive.namelist(),
                             [self.folder] + [self.folder + name for name in FILE_NAMES])
            self.assertIsNone(archive.testzip())
            for info in archive.infolist():
                self.assertEqual(info.flag_bits & 0x0800, 0, info.filename)
            for name, path in zip(EXE_NAMES, RELEASE.exe):
                self.assertEqual(archive.read(self.folder + name), read(path))

    def test_unsigned_release_ships_the_built_exes_and_says_so(self):
        for name, path in zip(EXE_NAMES, RELEASE.exe):
            with self.subTest(exe=name):
                self.assertEqual(self.entry(name).data, read(path))
                self.assertEqual(read(os.path.join(self.dist, name)), read(path))
        self.assertIn("NOT signed", self.build_output)
        self.assertIn("デジタル署名がありません", self.readme_text())
        self.assertIn("is not signed", self.english_text())
        # The SmartScreen warning an unsigned download meets, and its way on.
        self.assertIn('"Windows protected your PC"', self.english_text())
        self.assertIn('"More info" and then "Run anyway"', self.english_text())

    def test_sha256sums_covers_the_zip_and_the_exes(self):
        sums = read(os.path.join(self.dist, "SHA256SUMS")).decode("ascii")
        listed = {}
        for line in sums.splitlines():
            digest, name = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line).groups()
            listed[name] = digest
        tool_zip = tool_zip_path()
        self.assertEqual(sorted(listed), sorted([os.path.basename(ARGS.zip),
                                                 os.path.basename(tool_zip), TOOL_EXE_NAME]
                                                + EXE_NAMES))
        self.assertEqual(listed[os.path.basename(ARGS.zip)], hashlib.sha256(self.blob).hexdigest())
        self.assertEqual(listed[os.path.basename(tool_zip)],
                         hashlib.sha256(read(tool_zip)).hexdigest())
        self.assertEqual(listed[TOOL_EXE_NAME], hashlib.sha256(read(RELEASE.tool_exe)).hexdigest())
        for name in EXE_NAMES:
            self.assertEqual(listed[name], hashlib.sha256(self.entry(name).data).hexdigest())
        if shutil.which("sha256sum"):
            check = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=self.dist,
                                   capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_readmes_are_utf8_with_a_bom_and_crlf_lines(self):
        for name in (README_NAME, "README.txt"):
            with self.subTest(name):
                data = self.entry(name).data
                self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
                text = data[3:].decode("utf-8")  # strict: any stray byte fails
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertNotIn(b"\r", data.replace(b"\r\n", b""))
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
                for number, line in enumerate(text.split("\r\n"), start=1):
                    self.assertLessEqual(display_columns(line), MAX_README_COLUMNS,
                                         f"line {number}")
                    self.assertNotIn("@", line.replace(self.contact, "") if self.contact else line,
                                     f"line {number}: a marker")

    def test_readmes_show_every_message_the_program_can_show(self):
        texts = {name: text for name, text in self.messages.items() if name.endswith("Text")}
        captions = {name: text for name, text in self.messages.items()
                    if name.endswith("Caption")}
        # Nineteen texts and two captions: fewer means the table was misread.
        self.assertEqual(len(texts), 19, sorted(self.messages))
        self.assertEqual(len(captions), 2, sorted(self.messages))
        readme = self.readme_text()
        boxes = english_boxes(self.english_text())
        # A text too long for one line goes on over the next ones, indented
        # alike.
        unwrapped = re.sub(r"\r\n[ \u3000]*", "", readme)
        for name, text in texts.items():
            with self.subTest(message=name):
                self.assertIn(text, unwrapped)
                caption = CAPTION[name]
                self.assertIn((MESSAGES[caption] + CAPTION_JOIN + ENGLISH[caption],
                               ENGLISH[name], text), boxes)
        for name, caption in captions.items():
            with self.subTest(caption=name):
                self.assertIn(f"タイトル「{caption}」", readme)
        self.assertNotIn("題名", readme)

    def test_readmes_cover_use_repeats_long_paths_and_undo(self):
        readme = self.readme_text()
        for words in ("を終了してください", "FernholtUpdate.exe を1回だけダブルクリック",
                      "同じデータが2回追加されます", "約240文字",
                      "「ファイル名拡張子」", "［ファイルの場所を開く］", "「GlobalData - コピー.bak」",
                      "戻せるのは最後の1回の更新だけです",
                      "FernholtUndo.exe をダブルクリックします。",
                      "もう一度 FernholtUndo.exe を実行すると",
                      "certutil -hashfile FernholtUpdate.exe SHA256"):
            with self.subTest(words=words):
                self.assertIn(words, readme)
        self.assertNotIn("GlobalData.sav.bak", readme)
        self.assertNotIn("約120文字", readme)  # a narrow path's limit, gone
        english = self.english_text()
        for words in ("adds it twice", "about 240 characters", '"File name extensions"',
                      "GlobalData - Copy.bak", "Only the last run can be undone",
                      "double-click FernholtUndo.exe", "again to redo",
                      "certutil -hashfile FernholtUpdate.exe SHA256"):
            with self.subTest(words=words):
                self.assertIn(words, english)

    def test_readmes_say_when_the_missing_save_box_shows_and_when_not(self):
        # An empty save beside a good backup is refused as a missing one;
        # a damaged backup stops nothing, and the player must not be sent
        # round between the two programs for it.
        readme = self.readme_text()
        for words in ("0 バイト（空）のときも同じです", "空の GlobalData.sav は、そのときバックアップ",
                      "このメッセージは表示されず、新しい",
                      "壊れたバックアップはそのまま残します",
                      "FernholtUpdate.exe が\r\n  新しいセーブデータを作ります"):
            with self.subTest(words=words):
                self.assertIn(words, readme)
        english = self.english_text()
        for words in ("GlobalData.sav is missing, or empty (0 bytes",
                      "an empty GlobalData.sav\r\n      becomes the backup",
                      "does not stop the updater: it starts a new save and leaves the backup",
                      "FernholtUpdate.exe starts a\r\n      new save and leaves GlobalData.bak"):
            with self.subTest(words=words):
                self.assertIn(words, english)

    def test_readmes_say_to_extract_the_zip_before_anything_else(self):
        # Run from inside the zip, the updater is copied away from its Add.txt.
        for text, first_step, next_step in (
                (self.readme_text(), "1. まず、ZIP ファイルを展開してください。",
                 "2. Fernholt を終了してください。"),
                (self.english_text(), '1. First extract the zip: right-click it, choose '
                 '"Extract All"', "2. Close Fernholt."),
        ):
            with self.subTest(first_step=first_step):
                self.assertIn(first_step, text)
                self.assertIn(next_step, text)
                self.assertLess(text.index(first_step), text.index(next_step))

    def test_the_release_target_refuses_a_build_that_names_no_list_or_no_contact(self):
        if RELEASE.add_txt and RELEASE.contact:
            self.skipTest("this build names a list and a contact")
        self.assertNotEqual(self.build.returncode, 0, self.build.stdout)
        if not RELEASE.add_txt:
            self.assertIn("no Add.txt was given", self.build.stdout)
            self.assertIn("-DFERNHOLT_ADD_TXT=path/to/Add.txt", self.build.stdout)
        if not RELEASE.contact:
            self.assertIn("no support contact was given", self.build.stdout)
            self.assertIn("-DFERNHOLT_CONTACT=https://example.com/support", self.build.stdout)
            self.assertIn("-DFERNHOLT_CONTACT=none", self.build.stdout)
        self.assertEqual(self.left_in_dist, [])

    def test_sample_list_is_shipped_as_a_sample(self):
        if RELEASE.add_txt and not packer.is_sample(RELEASE.add_txt):
            self.skipTest("this build ships the publisher's list")
        self.assertEqual(self.entry("Add.txt").data, read(packer.SAMPLE_ADD_TXT))
        self.assertIn("追加するデータの一覧（見本）", self.readme_text())
        self.assertIn("見本のデータが", self.readme_text())
        self.assertIn("only a sample", self.english_text())

    def test_readmes_give_the_contact_wherever_they_send_a_player_to_support(self):
        for text, prefix in ((self.readme_text(), "お問い合わせ先: "),
                             (self.english_text(), "Contact: ")):
            check_support_lines(self, text, self.contact)
            lines = [line for line in text.split("\r\n") if line.startswith(prefix)]
            self.assertEqual(lines, [prefix + self.contact] if self.contact else [])

    def test_packing_again_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            code, words = pack(folder)
            self.assertEqual(code, 0, words)
            self.assertEqual(read(os.path.join(folder, os.path.basename(ARGS.zip))), self.blob)


class PublisherListTest(unittest.TestCase):
    """The publisher's list and contact, packed by the release target's own
    packer and checker."""

    def test_a_scrambled_list_is_shipped_byte_for_byte_and_not_called_a_sample(self):
        scrambled = subprocess.run([RELEASE.tool, "scramble", packer.SAMPLE_ADD_TXT],
                                   capture_output=True, check=True).stdout
        with tempfile.TemporaryDirectory() as folder:
            add_txt = os.path.join(folder, "Add.txt")
            with open(add_txt, "wb") as out:
                out.write(scrambled)
            dist = os.path.join(folder, "dist")
            code, words = pack(dist, add_txt=add_txt, contact="support@vorlane.example")
            self.assertEqual(code, 0, words)
            zip_path = os.path.join(dist, f"FernholtUpdate-{RELEASE.version}.zip")
            with zipfile.ZipFile(zip_path) as archive:
                folder_name = f"FernholtUpdate-{RELEASE.version}/"
                self.assertEqual(archive.read(folder_name + "Add.txt"), scrambled)
                readme = archive.read(folder_name + README_NAME).decode("utf-8-sig")
                english = archive.read(folder_name + "README.txt").decode("utf-8-sig")
        self.assertNotIn("見本", readme)
        self.assertNotIn("sample", english.lower())
        self.assertIn("お問い合わせ先: support@vorlane.example\r\n", readme)
        self.assertIn("Contact: support@vorlane.example\r\n", english)

    def test_a_list_the_strict_check_refuses_stops_the_release(self):
        # Lone CR line ends: the updater reads one line, so no identifier.
        with tempfile.TemporaryDirectory() as folder:
            add_txt = os.path.join(folder, "Add.txt")
            with open(add_txt, "wb") as out:
                out.write(b"[Add]\r501\r502\r")
            dist = os.path.join(folder, "dist")
            self.assertEqual(pack(dist)[0], 0)  # a release an earlier run left
            code, words = pack(dist, add_txt=add_txt)
            self.assertEqual(code, 1, words)
            self.assertIn("is not fit to ship", words)
            self.assertIn("list --strict", words)
            self.assertEqual(os.listdir(dist), [])

    def test_without_a_contact_the_readmes_say_nothing_of_support(self):
        with tempfile.TemporaryDirectory() as dist:
            code, words = pack(dist, contact=packer.NO_CONTACT_GIVEN)
            self.assertEqual(code, 0, words)
            for text in readmes_of(os.path.join(dist, f"FernholtUpdate-{RELEASE.version}.zip")):
                check_support_lines(self, text, "")
                # What the read-mes say to do stands without the contact.
                self.assertTrue("Keep it as it\r\n      is.\r\n" in text
                                or "そのまま保管してください。" in text, text)

    def test_no_list_or_no_required_signature_is_no_release(self):
        cases = [("no list", {"add_txt": ""}, "no Add.txt was given"),
                 ("no contact", {"contact": ""}, "no support contact was given"),
                 ("a signature required, no certificate", {"require_signature": True},
                  "a signed release is required")]
        for label, changes, words in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as dist:
                self.assertEqual(pack(dist)[0], 0)  # a release an earlier run left
                code, output = pack(dist, **changes)
                self.assertEqual(code, 1, output)
                self.assertIn(words, output)
                self.assertIn("no release was written", output)
                self.assertEqual(os.listdir(dist), [])

    def test_a_contact_that_does_not_fit_a_line_is_refused(self):
        longest = "https://support.vorlane.example/" + "x" * (
            readme_text.MAX_CONTACT_CHARACTERS - len("https://support.vorlane.example/"))
        cases = [("a\nb", "one line"), ("サポート窓口", "must be ASCII"),
                 (longest + "x", f"at most {readme_text.MAX_CONTACT_CHARACTERS} characters")]
        for contact, words in cases:
            with self.subTest(contact=contact), tempfile.TemporaryDirectory() as folder:
                code, output = pack(folder, contact=contact)
                self.assertEqual(code, 1, output)
                self.assertIn(words, output)
                self.assertEqual(os.listdir(folder), [])
        # The longest that is taken fits every line it is put on.
        with tempfile.TemporaryDirectory() as folder:
            code, output = pack(folder, contact=longest)
            self.assertEqual(code, 0, output)
            for text in readmes_of(os.path.join(folder, f"FernholtUpdate-{RELEASE.version}.zip")):
                check_support_lines(self, text, longest)
                for line in text.split("\r\n"):
                    self.assertLessEqual(display_columns(line), MAX_README_COLUMNS, line)


class SignerTest(unittest.TestCase):
    """What the packer makes of a signer that fails, with a stand-in for
    osslsigncode that writes its -out file and then exits as told."""

    def sign_with_tool(self, folder, exit_code, writes):
        tool = os.path.join(folder, "fake-osslsigncode")
        with open(tool, "w", encoding="ascii") as out:
            out.write("#!/bin/sh\n"
                      + ('while [ "$1" != -out ]; do shift; done; echo signed > "$2"\n'
                         if writes else "")
                      + f"exit {exit_code}\n")
        os.chmod(tool, 0o755)
        source = os.path.join(folder, "a.exe")
        with open(source, "wb") as out:
            out.write(b"MZ")
        target = os.path.join(folder, "signed.exe")
        signer = code_signing.Signer("cert.p12", "", "", tool)
        return lambda: signer.sign(source, target, "a"), target

    def test_a_failed_signing_leaves_no_signed_file(self):
        cases = [("exits 1 after writing its file", 1, True),
                 ("exits 0 without writing one", 0, False)]
        for label, exit_code, writes in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                sign, target = self.sign_with_tool(folder, exit_code, writes)
                with self.assertRaises(code_signing.SigningError):
                    sign()
                self.assertFalse(os.path.exists(target))


class ZipWriterTest(unittest.TestCase):
    def test_zipfile_reads_names_times_and_data_back(self):
        noise = random.Random(7).randbytes(4096)
        entries = [("docs/", None), ("docs/text.txt", "本文\r\n".encode("cp932") * 50),
                   ("noise.bin", noise), ("empty.txt", b"")]
        epoch = int(datetime.datetime(2023, 12, 31, 23, 59, 59,
                                      tzinfo=datetime.timezone.utc).timestamp())
        blob = zip_writer.zip_bytes(entries, epoch=epoch)
        with zipfile.ZipFile(io.BytesIO(blob)) as archive:
            self.assertIsNone(archive.testzip())
            infos = archive.infolist()
            self.assertEqual([info.filename for info in infos], [name for name, _ in entries])
            for (name, data), info in zip(entries, infos):
                self.assertEqual(archive.read(info), data or b"")
                self.assertEqual(info.date_time, (2023, 12, 31, 23, 59, 58))  # 2-second steps
                self.assertEqual(info.flag_bits & 0x0800, 0)
            self.assertTrue(infos[0].is_dir())
            methods = {info.filename: info.compress_type for info in infos}
        self.assertEqual(methods["docs/text.txt"], zipfile.ZIP_DEFLATED)
        self.assertEqual(methods["noise.bin"], zipfile.ZIP_STORED)  # deflate would grow it

    def test_release_time_edges(self):
        cases = [
            (None, (1980, 1, 1, 0, 0, 0), False),
            (0, (1980, 1, 1, 0, 0, 0), True),  # before MS-DOS time: its first day
            (315532800, (1980, 1, 1, 0, 0, 0), True),
            (1700000001, (2023, 11, 14, 22, 13, 20), True),  # odd second: rounded down
        ]
        for epoch, shown, stamped in cases:
            with self.subTest(epoch=epoch):
                blob = zip_writer.zip_bytes([("a.txt", b"x")], epoch=epoch)
                with zipfile.ZipFile(io.BytesIO(blob)) as archive:
                    self.assertEqual(archive.infolist()[0].date_time, shown)
                (entry,) = read_raw_zip(blob)
                self.assertEqual(0x5455 in entry.extra, stamped)

    def test_same_entries_give_the_same_bytes(self):
        entries = [("folder/", None), ("folder/a.txt", b"abc" * 100)]
        self.assertEqual(zip_writer.zip_bytes(entries, epoch=1), zip_writer.zip_bytes(entries, epoch=1))
        self.assertNotEqual(zip_writer.zip_bytes(entries, epoch=1),
                            zip_writer.zip_bytes(entries, epoch=1 << 30))

    def test_refuses_names_it_cannot_store(self):
        # Archivers read names outside ASCII each their own way.
        for name in ("はじめにお読みください.txt", "ソフト.txt", "한국어.txt", "café.txt",
                     "docs/\u00a0.txt"):
            with self.subTest(name=name), self.assertRaisesRegex(ValueError, "not ASCII"):
                zip_writer.zip_bytes([(name, b"x")])
        with self.assertRaisesRegex(ValueError, "twice"):
            zip_writer.zip_bytes([("a.txt", b"1"), ("a.txt", b"2")])
        with self.assertRaisesRegex(ValueError, "folder"):
            zip_writer.zip_bytes([("a/", b"data")])

    def test_dos_date_time_range(self):
        self.assertEqual(zip_writer.dos_date_time(1980, 1, 1, 0, 0, 0), (0x0021, 0))
        self.assertEqual(zip_writer.dos_date_time(2000, 1, 1, 0, 0, 0), (0x2821, 0))
        with self.assertRaises(ValueError):
            zip_writer.dos_date_time(1979, 12, 31, 0, 0, 0)


class ReadmeTextTest(unittest.TestCase):
    SOURCE = ("\ufeff版 @VERSION@\r\n@SAMPLE 見本\n@LIST 配布\n@SIGNED 署名あり\n"
              "@UNSIGNED 署名なし\n@CONTACT 窓口:\n  @CONTACT@\n@NOCONTACT 窓口なし\n"
              "\u00a9 VORLANE\n\n@CONTACT 連絡先\n@CONTACT\n連絡先: @CONTACT@\n").encode("utf-8")

    def test_markers_follow_the_release(self):
        cases = [
            # No blank lines are left where a closing section is left out.
            (readme_text.Release("9.8.7"),
             ["版 9.8.7", "見本", "署名なし", "窓口なし", "\u00a9 VORLANE"]),
            (readme_text.Release("1.0.0", contact="https://vorlane.example/@VERSION@",
                                 sample_list=False, signed=True),
             ["版 1.0.0", "配布", "署名あり", "窓口:", "  https://vorlane.example/@VERSION@",
              "\u00a9 VORLANE", "", "連絡先", "", "連絡先: https://vorlane.example/@VERSION@"]),
        ]
        for release, lines in cases:
            with self.subTest(release=release):
                made = readme_text.readme(self.SOURCE, release)
                self.assertEqual(made, ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-8"))

    def test_line_ends_become_crlf(self):
        self.assertEqual(readme_text.crlf_lines("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n")
        self.assertEqual(readme_text.crlf_lines("a\n\nb\n"), "a\r\n\r\nb\r\n")

    def test_an_unknown_marker_is_refused(self):
        with self.assertRaisesRegex(ValueError, "unknown read-me marker"):
            readme_text.readme(b"@SAMPEL x\n", readme_text.Release("1"))


def take_release_arguments(argv, dist):
    """Reads the release target's arguments, as the packer does."""
    global RELEASE
    RELEASE = packer.parse_args(argv + ["--dist", dist])
    EXE_NAMES[:] = [os.path.basename(path) for path in RELEASE.exe]
    if os.path.basename(RELEASE.tool_exe) != TOOL_EXE_NAME:
        raise SystemExit(f"the tool's exe is {RELEASE.tool_exe}, not {TOOL_EXE_NAME}")
    FILE_NAMES[:] = [README_NAME, "README.txt"] + EXE_NAMES + ["Add.txt"]


def main():
    global ARGS
    parser = argparse.ArgumentParser(allow_abbrev=False)
    for option in ("--cmake", "--build-dir", "--zip", "--version-header"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    take_release_arguments(rest, os.path.dirname(ARGS.zip))
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
