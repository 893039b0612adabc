#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/. Run it again after changing it;
the files it writes are committed so that a fuzz run needs no Python."""

import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "scripts"))
from fernholt_formats import save_bytes as save, scramble_bytes as scramble, section  # noqa: E402

SAVE_DIR = HERE / "corpus" / "save"
ADD_DIR = HERE / "corpus" / "add_list"
RAW_BLOCK = 64 * 1024  # the Add list reader's read size


def save_seeds():
    typical = save([b"ALICE", b"BOB"], [1, 2, 3, 100, 2500, -1, -2147483648, 2147483647, 0, 77],
                   [5, 0, 0xFFFFFFFF, 1 << 31, 12])
    return {
        "typical.sav": typical,
        "empty.sav": b"",
        "empty_lists.sav": save([], [], []),
        "truncated.sav": typical[:len(typical) - 30],
        "trailing.sav": save([b"ALICE", b"BOB"], [10, 20], [1], b"extra\0\xff\r\n"),
        # Bytes after a name's NUL are not kept, so a rewrite zeroes them.
        "unnormalised.sav": (b"HS" + struct.pack("<I", 2) + b"AB\0xyz\0\0" + b"FULLNAME" +
                             section(b"ID", 0, b"") + section(b"CD", 0, b"")),
        "huge_count.sav": b"HS" + struct.pack("<I", 0xFFFFFFFF) + b"ALICE\0\0\0",
        "bad_tag.sav": b"HS" + struct.pack("<I", 0) + b"IX" + struct.pack("<I", 0),
        "count_cut.sav": b"HS" + struct.pack("<I", 0) + b"ID\x01\x00",
        # Counts past the data: one within a 1 MiB section, read until the
        # stream ends, and one just over, checked against the size first.
        "short_entries.sav": (section(b"HS", 0, b"") + b"ID" + struct.pack("<I", 91) +
                              b"CD\x05\x00\x00"),
        "sized_short_entries.sav": (section(b"HS", 0, b"") + b"ID" +
                                    struct.pack("<I", (1 << 18) + 1) + struct.pack("<3i", 1, 2, 3)),
    }


def add_seeds():
    numbers = [b"100", b"-5", b" 42", b"+7", b"2147483648", b"x9", b""]
    plain_crlf = b"[Add]\r\n" + b"".join(n + b"\r\n" for n in numbers)
    scrambled = b"Fernholt list\r\n" + b"".join(scramble(n) + b"\r\n" for n in numbers)
    overlong = b"[Add]\n" + b" " * 254 + b"12345\n" + b"6\n"
    # A CR LF pair split by the first block boundary, and a lone CR after it.
    boundary = bytearray(b"[Add]\r\n")
    while len(boundary) < RAW_BLOCK - 8:
        boundary += b"123456\r\n"
    boundary += b"\n" * (RAW_BLOCK - 1 - len(boundary)) + b"\r\n" + b"99\r77\r\n" + b"\x1a1\r\n"
    assert boundary[RAW_BLOCK - 1:RAW_BLOCK + 1] == b"\r\n"
    return {
        "plain_crlf.txt": plain_crlf,
        "plain_lf.txt": plain_crlf.replace(b"\r\n", b"\n"),
        "scrambled_crlf.txt": scrambled,
        "overlong.txt": overlong,
        "eof_mark.txt": b"[Add]\r\n1\r\n2\x1a3\r\n",
        "lone_cr.txt": b"[Add]\r1\r\n2\r\r\n3\r",
        "wrap.txt": b"[Add]\n4294967297\n-2147483649\n99999999999999999999\n",
        "nul.txt": b"[Ad\0d]\n12\0 34\n",
        "block_boundary.txt": bytes(boundary),
        # As Windows editors save them: UTF-8 with a byte order mark, UTF-16.
        "utf8_mark.txt": b"\xef\xbb\xbf" + plain_crlf,
        "utf16le.txt": b"\xff\xfe" + "[Add]\r\n501\r\n".encode("utf-16-le"),
        "utf16be.txt": b"\xfe\xff" + "[Add]\r\n501\r\n".encode("utf-16-be"),
        # UTF-16 without a mark is told by its first line, whatever that says.
        "utf16le_unmarked.txt": "[Add]\r\n501\r\n".encode("utf-16-le"),
        "utf16be_unmarked.txt": "[Add]\r\n501\r\n".encode("utf-16-be"),
        "utf16le_scrambled.txt": scrambled.decode("ascii").encode("utf-16-le"),
        "utf16be_blank_first_line.txt": "\n501\n".encode("utf-16-be"),
        # NULs that do not alternate with ASCII are no UTF-16 line.
        "nul_pairs.txt": b"1\0\r\n" + scramble(b"5") + b"\n",
    }


def write_all(directory, seeds):
    directory.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


if __name__ == "__main__":
    write_all(SAVE_DIR, save_seeds())
    write_all(ADD_DIR, add_seeds())
