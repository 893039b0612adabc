"""The bytes of the files the updater reads, made the way the formats lay them
out: the save (GlobalData.sav) and the scrambled Add list. The tests, the fuzz
seed maker and the sample installation all write their files with this one
module, independently of the C++ code they check.

Import it with this folder (scripts/) on sys.path.
"""

import struct

HS_FIELD = 8  # bytes in one HS name field
PIECE = 255  # the updater reads a line in pieces of at most this many bytes


# --- the save ---------------------------------------------------------------

def section(tag, count, entries):
    """Tag, count and entries; the count is given apart so that a file can lie."""
    return tag + struct.pack("<I", count) + entries


def hs_field(name, tail=b""):
    """One 8-byte HS field: the name, then tail (bytes after the name's NUL
    that a rewrite must zero), then zeros."""
    field = name + (b"\0" + tail if tail else b"")
    assert len(field) <= HS_FIELD, field
    return field.ljust(HS_FIELD, b"\0")


def save_bytes(hs=(), ids=(), cd=(), trailing=b""):
    """A save file. hs holds names (bytes of at most 8) or whole 8-byte fields."""
    fields = b"".join(h if len(h) == HS_FIELD else hs_field(h) for h in hs)
    return (section(b"HS", len(hs), fields)
            + section(b"ID", len(ids), struct.pack("<%di" % len(ids), *ids))
            + section(b"CD", len(cd), struct.pack("<%dI" % len(cd), *cd))
            + trailing)


# --- the scrambled Add list -------------------------------------------------

def scramble_key(i):
    """The key byte at position i of a piece."""
    return 1 + (7 * (i % 16) + 3) % 31


def scramble_bytes(piece):
    """The line transform, positions from 0; it undoes itself, so it scrambles
    as well. Bytes at or below 0x20 and 0x7F, and bytes that would become one,
    are left alone."""
    out = bytearray(piece)
    for i, b in enumerate(out):
        if b > 0x20 and b != 0x7F:
            t = b ^ scramble_key(i)
            if t > 0x20 and t != 0x7F:
                out[i] = t
    return bytes(out)


def scramble_line(line):
    """Scrambles one line (its line feed included, if any). Positions restart
    with every piece the updater reads, so a long line is scrambled per piece."""
    return b"".join(scramble_bytes(line[i:i + PIECE]) for i in range(0, len(line), PIECE))
