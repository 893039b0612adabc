#!/usr/bin/env python3
"""Checks the release zip the way a Japanese player's machine meets it.

ReleaseZipTest builds the `release` target and takes the zip it made apart
with a reader of its own (raw records), then with zipfile. The message texts
it looks for in the read-me are those of scripts/fernholt_messages.py, which a
unit test holds to the program's own source, so a changed message that the
read-me does not follow fails here.
ZipWriterTest covers the packer's edge cases on small inputs.
"""

import argparse
import io
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import make_release_zip as packer  # noqa: E402
from fernholt_messages import MESSAGES  # noqa: E402

ARGS = None
README_NAME = "はじめにお読みください.txt"
EXPECTED_NAMES = {README_NAME, "FernholtUpdate.exe", "Add.txt"}
# Notepad does not wrap by default; a longer line runs off a small window.
MAX_README_LINE_BYTES = 80


# --- a reader of zip records, independent of the packer ---------------------

class RawEntry:
    pass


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


def read(path):
    with open(path, "rb") as source:
        return source.read()


def packer_arguments(output):
    return ["--exe", ARGS.exe, "--add-txt", ARGS.add_txt, "--readme", ARGS.readme,
            "--version", ARGS.version, "--output", output]


class ReleaseZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The zip checked is one that this build made, not one left behind.
        if os.path.exists(ARGS.zip):
            os.remove(ARGS.zip)
        build = subprocess.run([ARGS.cmake, "--build", ARGS.build_dir, "--target", "release"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if build.returncode != 0:
            raise AssertionError(f"building the release target failed:\n{build.stdout}")
        cls.blob = read(ARGS.zip)
        cls.entries = read_raw_zip(cls.blob)
        cls.by_name = {entry.name: entry for entry in cls.entries}
        cls.messages = MESSAGES

    def entry(self, name):
        return self.by_name[name.encode("cp932")]

    def readme_text(self):
        return self.entry(README_NAME).data.decode("cp932")

    def test_file_name_is_the_release_version(self):
        header = read(ARGS.version_header).decode("ascii")
        shown = re.search(r'#define FERNHOLT_VERSION_STRING "([^"]+)"', header).group(1)
        self.assertEqual(ARGS.version, shown, "the zip's version is not the exe's")
        self.assertEqual(os.path.basename(ARGS.zip), f"FernholtUpdate-{shown}.zip")

    def test_names_are_cp932_bytes_without_the_utf8_flag(self):
        for entry in self.entries:
            print(f"central {entry.name.hex(' ')}  local {entry.local_name.hex(' ')}  "
                  f"flags {entry.flags:#06x}/{entry.local_flags:#06x}", file=sys.stderr)
            self.assertEqual(entry.name, entry.local_name)
            self.assertEqual(entry.flags & 0x0800, 0, entry.name)
            self.assertEqual(entry.local_flags & 0x0800, 0, entry.name)
        readme = self.entry(README_NAME)
        self.assertEqual(readme.name, README_NAME.encode("cp932"))
        self.assertEqual(readme.name[:4], b"\x82\xcd\x82\xb6", "not Shift-JIS はじ")
        with self.assertRaises(UnicodeDecodeError):
            readme.name.decode("utf-8")

    def test_holds_exactly_the_three_files(self):
        names = [entry.name.decode("cp932") for entry in self.entries]
        self.assertEqual(len(names), 3)
        self.assertEqual(set(names), EXPECTED_NAMES)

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

    def test_zipfile_reads_it_as_cp932(self):
        with zipfile.ZipFile(ARGS.zip, metadata_encoding="cp932") as archive:
            self.assertEqual(set(archive.namelist()), EXPECTED_NAMES)
            self.assertIsNone(archive.testzip())
            for info in archive.infolist():
                self.assertEqual(info.flag_bits & 0x0800, 0, info.filename)
                self.assertEqual(info.date_time, packer.FIXED_DATE_TIME, info.filename)
            self.assertEqual(archive.read("FernholtUpdate.exe"), read(ARGS.exe))

    def test_exe_is_the_built_one(self):
        self.assertEqual(self.entry("FernholtUpdate.exe").data, read(ARGS.exe))

    def test_readme_is_shift_jis_with_crlf_lines(self):
        data = self.entry(README_NAME).data
        text = data.decode("cp932")  # strict: any stray byte fails
        self.assertTrue(data.endswith(b"\r\n"))
        self.assertNotIn(b"\r", data.replace(b"\r\n", b""))
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        self.assertFalse(text.startswith("\ufeff"))
        for number, line in enumerate(data.split(b"\r\n"), start=1):
            self.assertLessEqual(len(line), MAX_README_LINE_BYTES, f"line {number}")

    def test_readme_shows_every_message_the_program_can_show(self):
        texts = {name: text for name, text in self.messages.items() if name.endswith("Text")}
        captions = {name: text for name, text in self.messages.items()
                    if name.endswith("Caption")}
        # Twelve texts and two captions: fewer means the module was misread.
        self.assertEqual(len(texts), 12, sorted(self.messages))
        self.assertEqual(len(captions), 2, sorted(self.messages))
        readme = self.readme_text()
        # A text too long for one line goes on over the next ones, indented
        # alike.
        unwrapped = re.sub(r"\r\n[ \u3000]*", "", readme)
        for name, text in texts.items():
            with self.subTest(message=name):
                self.assertIn(text, unwrapped)
        for name, caption in captions.items():
            with self.subTest(caption=name):
                self.assertIn(f"「{caption}」", readme)

    def test_readme_covers_use_and_restore(self):
        readme = self.readme_text()
        self.assertIn(f"バージョン {ARGS.version}", readme)
        self.assertNotIn("@VERSION@", readme)
        self.assertIn("を終了してください", readme)
        self.assertIn("FernholtUpdate.exe と Add.txt を同じ", readme)
        self.assertIn("GlobalData.bak をコピーし", readme)

    def test_sample_add_txt_is_a_plain_list_with_crlf(self):
        data = self.entry("Add.txt").data
        self.assertTrue(data.startswith(b"[Add]\r\n"))
        self.assertTrue(data.endswith(b"\r\n"))
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        identifiers = data.split(b"\r\n")[1:-1]
        self.assertGreaterEqual(len(identifiers), 1)
        for line in identifiers:
            self.assertRegex(line, rb"^[0-9]+$")
            self.assertLess(int(line), 2**31)

    def test_packing_again_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as folder:
            again = os.path.join(folder, "again.zip")
            subprocess.run([sys.executable, packer.__file__] + packer_arguments(again),
                           check=True)
            self.assertEqual(read(again), self.blob)


class ZipWriterTest(unittest.TestCase):
    def test_line_ends_become_crlf(self):
        self.assertEqual(packer.crlf_lines("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n")
        self.assertEqual(packer.crlf_lines("a\n\nb\n"), "a\r\n\r\nb\r\n")
        self.assertEqual(packer.crlf_bytes(b"[Add]\n1\r\n2"), b"[Add]\r\n1\r\n2\r\n")
        self.assertEqual(packer.crlf_bytes(b"x\r\n\r\n"), b"x\r\n\r\n")

    def test_readme_conversion(self):
        source = "\ufeff版 @VERSION@\n完了しました。\n".encode("utf-8")
        self.assertEqual(packer.readme_bytes(source, "9.8.7"),
                         "版 9.8.7\r\n完了しました。\r\n".encode("cp932"))

    def test_readme_character_without_cp932_form_is_refused(self):
        # A copyright line is the likely one: cp932 has no U+00A9.
        source = "一行目\n\u00a9 VORLANE\n".encode("utf-8")
        with self.assertRaisesRegex(ValueError, "line 2.*U\\+00A9"):
            packer.readme_bytes(source, "1.0.0")

    def test_zipfile_reads_names_times_and_data_back(self):
        noise = random.Random(7).randbytes(4096)
        entries = [("説明.txt", "本文\r\n".encode("cp932") * 50), ("noise.bin", noise),
                   ("empty.txt", b"")]
        blob = packer.zip_bytes(entries, date_time=(2023, 12, 31, 23, 59, 58))
        with zipfile.ZipFile(io.BytesIO(blob), metadata_encoding="cp932") as archive:
            self.assertIsNone(archive.testzip())
            infos = archive.infolist()
            self.assertEqual([info.filename for info in infos], [name for name, _ in entries])
            for (name, data), info in zip(entries, infos):
                self.assertEqual(archive.read(info), data)
                self.assertEqual(info.date_time, (2023, 12, 31, 23, 59, 58))
                self.assertEqual(info.flag_bits & 0x0800, 0)
            methods = {info.filename: info.compress_type for info in infos}
        self.assertEqual(methods["説明.txt"], zipfile.ZIP_DEFLATED)
        self.assertEqual(methods["noise.bin"], zipfile.ZIP_STORED)  # deflate would grow it

    def test_refuses_names_it_cannot_store(self):
        with self.assertRaises(UnicodeEncodeError):
            packer.zip_bytes([("한국어.txt", b"x")])  # Hangul has no cp932 form
        with self.assertRaisesRegex(ValueError, "twice"):
            packer.zip_bytes([("a.txt", b"1"), ("a.txt", b"2")])

    def test_dos_date_time_range(self):
        self.assertEqual(packer.dos_date_time(1980, 1, 1, 0, 0, 0), (0x0021, 0))
        self.assertEqual(packer.dos_date_time(2000, 1, 1, 0, 0, 0), (0x2821, 0))
        with self.assertRaises(ValueError):
            packer.dos_date_time(1979, 12, 31, 0, 0, 0)

    def test_failed_pack_leaves_no_zip(self):
        with tempfile.TemporaryDirectory() as folder:
            readme = os.path.join(folder, "readme.txt")
            with open(readme, "wb") as out:
                out.write("\u00a9\n".encode("utf-8"))
            exe = os.path.join(folder, "FernholtUpdate.exe")
            with open(exe, "wb") as out:
                out.write(b"MZ")
            output = os.path.join(folder, "dist", "out.zip")
            status = packer.main(["--exe", exe, "--add-txt", exe, "--readme", readme,
                                  "--version", "1", "--output", output])
            self.assertEqual(status, 1)
            self.assertFalse(os.path.exists(output))
            status = packer.main(["--exe", os.path.join(folder, "missing.exe"), "--add-txt",
                                  exe, "--readme", readme, "--version", "1", "--output", output])
            self.assertEqual(status, 1)
            self.assertFalse(os.path.exists(output))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--cmake", "--build-dir", "--zip", "--version-header",
                   "--exe", "--add-txt", "--readme", "--version"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
