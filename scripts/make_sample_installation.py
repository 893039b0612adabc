#!/usr/bin/env python3
"""Writes the bundled sample installation: a save with two HS names, ten
identifiers and five CD values, and a plain Add.txt that adds 501 and 502."""
import struct
from pathlib import Path

root = Path(__file__).resolve().parent.parent / "samples"


def section(tag, count, entries):
    return tag + struct.pack("<I", count) + entries


names = [b"Alder", b"Brin"]
ids = [101, 102, 103, 150, 200, 250, 300, 350, 400, 450]
cds = [7, 0, 12, 3, 0xFFFFFFFF]
save = (section(b"HS", len(names), b"".join(n.ljust(8, b"\0") for n in names))
        + section(b"ID", len(ids), struct.pack("<%di" % len(ids), *ids))
        + section(b"CD", len(cds), struct.pack("<%dI" % len(cds), *cds)))
(root / "install" / "save").mkdir(parents=True, exist_ok=True)
(root / "install" / "save" / "GlobalData.sav").write_bytes(save)
(root / "app").mkdir(parents=True, exist_ok=True)
(root / "app" / "Add.txt").write_bytes(b"[Add]\r\n501\r\n502\r\n")
