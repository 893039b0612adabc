#!/usr/bin/env python3
"""Two clean builds of the same sources give the same release, byte for byte.

Copies the sources (what git tracks or would track, as they are in the work
tree) into two temporary folders of different names and depths, and builds
the Windows release in each, one after the other, in different time zones
and locales, with the publisher's scrambled list and a support contact set
as cache variables. FernholtUpdate.exe, fernholt-tool.exe, the zips and
SHA256SUMS must be identical. Each copy is committed to a repository of its
own, at the outer build's release time, so that both builds take their time
from the commit, as a plain build does.

Then one copy is configured again with a list that "fernholt-tool list
--strict" refuses: building the release must fail and leave dist/ empty.

  test_reproducible.py --cmake CMAKE --source DIR --tool CHECKER
                       --version V [--source-date-epoch N] [--jobs N]
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ARGS = None
CONTACT = "https://vorlane.example/support"
FALLBACK_EPOCH = "1700000000"  # for an outer build with no release time


def source_files(root):
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], cwd=root, capture_output=True, check=True)
    return [name for name in listed.stdout.decode("utf-8").split("\0")
            if name and os.path.isfile(os.path.join(root, name))]


def copy_sources(root, target, epoch):
    """Copies the sources into target and commits them there, at epoch."""
    for name in source_files(root):
        destination = os.path.join(target, name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copy2(os.path.join(root, name), destination)
    env = dict(os.environ, GIT_AUTHOR_DATE=f"@{epoch} +0000", GIT_COMMITTER_DATE=f"@{epoch} +0000")
    for command in (["init", "-q"], ["add", "-A"],
                    ["-c", "user.name=Release test", "-c", "user.email=release@test",
                     "commit", "-q", "-m", "sources under test"]):
        subprocess.run(["git"] + command, cwd=target, env=env, check=True,
                       stdout=subprocess.DEVNULL)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def pe_sections(data):
    """[(name, file offset, size)] of a PE file, to say where two differ."""
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    (count,) = struct.unpack_from("<H", data, pe + 6)
    (optional_size,) = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional_size
    sections = [("headers", 0, table + 40 * count)]
    for index in range(count):
        name, _, _, size, offset = struct.unpack_from("<8sIIII", data, table + 40 * index)
        sections.append((name.rstrip(b"\0").decode("latin-1"), offset, size))
    return sections


def where_they_differ(a, b, name):
    if len(a) != len(b):
        return f"{name}: {len(a)} bytes against {len(b)}"
    first = next(i for i in range(len(a)) if a[i] != b[i])
    place = ""
    if name.endswith(".exe"):
        for section, offset, size in pe_sections(a):
            if offset <= first < offset + size:
                place = f" (in {section}, {first - offset:#x} bytes in)"
    count = sum(1 for x, y in zip(a, b) if x != y)
    return f"{name}: {count} bytes differ, the first at {first:#x}{place}"


class ReproducibleReleaseTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="fernholt-repro-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        scrambled = subprocess.run(
            [ARGS.tool, "scramble", os.path.join(ARGS.source, "packaging", "Add.txt")],
            capture_output=True, check=True).stdout
        self.add_txt = os.path.join(self.work, "publisher", "Add.txt")
        os.makedirs(os.path.dirname(self.add_txt))
        with open(self.add_txt, "wb") as out:
            out.write(scrambled)

    def environment(self, zone, locale):
        env = {name: value for name, value in os.environ.items()
               if not name.startswith("FERNHOLT_SIGN_")}
        # The time must come from the commit, as in a plain build.
        env.pop("SOURCE_DATE_EPOCH", None)
        env.update(TZ=zone, LC_ALL=locale)
        return env

    @staticmethod
    def run_cmake(source, args, env):
        result = subprocess.run([ARGS.cmake] + args, cwd=source, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.returncode, result.stdout

    def configure(self, source, env, add_txt, *more):
        """Configures with the list (None: none named) and the contact, and more."""
        named = [f"-DFERNHOLT_ADD_TXT={add_txt}", f"-DFERNHOLT_CONTACT={CONTACT}"]
        code, output = self.run_cmake(
            source, ["--preset", "windows", "-DBUILD_TESTING=OFF",
                     f"-DFERNHOLT_HOST_TOOL={ARGS.tool}", *(named if add_txt else []), *more],
            env)
        self.assertEqual(code, 0, output)

    def build_release(self, source, env):
        return self.run_cmake(source, ["--build", "--preset", "windows", "--target", "release",
                                       f"-j{ARGS.jobs}"], env)

    def build(self, source, zone, locale):
        copy_sources(ARGS.source, source, ARGS.source_date_epoch or FALLBACK_EPOCH)
        env = self.environment(zone, locale)
        self.configure(source, env, self.add_txt)
        code, output = self.build_release(source, env)
        self.assertEqual(code, 0, output)
        dist = os.path.join(source, "dist")
        names = os.listdir(dist)
        for name in ("FernholtUpdate.exe", "fernholt-tool.exe",
                     f"FernholtUpdate-{ARGS.version}.zip",
                     f"fernholt-tool-{ARGS.version}.zip", "SHA256SUMS"):
            self.assertIn(name, names)
        return {name: read(os.path.join(dist, name)) for name in names}

    def test_two_builds_in_two_folders_give_the_same_release(self):
        first_source = os.path.join(self.work, "a")
        second_source = os.path.join(self.work, "second build", "of the", "sources")
        first = self.build(first_source, "UTC", "C.UTF-8")
        second = self.build(second_source, "Asia/Tokyo", "ja_JP.UTF-8")
        self.assertEqual(sorted(first), sorted(second))
        for name in first:
            with self.subTest(name=name):
                if first[name] != second[name]:
                    self.fail(where_they_differ(first[name], second[name], name))
        # No build folder's path is in an exe.
        for name in first:
            if name.endswith(".exe"):
                self.assertNotIn(self.work.encode(), first[name], name)

        # The cache variables reached the zip: the list byte for byte, the contact.
        zip_path = os.path.join(first_source, "dist", f"FernholtUpdate-{ARGS.version}.zip")
        with zipfile.ZipFile(zip_path) as archive:
            folder = f"FernholtUpdate-{ARGS.version}/"
            self.assertEqual(archive.read(folder + "Add.txt"), read(self.add_txt))
            self.assertIn(f"Contact: {CONTACT}\r\n".encode(), archive.read(folder + "README.txt"))

        # A list the strict check refuses stops the build, and no release is left.
        bad = os.path.join(self.work, "publisher", "lone-cr.txt")
        with open(bad, "wb") as out:
            out.write(b"[Add]\r501\r502\r")
        env = self.environment("UTC", "C.UTF-8")
        self.configure(first_source, env, bad)
        code, output = self.build_release(first_source, env)
        self.assertNotEqual(code, 0, output)
        self.assertIn("is not fit to ship", output)
        self.assertEqual(os.listdir(os.path.join(first_source, "dist")), [])

        # A list and a contact hold for the configure that names them: dropped
        # from the command line, neither ships again, and the release is refused.
        self.configure(first_source, env, None)
        with open(os.path.join(first_source, "build", "windows", "CMakeCache.txt"),
                  encoding="utf-8") as cache:
            self.assertFalse(CONTACT in cache.read(), "the contact stayed in the cache")
        code, output = self.build_release(first_source, env)
        self.assertNotEqual(code, 0, output)
        self.assertIn("no Add.txt was given", output)
        self.assertIn("no support contact was given", output)
        self.assertEqual(os.listdir(os.path.join(first_source, "dist")), [])

        # A signature required, and no certificate in the environment.
        self.configure(first_source, env, self.add_txt, "-DFERNHOLT_REQUIRE_SIGNATURE=ON")
        code, output = self.build_release(first_source, env)
        self.assertNotEqual(code, 0, output)
        self.assertIn("a signed release is required", output)
        self.assertEqual(os.listdir(os.path.join(first_source, "dist")), [])


def main():
    global ARGS
    parser = argparse.ArgumentParser(allow_abbrev=False)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source-date-epoch", default="")
    parser.add_argument("--jobs", default="4")
    ARGS = parser.parse_args()
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
