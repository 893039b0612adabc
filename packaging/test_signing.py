#!/usr/bin/env python3
"""Signing the release with a throwaway self-signed certificate made here
with openssl: osslsigncode sees the signature, the signed exes still pass
the PE checks, the signed updater does its typical run under Wine, and every
way signing can fail stops the release cleanly, with no exe left in dist/.

Takes the release target's options, as test_release_zip.py does, and the
Wine harness's environment (tests/wine/harness.py).
"""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "pe"))
sys.path.insert(0, os.path.join(ROOT, "tests", "wine"))
import check_pe  # noqa: E402
import harness  # noqa: E402
import test_release_zip as release_test  # noqa: E402

PASSWORD = "correct horse 7"
SIGNER = "Fernholt Release Test Signer"
WORK = None  # a folder for the files below
WORK_FILES = {}  # the certificate and the signed release, made once


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificate(folder):
    """(PKCS#12 file, its certificate as PEM), valid for two days."""
    key, cert, pkcs12 = (os.path.join(folder, name) for name in ("key.pem", "cert.pem",
                                                                 "signer.p12"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
            "-days", "2", "-subj", f"/CN={SIGNER}", "-addext", "extendedKeyUsage=codeSigning")
    openssl("pkcs12", "-export", "-inkey", key, "-in", cert, "-out", pkcs12, "-passout",
            f"pass:{PASSWORD}")
    os.remove(key)
    return pkcs12, cert


def signing_environment(pkcs12, **more):
    return dict({"FERNHOLT_SIGN_PKCS12": pkcs12}, **more)


def setUpModule():
    global WORK
    WORK = tempfile.mkdtemp(prefix="fernholt-signing-")
    try:
        sign_release()
        # The Wine cases run the signed updater.
        os.environ["FERNHOLT_UPDATE_EXE"] = os.path.join(WORK_FILES["dist"],
                                                         "FernholtUpdate.exe")
        harness.setUpModule()
    except BaseException:
        # tearDownModule is not called when this fails.
        tearDownModule()
        raise


def sign_release():
    """Makes the certificate and a release signed with it, in WORK."""
    WORK_FILES.update(zip(("pkcs12", "cert"), make_certificate(WORK)))
    password_file = os.path.join(WORK, "password.txt")
    with open(password_file, "w", encoding="utf-8") as out:
        out.write(PASSWORD + "\n")
    WORK_FILES["password_file"] = password_file
    WORK_FILES["dist"] = os.path.join(WORK, "dist")
    code, words = release_test.pack(WORK_FILES["dist"], environ=signing_environment(
        WORK_FILES["pkcs12"], FERNHOLT_SIGN_PASSWORD_FILE=password_file))
    if code != 0:
        raise AssertionError(f"signing the release failed:\n{words}")
    WORK_FILES["words"] = words


def tearDownModule():
    harness.tearDownModule()
    shutil.rmtree(WORK, ignore_errors=True)


def dist_file(name):
    return os.path.join(WORK_FILES["dist"], name)


class SignedReleaseTest(unittest.TestCase):
    def test_osslsigncode_verifies_every_exe(self):
        for name in release_test.EXE_NAMES + [release_test.TOOL_EXE_NAME]:
            with self.subTest(exe=name):
                result = subprocess.run(["osslsigncode", "verify", "-in", dist_file(name),
                                         "-CAfile", WORK_FILES["cert"]],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Signature verification: ok", result.stdout)
                self.assertIn(SIGNER, result.stdout)

    def test_signed_exes_pass_the_pe_checks(self):
        cases = [("FernholtUpdate.exe", ["--subsystem", "gui", "--version",
                                         release_test.RELEASE.version]),
                 ("fernholt-tool.exe", ["--subsystem", "console", "--check", "header",
                                        "--check", "imports"])]
        for name, options in cases:
            with self.subTest(exe=name):
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    code = check_pe.main([dist_file(name)] + options)
                self.assertEqual(code, 0, out.getvalue())

    def test_zip_and_sums_hold_the_signed_exes_and_say_they_are_signed(self):
        self.assertIn("the exes are signed", WORK_FILES["words"])
        zip_path = dist_file(f"FernholtUpdate-{release_test.RELEASE.version}.zip")
        folder = f"FernholtUpdate-{release_test.RELEASE.version}/"
        with zipfile.ZipFile(zip_path) as archive:
            for name, built in zip(release_test.EXE_NAMES, release_test.RELEASE.exe):
                with self.subTest(exe=name):
                    signed = archive.read(folder + name)
                    self.assertEqual(signed, release_test.read(dist_file(name)))
                    self.assertNotEqual(signed, release_test.read(built))
            readme = archive.read(folder + release_test.README_NAME).decode("utf-8-sig")
            english = archive.read(folder + "README.txt").decode("utf-8-sig")
        self.assertIn("にはデジタル署名があります", readme)
        self.assertNotIn("デジタル署名がありません", readme)
        self.assertIn("FernholtUpdate.exe is signed", english)
        check = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=WORK_FILES["dist"],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_removing_the_signature_gives_the_built_exe_back(self):
        # So a signed release can be checked against a rebuild of its commit.
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain.exe")
            subprocess.run(["osslsigncode", "remove-signature", "-in",
                            dist_file("FernholtUpdate.exe"), "-out", plain], check=True,
                           stdout=subprocess.DEVNULL)
            self.assertEqual(release_test.read(plain), release_test.read(release_test.RELEASE.exe[0]))

    def test_every_failure_stops_the_release_and_leaves_no_exe(self):
        missing = os.path.join(WORK, "missing.p12")
        cases = [
            ("wrong password", signing_environment(WORK_FILES["pkcs12"],
                                                   FERNHOLT_SIGN_PASSWORD="wrong horse"),
             "Wrong password"),
            ("no password", signing_environment(WORK_FILES["pkcs12"]), "neither"),
            ("unreadable password file",
             signing_environment(WORK_FILES["pkcs12"], FERNHOLT_SIGN_PASSWORD_FILE=missing),
             "cannot be read"),
            ("missing certificate", signing_environment(missing, FERNHOLT_SIGN_PASSWORD=PASSWORD),
             "not a readable file"),
            ("password without certificate", {"FERNHOLT_SIGN_PASSWORD": PASSWORD},
             "without FERNHOLT_SIGN_PKCS12"),
            # Port 9 (discard) is closed here: the server is down.
            ("time-stamp server down",
             signing_environment(WORK_FILES["pkcs12"], FERNHOLT_SIGN_PASSWORD=PASSWORD,
                                 FERNHOLT_SIGN_TIMESTAMP_URL="http://127.0.0.1:9/"),
             "signing FernholtUpdate.exe failed"),
        ]
        for label, environ, words in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as dist:
                self.assertEqual(release_test.pack(dist)[0], 0)  # an earlier, unsigned release
                code, output = release_test.pack(dist, environ=environ)
                self.assertEqual(code, 1, output)
                self.assertIn(words, output)
                self.assertIn("no release was written", output)
                self.assertNotIn(PASSWORD, output)
                self.assertEqual(os.listdir(dist), [])


class SignedUpdaterUnderWineTest(harness.UpdaterTestCase):
    def test_signed_updater_does_the_typical_run(self):
        self.assertEqual(self.exe.read_bytes(), release_test.read(dist_file("FernholtUpdate.exe")))
        self.write_save(harness.save_bytes([b"Alder", b"Brin"], list(range(1, 11)), [1, 2, 3, 4, 5]))
        self.write_add(harness.add_txt([501, 502]))
        self.assertShowedOnly(self.run_updater(), harness.COMPLETED)
        self.assertEqual(self.save_path.read_bytes(),
                         harness.save_bytes([b"Alder", b"Brin"], list(range(1, 11)) + [501, 502],
                                            [1, 2, 3, 4, 5]))


def main():
    # Every release this test makes goes to a folder of its own.
    release_test.take_release_arguments(sys.argv[1:], tempfile.gettempdir())
    for tool in ("openssl", "osslsigncode", "sha256sum"):
        if not shutil.which(tool):
            raise SystemExit(f"test_signing: {tool} is needed (scripts/setup-debian.sh)")
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
