"""What a program did to the names in one folder, as the kernel saw it: its
renames into the folder and the flushes of the folder itself, from an strace
of the program (and of every process it starts, wineserver included).

A rename is on the disk only once the folder has been synced after it, so a
test compares the sequence with the one the program must make.

Import it with this folder (scripts/) on sys.path.
"""

import os
import re
import shutil

CALLS = "rename,renameat,renameat2,fsync,fdatasync"

_DONE = re.compile(r"^(\d+) +(\w+)\((.*)\) += (-?\d+)")
_UNFINISHED = re.compile(r"^(\d+) +(\w+)\((.*) <unfinished \.\.\.>$")
_RESUMED = re.compile(r"^(\d+) +<\.\.\. (\w+) resumed>(.*)\) += (-?\d+)")
_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
_FD_PATH = re.compile(r"^\d+<(.*)>$")


def strace_command(trace_path):
    """The words that run a command under strace, writing trace_path; None
    where there is no strace (scripts/setup-debian.sh installs it)."""
    if not shutil.which("strace"):
        return None
    # -y names each descriptor's file; -qq leaves out attach and exit lines;
    # --seccomp-bpf stops the tracees at the traced calls alone.
    return ["strace", "-f", "-y", "-qq", "--seccomp-bpf", "-s", "4096", "-o", str(trace_path), "-e",
            "trace=" + CALLS]


def _unquoted(text):
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1").decode(
        "utf-8", "replace")


def _completed_calls(lines):
    """(name, arguments) of each call that returned 0, in the order they
    returned."""
    pending = {}
    for line in lines:
        match = _DONE.match(line)
        if match:
            pid, name, arguments, result = match.groups()
        elif _UNFINISHED.match(line):
            pid, name, arguments = _UNFINISHED.match(line).groups()
            pending[pid] = arguments
            continue
        elif _RESUMED.match(line):
            pid, name, rest, result = _RESUMED.match(line).groups()
            arguments = pending.pop(pid, "") + rest
        else:
            continue
        if result == "0":
            yield name, arguments


def folder_events(trace_text, folder):
    """What happened to folder's names, in order: "rename A -> B" for each
    rename that landed in it (its names alone) and "sync" for each flush of
    the folder itself."""
    folder = os.path.realpath(folder)
    events = []
    for name, arguments in _completed_calls(trace_text.splitlines()):
        if name in ("fsync", "fdatasync"):
            fd = _FD_PATH.match(arguments.strip())
            if fd and os.path.realpath(_unquoted(fd.group(1))) == folder:
                events.append("sync")
            continue
        paths = [_unquoted(p) for p in _STRING.findall(arguments)]
        if len(paths) != 2:
            continue
        source, target = paths
        # Relative names are the tracee's own; the programs here name whole paths.
        if os.path.realpath(os.path.dirname(target)) == folder:
            events.append("rename %s -> %s" % (os.path.basename(source),
                                               os.path.basename(target)))
    return events
