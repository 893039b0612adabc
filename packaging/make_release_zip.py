#!/usr/bin/env python3
"""Packs the player's release zip: FernholtUpdate.exe, FernholtUndo.exe, a
sample Add.txt and the Japanese read-me.

Players unpack it with Explorer or a Japanese archiver, so the read-me is
Shift-JIS (code page 932) with CR LF line ends, and every file name is stored
as code page 932 bytes with the UTF-8 flag (general purpose bit 11) clear, the
way Japanese archivers write them. zipfile always sets that flag for a name
outside ASCII, so the records are written here by hand.

The zip depends on its inputs alone: every entry carries one fixed time, and
entries are written in a fixed order.
"""

import argparse
import os
import struct
import sys
import zlib

README_NAME = "はじめにお読みください.txt"
NAME_ENCODING = "cp932"

# 2000-01-01 00:00:00, as MS-DOS date and time fields.
FIXED_DATE_TIME = (2000, 1, 1, 0, 0, 0)

LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")
CENTRAL_HEADER = struct.Struct("<IHHHHHHIIIHHHHHII")
END_OF_CENTRAL_DIRECTORY = struct.Struct("<IHHHHIIH")
LOCAL_SIGNATURE = 0x04034B50
CENTRAL_SIGNATURE = 0x02014B50
END_SIGNATURE = 0x06054B50

UTF8_NAME_FLAG = 0x0800
METHOD_STORED = 0
METHOD_DEFLATED = 8
VERSION_STORED = 10  # 1.0: what a stored entry needs
VERSION_DEFLATED = 20  # 2.0: what a deflated entry needs
# Made by: version 2.0 on MS-DOS/FAT, so that readers take the external
# attributes as DOS attributes.
MADE_BY = 20
DOS_ARCHIVE_ATTRIBUTE = 0x20
ZIP32_LIMIT = 0xFFFFFFFF


def dos_date_time(year, month, day, hour, minute, second):
    """The MS-DOS (date, time) fields; seconds are kept in 2-second steps."""
    if not 1980 <= year <= 2107:
        raise ValueError(f"an MS-DOS date cannot hold the year {year}")
    date = ((year - 1980) << 9) | (month << 5) | day
    time = (hour << 11) | (minute << 5) | (second // 2)
    return date, time


def crlf_lines(text):
    """text with every line ended by CR LF, the last one too."""
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines)


def readme_bytes(utf8_source, version):
    """The read-me as players get it: Shift-JIS, CR LF, version filled in.

    A character that code page 932 cannot hold is an error, not a '?': the
    player would see a wrong character in Notepad."""
    text = utf8_source.decode("utf-8")
    if text.startswith("\ufeff"):
        text = text[1:]
    text = crlf_lines(text.replace("@VERSION@", version))
    for number, line in enumerate(text.split("\r\n"), start=1):
        try:
            line.encode(NAME_ENCODING)
        except UnicodeEncodeError as error:
            bad = line[error.start]
            raise ValueError(
                f"read-me line {number}: {bad!r} (U+{ord(bad):04X}) has no code page 932 form"
            ) from None
    return text.encode(NAME_ENCODING)


def crlf_bytes(data):
    """data (an ASCII text file) with CR LF line ends throughout."""
    lines = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return b"".join(line + b"\r\n" for line in lines)


def compress(data):
    """(method, stored bytes): raw deflate, or the data itself when deflate
    does not make it smaller."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    packed = compressor.compress(data) + compressor.flush()
    if len(packed) < len(data):
        return METHOD_DEFLATED, packed
    return METHOD_STORED, data


def zip_bytes(entries, date_time=FIXED_DATE_TIME):
    """A whole zip of entries, a list of (name, data), in that order."""
    date, time = dos_date_time(*date_time)
    body = bytearray()
    directory = bytearray()
    seen = set()
    for name, data in entries:
        raw_name = name.encode(NAME_ENCODING)  # raises for a name cp932 lacks
        if raw_name in seen:
            raise ValueError(f"{name} is in the zip twice")
        seen.add(raw_name)
        if len(data) > ZIP32_LIMIT or len(raw_name) > 0xFFFF:
            raise ValueError(f"{name} is too large for a zip without Zip64")
        method, stored = compress(data)
        needed = VERSION_DEFLATED if method == METHOD_DEFLATED else VERSION_STORED
        crc = zlib.crc32(data) & 0xFFFFFFFF
        offset = len(body)
        flags = 0  # names are code page 932, so bit 11 stays clear
        body += LOCAL_HEADER.pack(LOCAL_SIGNATURE, needed, flags, method, time, date, crc,
                                  len(stored), len(data), len(raw_name), 0)
        body += raw_name
        body += stored
        directory += CENTRAL_HEADER.pack(CENTRAL_SIGNATURE, MADE_BY, needed, flags, method, time,
                                         date, crc, len(stored), len(data), len(raw_name), 0, 0,
                                         0, 0, DOS_ARCHIVE_ATTRIBUTE, offset)
        directory += raw_name
    if len(body) + len(directory) > ZIP32_LIMIT or len(entries) > 0xFFFF:
        raise ValueError("the zip is too large without Zip64")
    end = END_OF_CENTRAL_DIRECTORY.pack(END_SIGNATURE, 0, 0, len(entries), len(entries),
                                        len(directory), len(body), 0)
    return bytes(body + directory + end)


def release_entries(exe, add_txt, readme_source, version, undo_exe=None):
    """The release's entries, read-me first so that it is seen first."""
    return [
        (README_NAME, readme_bytes(readme_source, version)),
        ("FernholtUpdate.exe", exe),
    ] + ([("FernholtUndo.exe", undo_exe)] if undo_exe is not None else []) + [
        ("Add.txt", crlf_bytes(add_txt)),
    ]


def write_atomically(path, data):
    """Writes path so that it is never left half written."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "wb") as out:
        out.write(data)
    os.replace(temp, path)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, help="the built FernholtUpdate.exe")
    parser.add_argument("--undo-exe", help="the built FernholtUndo.exe")
    parser.add_argument("--add-txt", required=True, help="the sample Add.txt")
    parser.add_argument("--readme", required=True, help="the read-me source (UTF-8)")
    parser.add_argument("--version", required=True, help="the version the read-me names")
    parser.add_argument("--output", required=True, help="the zip to write")
    args = parser.parse_args(argv)
    try:
        entries = release_entries(read(args.exe), read(args.add_txt), read(args.readme),
                                  args.version,
                                  read(args.undo_exe) if args.undo_exe else None)
        write_atomically(args.output, zip_bytes(entries))
    except (OSError, ValueError) as error:
        print(f"make_release_zip: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
