#!/usr/bin/env python3
"""Writes the bundled sample installation: a save with two HS names, ten
identifiers and five CD values, and a plain Add.txt that adds 501 and 502."""
from pathlib import Path

from fernholt_formats import save_bytes

root = Path(__file__).resolve().parent.parent / "samples"

names = [b"Alder", b"Brin"]
ids = [101, 102, 103, 150, 200, 250, 300, 350, 400, 450]
cds = [7, 0, 12, 3, 0xFFFFFFFF]
save = save_bytes(names, ids, cds)
(root / "install" / "save").mkdir(parents=True, exist_ok=True)
(root / "install" / "save" / "GlobalData.sav").write_bytes(save)
(root / "app").mkdir(parents=True, exist_ok=True)
(root / "app" / "Add.txt").write_bytes(b"[Add]\r\n501\r\n502\r\n")
