#!/usr/bin/env python3
"""Checks that the kill driver watches every disk call of the disk seam.

  check_disk_calls.py --nm NM --table disk_calls.h --seam OBJ... [--core OBJ...]

Lists the calls that the seam's objects (--seam) make into Windows and its C
runtime: their imports (__imp__CreateFileW@28) and the C functions that
neither they nor the rest of the core (--core) define. Each call must be a row
of the table's kWatchedCalls, which the driver stops at, or of kPassedCalls,
with why it may pass; each row must still be a call. kInlinedHelpers may
pass too, but need not be called: a compiler may inline them. The objects are 32-bit
COFF, whose C names begin with an underscore.

Prints one "ok:" or "FAIL:" line per finding and exits 1 when anything
failed, 2 when the objects or the table cannot be read.
"""

import argparse
import re
import subprocess
import sys


class Unreadable(Exception):
    pass


def symbols(nm, path):
    """The external symbols of one object: (defined, undefined)."""
    try:
        listing = subprocess.run([nm, "-P", "-g", path], check=True, capture_output=True,
                                 text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        raise Unreadable(f"{nm} {path}: {error}") from error
    defined, undefined = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        (undefined if fields[1] == "U" else defined).add(fields[0])
    return defined, undefined


def call_of(symbol):
    """The function a symbol calls, or None for a C++ name: those are the
    project's own or the C++ library's, and make no system call by name."""
    if symbol.startswith("__Z"):
        return None
    if symbol.startswith("__imp_"):
        symbol = symbol[len("__imp_"):]
    return re.sub(r"@\d+$", "", symbol[1:] if symbol.startswith("_") else symbol)


def rows(header, table, row_pattern):
    """The function names of one table of the header, comments left out."""
    text = re.sub(r"//[^\n]*", "", header)
    found = re.search(r"\b" + table + r"\[\]\s*=\s*\{(.*?)\n\};", text, re.S)
    if not found:
        raise Unreadable(f"no table {table}")
    names = re.findall(row_pattern, found.group(1))
    if not names:
        raise Unreadable(f"no rows in {table}")
    return names


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--seam", nargs="+", required=True)
    parser.add_argument("--core", nargs="*", default=[])
    args = parser.parse_args(argv)
    try:
        with open(args.table, encoding="utf-8") as file:
            header = file.read()
        watched = rows(header, "kWatchedCalls", r'\{\s*"(\w+)",\s*PathArguments::k\w+\s*\}')
        passed = rows(header, "kPassedCalls", r'\{\s*"(\w+)",\s*"[^"]')
        inlined = rows(header, "kInlinedHelpers", r'\{\s*"(\w+)",\s*"[^"]')
        own = set()
        made = {}  # call -> the objects that make it
        for path in args.seam:
            defined, undefined = symbols(args.nm, path)
            own |= defined
            for symbol in undefined:
                made.setdefault(symbol, set()).add(path)
        for path in args.core:
            own |= symbols(args.nm, path)[0]
    except (OSError, Unreadable) as error:
        print(f"error: {error}")
        return 2

    calls = {}
    for symbol, paths in made.items():
        call = None if symbol in own else call_of(symbol)
        if call:
            calls.setdefault(call, set()).update(paths)

    failures = []
    listed = watched + passed + inlined
    for name in sorted({n for n in listed if listed.count(n) > 1}):
        failures.append(f"{name} has more than one row")
    for call in sorted(set(calls) - set(listed)):
        objects = ", ".join(sorted(p.rsplit("/", 1)[-1] for p in calls[call]))
        failures.append(f"the disk seam calls {call} ({objects}), which the kill driver does "
                        "not watch: a row in kWatchedCalls, or in kPassedCalls with why")
    for name in watched + passed:
        if name not in calls:
            failures.append(f"{name} has a row but the disk seam no longer calls it")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"ok: the disk seam makes {len(calls)} calls, {len(watched)} of them watched")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
