#!/usr/bin/env python3
"""Makes the release in DIST: FernholtUpdate-VERSION.zip for players,
fernholt-tool-VERSION.zip for publishers and support, the exes they hold,
and SHA256SUMS for the zips and the exes.

Each zip holds one folder of its own name, so that "extract here" does not
spill the files into the download folder. The players' one holds the
Japanese read-me README-ja.txt, the English README.txt, the exes given with
--exe (in that order) and Add.txt; the tool's one the exe given with
--tool-exe and the tool's README.md. Every name in either zip is ASCII, so
that every archiver, Explorer's own zip folder under any code page among
them, shows it right.

Add.txt is the publisher's list given with --add-txt, packed byte for byte;
without one there is no release, since every player would get whatever list
was packed. The sample list in this folder is packed only when it is named
so, and the read-mes then call it a sample. The list is first checked with
"fernholt-tool list --strict" (the --tool given must run on this machine),
and a list it refuses stops the release.

The read-mes give the publisher's support contact (--contact, a URL or a
mail address) wherever they send a player to support; without one there is
no release either, since a player would be sent to support with nowhere to
go. --contact none makes read-mes that say nothing of support.

The exes are signed with osslsigncode when the environment names the
publisher's certificate; without it the release is unsigned and the
read-mes say so:
  FERNHOLT_SIGN_PKCS12         the PKCS#12 file (certificate and key)
  FERNHOLT_SIGN_PASSWORD_FILE  a file whose first line is its password, or
  FERNHOLT_SIGN_PASSWORD       the password itself
  FERNHOLT_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server (optional)
With --require-signature a release the environment names no certificate for
is refused. Any failure leaves none of the release's files in DIST, and
exit 1.

Every zip entry carries the release time (--source-date-epoch, by default
$SOURCE_DATE_EPOCH), so that one commit always gives the same zip.

The usual way to run it is the build's release target:
  cmake --preset windows -DFERNHOLT_ADD_TXT=path/to/Add.txt
      -DFERNHOLT_CONTACT=https://example.com/support
      [-DFERNHOLT_REQUIRE_SIGNATURE=ON]
  cmake --build --preset windows --target release
Directly:
  make_release_zip.py --exe FernholtUpdate.exe --exe FernholtUndo.exe
      --tool-exe fernholt-tool.exe --tool build/native/fernholt-tool
      --version 1.0.0 --dist dist
      --add-txt Add.txt --contact https://example.com/support
      [--require-signature]
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import code_signing  # noqa: E402
import readme_text  # noqa: E402
import zip_writer  # noqa: E402

README_JA_NAME = "README-ja.txt"  # its Japanese title is inside it
README_EN_NAME = "README.txt"
ADD_TXT_NAME = "Add.txt"
TOOL_README_NAME = "README.md"
SUMS_NAME = "SHA256SUMS"
SAMPLE_ADD_TXT = os.path.join(HERE, "Add.txt")
TOOL_README = os.path.join(HERE, "..", "tools", "fernholt-tool", "README.md")
NO_LIST = ("no Add.txt was given: the release ships the publisher's list, so name it when "
           "configuring (cmake -DFERNHOLT_ADD_TXT=path/to/Add.txt) or to this script "
           f"(--add-txt path/to/Add.txt); the sample list {SAMPLE_ADD_TXT} is packed only when "
           "named so")
# The contact that stands for none: read-mes that say nothing of support.
NO_CONTACT_GIVEN = "none"
NO_CONTACT = ("no support contact was given: the read-mes send players to the publisher's "
              "support, so name it when configuring (cmake "
              "-DFERNHOLT_CONTACT=https://example.com/support, or a mail address) or to this "
              f"script (--contact ...); -DFERNHOLT_CONTACT={NO_CONTACT_GIVEN} (--contact "
              f"{NO_CONTACT_GIVEN}) makes read-mes that name no contact")
CHECK_TIMEOUT_SECONDS = 120


class ReleaseError(Exception):
    pass


def release_name(version):
    return f"FernholtUpdate-{version}"


def tool_release_name(version):
    return f"fernholt-tool-{version}"


def read(path):
    with open(path, "rb") as source:
        return source.read()


def check_add_txt(tool, path):
    """Runs "TOOL list --strict PATH"; ReleaseError with its words if it
    refuses the list or cannot run."""
    try:
        result = subprocess.run([tool, "list", "--strict", path], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=CHECK_TIMEOUT_SECONDS)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise ReleaseError(f"checking {path} with {tool} failed: {error}") from None
    if result.returncode != 0:
        words = result.stderr.decode("utf-8", "replace").strip()
        raise ReleaseError(f"{path} is not fit to ship (fernholt-tool list --strict exited "
                           f"{result.returncode}):\n{words}")


def is_sample(path):
    """Whether path is the sample list, however it is spelt."""
    try:
        return os.path.samefile(path, SAMPLE_ADD_TXT)
    except OSError:
        return False


def release_entries(version, exes, add_txt, readme_ja, readme_en):
    """The zip's entries, in their order: the folder, the read-mes first so
    that they are seen first, the exes ((name, bytes) in the order given),
    the list."""
    files = [(README_JA_NAME, readme_ja), (README_EN_NAME, readme_en)] + list(exes)
    files.append((ADD_TXT_NAME, add_txt))
    return folder_entries(release_name(version), files)


def tool_release_entries(version, tool_exe, tool_readme):
    """The tool's zip's entries: its folder, the exe ((name, bytes)), its
    README."""
    return folder_entries(tool_release_name(version), [tool_exe, (TOOL_README_NAME, tool_readme)])


def folder_entries(folder, files):
    """A zip's entries for files ((name, bytes)) in one folder, the folder first."""
    return [(folder + "/", None)] + [(folder + "/" + name, data) for name, data in files]


