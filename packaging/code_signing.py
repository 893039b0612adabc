"""Authenticode signing of the release's exes with osslsigncode.

The publisher's certificate comes from the environment, never from the
command line, where other users and build logs would see it:

  FERNHOLT_SIGN_PKCS12          the PKCS#12 (.p12/.pfx) file: certificate and key
  FERNHOLT_SIGN_PASSWORD_FILE   a file whose first line is its password, or
  FERNHOLT_SIGN_PASSWORD        the password itself (may be empty)
  FERNHOLT_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server (optional)

With none of them set the release is unsigned. The password reaches
osslsigncode through its standard input, and nothing here prints it.
"""

import os
import shutil
import subprocess

PKCS12 = "FERNHOLT_SIGN_PKCS12"
PASSWORD_FILE = "FERNHOLT_SIGN_PASSWORD_FILE"
PASSWORD = "FERNHOLT_SIGN_PASSWORD"
TIMESTAMP_URL = "FERNHOLT_SIGN_TIMESTAMP_URL"
SIGN_TIMEOUT_SECONDS = 120


class SigningError(Exception):
    pass


class Signer:
    """Signs with one certificate; made by signer_from_environment."""

    def __init__(self, pkcs12, password, timestamp_url, tool):
        self.pkcs12 = pkcs12
        self._password = password
        self.timestamp_url = timestamp_url
        self.tool = tool

    def __repr__(self):  # never the password
        return f"Signer({self.pkcs12!r}, timestamp_url={self.timestamp_url!r})"

    def sign(self, source, target, description):
        """Writes a signed copy of source as target. On failure target does
        not exist and SigningError says why."""
        args = [self.tool, "sign", "-pkcs12", self.pkcs12, "-readpass", "-", "-h", "sha256",
                "-n", description]
        if self.timestamp_url:
            args += ["-ts", self.timestamp_url]
        args += ["-in", source, "-out", target]
        try:
            result = subprocess.run(args, input=self._password.encode("utf-8"),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=SIGN_TIMEOUT_SECONDS)
            output = result.stdout.decode("utf-8", "replace").strip()
            failed = result.returncode != 0 or not os.path.isfile(target)
        except subprocess.TimeoutExpired:
            output, failed = f"no answer within {SIGN_TIMEOUT_SECONDS} s", True
        except OSError as error:
            output, failed = str(error), True
        if failed:
            if os.path.exists(target):
                os.remove(target)
            raise SigningError(f"signing {os.path.basename(source)} failed:\n{output}")


def read_password(environ):
    if PASSWORD_FILE in environ:
        path = environ[PASSWORD_FILE]
        try:
            with open(path, encoding="utf-8") as source:
                lines = source.read().splitlines()
        except (OSError, UnicodeDecodeError) as error:
            raise SigningError(f"{PASSWORD_FILE}: {path} cannot be read: {error}") from None
        return lines[0] if lines else ""
    if PASSWORD in environ:
        return environ[PASSWORD]
    raise SigningError(f"{PKCS12} is set, but neither {PASSWORD_FILE} nor {PASSWORD}")


def signer_from_environment(environ=None):
    """A Signer for the certificate the environment names, or None when it
    names none. SigningError for a setting that cannot work."""
    environ = os.environ if environ is None else environ
    pkcs12 = environ.get(PKCS12, "")
    if not pkcs12:
        stray = [name for name in (PASSWORD_FILE, PASSWORD, TIMESTAMP_URL) if environ.get(name)]
        if stray:
            raise SigningError(f"{', '.join(stray)} set without {PKCS12}")
        return None
    if not os.path.isfile(pkcs12) or not os.access(pkcs12, os.R_OK):
        raise SigningError(f"{PKCS12}: {pkcs12} is not a readable file")
    tool = shutil.which("osslsigncode")
    if not tool:
        raise SigningError("signing needs osslsigncode (Debian package osslsigncode)")
    return Signer(os.path.abspath(pkcs12), read_password(environ),
                  environ.get(TIMESTAMP_URL, ""), tool)