def sha256_sums(files):
    """SHA256SUMS as sha256sum writes it, for (name, bytes) pairs."""
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                   for name, data in files).encode("ascii")


def write_atomically(path, data):
    """Writes path so that it is never left half written."""
    temp = path + ".tmp"
    try:
        with open(temp, "wb") as out:
            out.write(data)
        os.replace(temp, path)
    finally:
        if os.path.exists(temp):
            os.remove(temp)


def remove_outputs(dist, names):
    for name in names:
        path = os.path.join(dist, name)
        if os.path.lexists(path):
            os.remove(path)


def make_release(args, environ=None):
    """Writes the release into args.dist; returns (zip path, signed)."""
    readme_text.check_contact(args.contact)
    exe_paths = args.exe + [args.tool_exe]
    exe_names = [os.path.basename(path) for path in exe_paths]
    if len(set(name.lower() for name in exe_names)) != len(exe_names):
        raise ReleaseError(f"two exes share a name: {exe_names}")
    zip_name = release_name(args.version) + ".zip"
    tool_zip_name = tool_release_name(args.version) + ".zip"
    outputs = exe_names + [zip_name, tool_zip_name, SUMS_NAME]
    os.makedirs(args.dist, exist_ok=True)
    # What an earlier run left must not pass for this one's if it fails.
    remove_outputs(args.dist, outputs)

    missing = [words for given, words in ((args.add_txt, NO_LIST), (args.contact, NO_CONTACT))
               if not given]
    if missing:
        raise ReleaseError("\n".join(missing))
    signer = code_signing.signer_from_environment(environ)
    if args.require_signature and signer is None:
        raise ReleaseError(f"a signed release is required (--require-signature, "
                           f"FERNHOLT_REQUIRE_SIGNATURE), but {code_signing.PKCS12} is not set")
    check_add_txt(args.tool, args.add_txt)
    add_txt = read(args.add_txt)
    contact = "" if args.contact == NO_CONTACT_GIVEN else args.contact
    release = readme_text.Release(version=args.version, contact=contact,
                                  sample_list=is_sample(args.add_txt), signed=signer is not None)
    readme_ja = readme_text.readme(read(args.readme_ja), release)
    readme_en = readme_text.readme(read(args.readme_en), release)
    tool_readme = read(args.tool_readme)
    with tempfile.TemporaryDirectory(prefix="fernholt-release-") as staging:
        exes = []
        for path, name in zip(exe_paths, exe_names):
            if signer:
                signed = os.path.join(staging, name)
                signer.sign(path, signed, os.path.splitext(name)[0])
                exes.append((name, read(signed)))
            else:
                exes.append((name, read(path)))
        tool_exe = exes[-1]
        blob = zip_writer.zip_bytes(
            release_entries(args.version, exes[:-1], add_txt, readme_ja, readme_en),
            epoch=args.source_date_epoch)
        tool_blob = zip_writer.zip_bytes(
            tool_release_entries(args.version, tool_exe, tool_readme),
            epoch=args.source_date_epoch)
    zips = [(zip_name, blob), (tool_zip_name, tool_blob)]
    files = exes + zips
    try:
        for name, data in files:
            write_atomically(os.path.join(args.dist, name), data)
        write_atomically(os.path.join(args.dist, SUMS_NAME), sha256_sums(zips + exes))
    except OSError:
        remove_outputs(args.dist, outputs)
        raise
    return os.path.join(args.dist, zip_name), signer is not None


def epoch_argument(text):
    if text == "":
        return None
    if not text.isdigit():
        raise argparse.ArgumentTypeError(f"{text!r} is not whole seconds since 1970")
    return int(text)


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0].replace("\n", " "),
        epilog="\n\n".join(__doc__.split("\n\n")[1:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", action="append", required=True,
                        help="an exe for the players' zip, e.g. the built FernholtUpdate.exe; "
                             "repeat for each, in the zip's order")
    parser.add_argument("--tool-exe", required=True,
                        help="the built fernholt-tool.exe, shipped apart in its own zip")
    parser.add_argument("--tool", required=True,
                        help="a fernholt-tool that runs on this machine, to check Add.txt")
    parser.add_argument("--version", required=True,
                        help="the release's version (res/version.h), for names and read-mes")
    parser.add_argument("--dist", required=True, help="the folder the release is written to")
    parser.add_argument("--add-txt", default="",
                        help="the publisher's Add.txt (plain or scrambled), packed byte for "
                             "byte; needed (the sample list is " + SAMPLE_ADD_TXT + ")")
    parser.add_argument("--require-signature", action="store_true",
                        help="refuse a release the environment names no certificate for")
    parser.add_argument("--contact", default="",
                        help="the publisher's support contact (URL or mail address) the "
                             "read-mes give; needed (none: read-mes that give none)")
    parser.add_argument("--source-date-epoch", type=epoch_argument,
                        default=os.environ.get("SOURCE_DATE_EPOCH", ""),
                        help="the release time in seconds since 1970 that zip entries carry "
                             "(default $SOURCE_DATE_EPOCH; none: 1980-01-01)")
    parser.add_argument("--readme-ja", default=os.path.join(HERE, "readme-ja.txt"),
                        help="the Japanese read-me's source (UTF-8)")
    parser.add_argument("--readme-en", default=os.path.join(HERE, "readme-en.txt"),
                        help="the English read-me's source (UTF-8)")
    parser.add_argument("--tool-readme", default=TOOL_README,
                        help="the tool's README, shipped in its zip byte for byte")
    return parser.parse_args(argv)


def main(argv, environ=None):
    args = parse_args(argv)
    try:
        zip_path, signed = make_release(args, environ)
    except (OSError, ValueError, ReleaseError, code_signing.SigningError) as error:
        print(f"make_release_zip: {error}", file=sys.stderr)
        print("make_release_zip: no release was written", file=sys.stderr)
        return 1
    state = "signed" if signed else f"NOT signed ({code_signing.PKCS12} is not set)"
    print(f"make_release_zip: wrote {zip_path}, the tool's zip, the exes and {SUMS_NAME}; "
          f"the exes are {state}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
