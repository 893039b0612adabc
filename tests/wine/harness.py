"""Runs the real FernholtUpdate.exe under Wine for the end-to-end tests.

A test module gets a private Wine prefix, copied from a template prefix made
once per ctest run (`harness.py make-template DIR`, the fixture test), and its
own wineserver, killed when the module ends. Each test gets a fresh case
folder C:\\cases\\N\\ holding inst\\save\\ (the installation) and app\\ (the
updater and its Add.txt), and INSTALLDIR pointing at inst\\.

A case, in a module test_*.py beside this file (ctest picks it up):

    from harness import (COMPLETED, UpdaterTestCase, add_txt, save_bytes,
                         setUpModule, tearDownModule)

    class SomeTest(UpdaterTestCase):
        def test_it(self):
            before = self.write_save(save_bytes([b"Alder"], [1, 2], [7]))
            self.write_add(add_txt([501]))
            self.assertShowedOnly(self.run_updater(), COMPLETED)
            self.assertEqual(self.save_path.read_bytes(),
                             save_bytes([b"Alder"], [1, 2, 501], [7]))

run_updater() takes exe=, cwd= (a Linux path or a Windows path string),
registry= (driver commands, e.g. [["reg-clear"]]) and options= (more driver
run options); run_many(), run_from_linux(), holding() and game_running() cover
contending runs, paths Wine's CreateProcess refuses, a save the game holds
open, and the game left running from its folder.

Environment:
  FERNHOLT_UPDATE_EXE     the updater under test (required)
  FERNHOLT_UNDO_EXE       FernholtUndo.exe (for test_undo only)
  FERNHOLT_WINE_DRIVER    wine_test_driver.exe (required)
  FERNHOLT_WINE_PROBE     wine_box_probe.exe (for test_driver only)
  FERNHOLT_WINE_GAME      wine_game_stand_in.exe (game_running)
  FERNHOLT_UPDATE_UTF8_EXE  the updater with activeCodePage UTF-8 (test_code_pages)
  FERNHOLT_WINE_TEMPLATE  the template prefix; made here if missing
  FERNHOLT_WINE_WORK      where module prefixes go (default: the temp folder)
  FERNHOLT_WINE_KEEP=1    keep the module prefix afterwards, for a look inside
"""
import atexit
import contextlib
import itertools
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from fernholt_formats import HS_FIELD, hs_field, save_bytes, scramble_line  # noqa: E402,F401
from fernholt_messages import ENGLISH, MESSAGES, box  # noqa: E402,F401

# --- what the updater says ---------------------------------------------------
# Its boxes where Windows is in Japanese; expected_box gives them elsewhere.

NOT_INSTALLED = box("kNotInstalledText")
ADD_TXT_MISSING = box("kAddTxtMissingText")
SAVE_UNREADABLE = box("kSaveUnreadableText")
SAVE_NOT_STORED = box("kSaveNotStoredText")
COMPLETED = box("kCompletedText")
SAVE_IN_USE = box("kSaveInUseText")
SAVE_READ_ONLY = box("kSaveReadOnlyText")
DISK_FULL = box("kDiskFullText")
ADD_TXT_UNREADABLE = box("kAddTxtUnreadableText")
ALREADY_RUNNING = box("kAlreadyRunningText")

# The files the updater keeps beside GlobalData.sav: the new save while it is
# written, the backup, and the next backup while it is made.
SAVE_TMP = "GlobalData.tmp"
SAVE_BAK = "GlobalData.bak"
SAVE_NBK = "GlobalData.nbk"
# Where an undo keeps the save while it swaps it with the backup.
SAVE_UND = "GlobalData.und"

FOLDER_UNUSABLE = box("kFolderUnusableText")
ADD_TXT_ENCODING = box("kAddTxtEncodingText")

# The Unix locale a Wine process starts in picks its ANSI code page (by
# LC_CTYPE) and the user's interface language, GetUserDefaultUILanguage (by
# LC_MESSAGES); LC_ALL sets both. Their UTF-8 keeps the Japanese of a command
# line intact. A locale is a name for LC_ALL, or a (code page locale,
# interface locale) pair.
LOCALE_932 = "ja_JP.UTF-8"
LOCALE_1252 = "en_US.UTF-8"
LOCALE_936 = "zh_CN.UTF-8"


def ui_is_japanese(locale=None):
    """Whether Windows shows its menus in Japanese in locale (default: the
    Japanese one the prefix runs in)."""
    if locale is None:
        return True
    ui_locale = locale if isinstance(locale, str) else locale[1]
    return ui_locale.startswith("ja_")


def expected_box(name, japanese_ui=True):
    """(text, caption) of the box that shows the text name, as Run.messages
    lists it: the Japanese alone where the interface language is Japanese,
    whatever the code page; elsewhere the English under the Japanese text
    after a blank line, and beside the caption ("エラー / Error").
    japanese_ui is a flag, or a locale as ui_is_japanese takes it."""
    if not isinstance(japanese_ui, bool):
        japanese_ui = ui_is_japanese(japanese_ui)
    return box(name, japanese_ui)

# --- the save format, read independently of the C++ reader ------------------


def parse_save(data):
    """(hs fields, ids, cd, trailing) of a well-formed save; ValueError otherwise."""
    pos = 0

    def section(tag, size):
        nonlocal pos
        if data[pos:pos + 2] != tag or len(data) < pos + 6:
            raise ValueError("no %r section at %d" % (tag, pos))
        (count,) = struct.unpack_from("<I", data, pos + 2)
        pos += 6
        if len(data) < pos + count * size:
            raise ValueError("%r entries cut short" % tag)
        entries = data[pos:pos + count * size]
        pos += count * size
        return count, entries

    count, raw = section(b"HS", HS_FIELD)
    hs = [raw[i * HS_FIELD:(i + 1) * HS_FIELD] for i in range(count)]
    count, raw = section(b"ID", 4)
    ids = list(struct.unpack("<%di" % count, raw))
    count, raw = section(b"CD", 4)
    cd = list(struct.unpack("<%dI" % count, raw))
    return hs, ids, cd, data[pos:]


# --- Add.txt -----------------------------------------------------------------


def add_txt(lines, first=b"[Add]", eol=b"\n", scrambled=False):
    """An Add.txt: the first line, then one line per entry (int or bytes)."""
    body = [str(v).encode() if isinstance(v, int) else v for v in lines]
    if scrambled:
        # Pieces are cut after CR LF becomes LF, so scramble the LF form.
        body = [scramble_line(b + b"\n")[:-1] for b in body]
    return b"".join(b + eol for b in [first] + body)


# --- Wine --------------------------------------------------------------------

# The user Wine runs as where a test needs one without rights, as root drops
# to it: nobody, which owns no file of the system.
UNPRIVILEGED_UID = 65534
UNPRIVILEGED = ["setpriv", "--reuid=%d" % UNPRIVILEGED_UID, "--regid=%d" % UNPRIVILEGED_UID,
                "--clear-groups"]

BINARY_SUFFIXES = {".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".tlb", ".ax",
                   ".ds", ".msstyles", ".ttf", ".ttc", ".fon", ".nls", ".mui", ".com", ".vxd"}


def check_unix_locales():
    """Fails unless glibc can load each locale the tests run Wine in, with
    the code set UTF-8. Wine takes the ANSI code page from the locale's name
    alone, so without the locale nearly everything still passes; but Wine
    then converts names to and from Unix as ASCII, and every non-ASCII path
    fails to start or open with error 123. Once seen as three Shift-JIS cases
    failing on a machine whose Japanese locale was not (yet) loadable, and
    reproduced with LOCPATH pointing at an empty folder."""
    import locale
    saved = locale.setlocale(locale.LC_CTYPE)
    try:
        for name in (LOCALE_932, LOCALE_1252, LOCALE_936):
            try:
                locale.setlocale(locale.LC_CTYPE, name)
            except locale.Error as error:
                raise RuntimeError("the %s locale cannot be loaded (%s); scripts/setup-debian.sh "
                                   "generates it" % (name, error)) from None
            codeset = locale.nl_langinfo(locale.CODESET)
            if codeset != "UTF-8":
                raise RuntimeError("the %s locale has the code set %s" % (name, codeset))
    finally:
        locale.setlocale(locale.LC_CTYPE, saved)


def wine_env(prefix):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEARCH": "win32",
        "WINEDEBUG": "-all",
        "LC_ALL": LOCALE_932,
        # No Mono or Gecko prompts, no desktop menu entries.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    })
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def run_quietly(args, env, timeout, cwd=None):
    """Runs a Wine command with its output in files, never in pipes: a
    wineserver or service it starts may outlive it and would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return proc.returncode, out.read(), err.read()


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True, text=True,
                          check=True).stdout.strip()


def make_template(path, launcher=()):
    """Makes a booted prefix with the null graphics driver at path, unless one
    made by this Wine is there already; launcher runs Wine as another user."""
    check_unix_locales()
    path = Path(path)
    stamp = path / "fernholt-template"
    version = wine_version()
    if stamp.exists() and stamp.read_text() == version:
        return path
    work = path.with_name(path.name + ".new%d" % os.getpid())
    shutil.rmtree(work, ignore_errors=True)
    work.parent.mkdir(parents=True, exist_ok=True)
    launcher = list(launcher)
    if launcher:
        work.mkdir()
        os.chown(work, UNPRIVILEGED_UID, UNPRIVILEGED_UID)
    env = wine_env(work)
    if launcher:
        env["HOME"] = str(work)  # that user's, not this process's
    code, _, err = run_quietly(launcher + ["wineboot", "-i"], env, timeout=300)
    if code != 0:
        raise RuntimeError("wineboot failed: %s" % err.decode(errors="replace"))
    code, _, err = run_quietly(launcher + ["wine", "reg", "add", r"HKCU\Software\Wine\Drivers",
                                           "/v", "Graphics", "/d", "null", "/f"], env,
                               timeout=120)
    if code != 0:
        raise RuntimeError("setting the null driver failed: %s" % err.decode(errors="replace"))
    # The driver is chosen when the server starts, and the registry reaches
    # the disk when it ends.
    run_quietly(launcher + ["wineserver", "-w"], env, timeout=120)
    (work / "fernholt-template").write_text(version)
    if path.exists():
        shutil.rmtree(path)
    os.rename(work, path)
    return path


def clone_prefix(template, target):
    """Copies a prefix. Wine's binaries are hard-linked (nothing writes them
    in place); everything else, the registry above all, is copied."""
    template = Path(template)
    for root, dirs, files in os.walk(template):
        rel = Path(root).relative_to(template)
        (target / rel).mkdir(parents=True, exist_ok=True)
        for name in dirs + files:
            src = Path(root) / name
            dst = target / rel / name
            if src.is_symlink():
                os.symlink(os.readlink(src), dst)
                if name in dirs:
                    dirs.remove(name)
            elif name in files:
                if src.suffix.lower() in BINARY_SUFFIXES:
                    try:
                        os.link(src, dst)
                        continue
                    except OSError:
                        pass
                shutil.copy2(src, dst)


class Prefix:
    """A private Wine prefix with a running wineserver; launcher (say
    UNPRIVILEGED) runs every Wine command of it as another user."""

    def __init__(self, path, launcher=(), driver_exe=None):
        self.path = Path(path)
        self.launcher = list(launcher)
        self.env = wine_env(self.path)
        if self.launcher:
            self.env["HOME"] = str(self.path)
        self.drives = {"c": self.path / "drive_c"}
        self.driver_exe = driver_exe or os.environ["FERNHOLT_WINE_DRIVER"]
        # Kept alive between commands, and started with no pipes of ours. It
        # ends by itself a minute after its last client, should stop() never
        # be reached.
        subprocess.run(self.launcher + ["wineserver", "-p60"], env=self.env,
                       stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    @property
    def drive_c(self):
        return self.drives["c"]

    def map_drive(self, letter, folder):
        """Makes folder (a Linux path) the drive letter:."""
        letter = letter.lower()
        link = self.path / "dosdevices" / (letter + ":")
        if link.is_symlink():
            link.unlink()
        os.symlink(str(folder), link)
        self.drives[letter] = Path(folder)

    def win(self, path):
        """The Windows path of a Linux path inside one of the prefix's drives."""
        path = Path(path)
        # A drive mapped to a folder inside another drive wins over it.
        for letter, root in sorted(self.drives.items(), key=lambda d: -len(d[1].parts)):
            try:
                rel = path.relative_to(root)
            except ValueError:
                continue
            return letter.upper() + ":\\" + "\\".join(rel.parts)
        raise ValueError("%s is on no drive" % path)

    def env_in(self, locale=None, user=None):
        """The environment for a Wine process in locale (default: ja_JP,
        code page 932; a pair sets the code page and the interface language
        apart) and, if given, as the Windows user named user (Wine names the
        profile folder after USER: C:\\users\\<user>); the programs it starts
        inherit it."""
        env = self.env if user is None else dict(self.env, USER=user)
        if locale is None:
            return env
        if isinstance(locale, str):
            return dict(env, LC_ALL=locale)
        env = dict(env, LC_CTYPE=locale[0], LC_MESSAGES=locale[1])
        env.pop("LC_ALL")
        return env

    def driver(self, *commands, timeout=120, locale=None, user=None, wrapper=()):
        """Runs driver commands (each a list of strings) in one Wine process and
        returns its reports. An error report fails the call. wrapper (say an
        strace command) runs Wine."""
        args = self.launcher + list(wrapper) + ["wine", self.driver_exe]
        for i, command in enumerate(commands):
            args += (["--then"] if i else []) + [str(a) for a in command]
        code, out, err = run_quietly(args, self.env_in(locale, user), timeout)
        # A console child may print too; the driver's reports are the JSON lines.
        events = [json.loads(line) for line in out.decode("ascii", "replace").splitlines()
                  if line.startswith("{")]
        errors = [e for e in events if e["event"] == "error"]
        if code != 0 or errors:
            raise RuntimeError("driver failed (%d): %s %s" % (code, errors or events,
                                                            err.decode(errors="replace")))
        return events

    def popen_driver(self, command, out):
        return subprocess.Popen(self.launcher + ["wine", self.driver_exe] +
                                [str(a) for a in command],
                                env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.DEVNULL)

    def popen_wine(self, args, cwd, out):
        """Starts a Windows program from Linux, as Wine's own loader does."""
        return subprocess.Popen(self.launcher + ["wine"] + [str(a) for a in args], env=self.env,
                                cwd=cwd,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)

    def stop(self):
        subprocess.run(self.launcher + ["wineserver", "-k"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run(self.launcher + ["wineserver", "-w"], env=self.env,
                       stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


_module_prefix = None
_module_root = None


def module_prefix(unprivileged=False):
    """The prefix of this test process, made on first use. unprivileged, and
    this process root: a prefix of its own, booted and run as an unused uid,
    for what a user without rights meets (root writes anywhere; Wine, like
    Unix, grants it every access)."""
    global _module_prefix, _module_root
    if _module_prefix is None and unprivileged and os.geteuid() == 0:
        # Away from the build tree, which that user may not be able to read.
        _module_root = Path(tempfile.mkdtemp(prefix="fernholt-wine-unprivileged-"))
        os.chmod(_module_root, 0o755)
        make_template(_module_root / "prefix", UNPRIVILEGED)
        driver = _module_root / "wine_test_driver.exe"
        shutil.copyfile(os.environ["FERNHOLT_WINE_DRIVER"], driver)
        os.chmod(driver, 0o755)
        _module_prefix = Prefix(_module_root / "prefix", UNPRIVILEGED, driver)
        atexit.register(stop_module_prefix)
        signal.signal(signal.SIGTERM, signal.default_int_handler)
    if _module_prefix is None:
        template = os.environ.get("FERNHOLT_WINE_TEMPLATE")
        work = os.environ.get("FERNHOLT_WINE_WORK")
        if work:
            Path(work).mkdir(parents=True, exist_ok=True)
        _module_root = Path(tempfile.mkdtemp(prefix="fernholt-wine-", dir=work))
        if not template:
            template = _module_root / "template"
        make_template(template)
        clone_prefix(template, _module_root / "prefix")
        _module_prefix = Prefix(_module_root / "prefix")
        atexit.register(stop_module_prefix)
        # ctest ends a test that runs too long with SIGTERM: stop the run as
        # an interrupt would (unittest lets that through), and clean up.
        signal.signal(signal.SIGTERM, signal.default_int_handler)
    return _module_prefix


def stop_module_prefix():
    global _module_prefix, _module_root
    if _module_prefix is not None:
        _module_prefix.stop()
        _module_prefix = None
    if _module_root is not None and os.environ.get("FERNHOLT_WINE_KEEP") != "1":
        shutil.rmtree(_module_root, ignore_errors=True)
    _module_root = None


# A test module says `from harness import setUpModule, tearDownModule`.
def setUpModule():
    module_prefix()


def tearDownModule():
    stop_module_prefix()


# --- one run of the updater --------------------------------------------------


class Run:
    """What one run of the updater showed."""

    def __init__(self, events, index=0):
        mine = [e for e in events if e.get("index", index) == index]
        self.events = mine
        self.boxes = [e for e in mine if e["event"] == "box"]
        self.windows = [e for e in mine if e["event"] == "window"]
        exits = [e for e in mine if e["event"] == "exit"]
        self.started = not any(e["event"] in ("start-failed", "not-found") for e in mine)
        self.exit_code = exits[0]["code"] if exits else None
        self.killed = bool(exits and exits[0]["killed"])
        self.timed_out = any(e["event"] == "timeout" for e in mine)
        # With --trace-calls: each disk call as (API:N, its path arguments).
        self.calls = [(e["call"], [bytes.fromhex(p) for p in e["paths"]])
                      for e in mine if e["event"] == "call"]

    @property
    def messages(self):
        return [(b["text"], b["caption"]) for b in self.boxes]

    def __repr__(self):
        return "Run(%r)" % self.events


_case_numbers = itertools.count(1)


def hex_cp932(text):
    return text.encode("cp932").hex()


class UpdaterTestCase(unittest.TestCase):
    """A fresh installation and app folder for each test.

    self.install   inst\\ (Linux path); INSTALLDIR is its Windows path + "\\"
    self.app       app\\, holding FernholtUpdate.exe
    self.save_path inst\\save\\GlobalData.sav
    self.registry  driver commands run before each run (default: INSTALLDIR)
    """

    maxDiff = None

    def setUp(self):
        self.prefix = module_prefix()
        self.case = self.prefix.drive_c / "cases" / str(next(_case_numbers))
        self.install = self.case / "inst"
        self.app = self.case / "app"
        (self.install / "save").mkdir(parents=True)
        self.app.mkdir()
        self.exe = self.app / "FernholtUpdate.exe"
        shutil.copyfile(os.environ["FERNHOLT_UPDATE_EXE"], self.exe)
        self.save_path = self.install / "save" / "GlobalData.sav"
        self.registry = [self.install_dir_command(self.win(self.install) + "\\")]

    # Paths and files.

    def win(self, path):
        return self.prefix.win(path)

    @staticmethod
    def install_dir_command(text, kind="reg-set-sz"):
        """A driver command that sets INSTALLDIR to text, in code page 932."""
        return [kind, hex_cp932(text)]

    def write_save(self, data, path=None):
        path = path or self.save_path
        path.write_bytes(data)
        return data

    def write_add(self, data, folder=None):
        (folder or self.app).joinpath("Add.txt").write_bytes(data)

    def place_exe(self, folder, name="FernholtUpdate.exe", source=None):
        """A copy of the updater (or of source) as folder/name."""
        folder.mkdir(parents=True, exist_ok=True)
        exe = folder / name
        shutil.copyfile(source or self.exe, exe)
        return exe

    def save_folder_files(self, path=None):
        path = path or self.save_path
        return sorted(p.name for p in path.parent.iterdir())

    # Running.

    def run_updater(self, exe=None, cwd=None, timeout_ms=30000, registry=None, options=(),
                    locale=None, user=None, wrapper=()):
        """Runs the updater once through the driver; returns its Run. exe and
        cwd are Linux paths or Windows paths (str); locale and user as for
        Prefix.env_in; wrapper as for Prefix.driver."""
        # Started from the case folder unless told otherwise: it holds no
        # Add.txt, so a run that reads the wrong folder finds nothing.
        cwd = self.case if cwd is None else cwd
        exe = exe if isinstance(exe, str) else self.win(exe or self.exe)
        command = ["run", exe, "--timeout-ms", timeout_ms,
                   "--cwd", cwd if isinstance(cwd, str) else self.win(cwd)]
        command += list(options)
        commands = list(self.registry if registry is None else registry) + [command]
        return Run(self.prefix.driver(*commands, timeout=timeout_ms / 1000 + 60, locale=locale,
                                      user=user, wrapper=wrapper))

    def run_many(self, count, timeout_ms=60000, exe=None):
        """Starts count updaters (or copies of exe) at once; returns one Run each."""
        events = self.prefix.driver(*self.registry,
                                    ["run-many", count, self.win(exe or self.exe), "--timeout-ms",
                                     timeout_ms, "--cwd", self.win(self.case)],
                                    timeout=timeout_ms / 1000 + 60)
        return [Run(events, i) for i in range(count)]

    def run_from_linux(self, exe, cwd, timeout_ms=30000):
        """Starts the updater with Wine's loader (Linux cwd becomes the
        Windows one) and answers its boxes by attaching the driver to it."""
        if self.registry:
            self.prefix.driver(*self.registry)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as driver_out:
            proc = self.prefix.popen_wine([self.win(exe)], cwd, out)
            driver = self.prefix.popen_driver(["attach", exe.name, "--timeout-ms", timeout_ms],
                                              driver_out)
            try:
                driver.wait(timeout=timeout_ms / 1000 + 60)
                code = proc.wait(timeout=60)
            finally:
                for p in (driver, proc):
                    if p.poll() is None:
                        p.kill()
                        p.wait()
            driver_out.seek(0)
            events = [json.loads(l) for l in driver_out.read().decode("ascii").splitlines()]
        run = Run(events)
        run.loader_exit_code = code
        return run

    @contextlib.contextmanager
    def holding(self, path, share, access="readwrite"):
        """Keeps path open from another process, as the running game would."""
        ready = self.case / ("held-%d" % time.monotonic_ns())
        release = ready.with_name(ready.name + "-release")
        with tempfile.TemporaryFile() as out:
            proc = self.prefix.popen_driver(
                ["hold", self.win(path), share, "--ready", self.win(ready), "--until",
                 self.win(release), "--access", access], out)
            try:
                self._await_ready(proc, ready, "hold ended early", "hold never got ready")
                out.seek(0)
                self.assertIn(b'"held"', out.read(), "hold could not open %s" % path)
                yield
            finally:
                self._release(proc, release)

    @contextlib.contextmanager
    def game_running(self, folder=None, started_as=None):
        """The game's stand-in running from folder (default: the installation)
        as Fernholt.exe, as a player leaves the game at its title screen: its
        image lies there, and it holds no file. started_as is the Windows
        path it is started by (default: its own); yields that path."""
        exe = self.place_exe(folder or self.install, "Fernholt.exe",
                             source=os.environ["FERNHOLT_WINE_GAME"])
        started_as = started_as or self.win(exe)
        ready = self.case / ("game-%d" % time.monotonic_ns())
        release = ready.with_name(ready.name + "-release")
        with tempfile.TemporaryFile() as out:
            proc = self.prefix.popen_wine([started_as, self.win(ready), self.win(release)],
                                          exe.parent, out)
            try:
                self._await_ready(proc, ready, "the game's stand-in ended early",
                                  "the game never started")
                yield started_as
            finally:
                self._release(proc, release)

    def _await_ready(self, proc, ready, ended_early, never_ready):
        """Waits, up to a minute, for a background process to make ready."""
        deadline = time.monotonic() + 60
        while not ready.exists():
            self.assertIsNone(proc.poll(), ended_early)
            self.assertLess(time.monotonic(), deadline, never_ready)
            time.sleep(0.01)

    @staticmethod
    def _release(proc, release):
        """Lets a background process go by making release; kills it if it
        has not ended a minute later."""
        release.touch()
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    # Assertions.

    def assertShowedOnly(self, run, message):
        """Exactly one box, with this text and caption, shaped as the updater
        shows every box, and a normal exit with code 0."""
        self.assertTrue(run.started, run)
        self.assertEqual(run.messages, [message], run)
        box = run.boxes[0]
        self.assertEqual(box["owner"], 0, "the box has an owner window")
        self.assertEqual(box["buttons"], 1, "the box has other buttons than OK")
        self.assertFalse(box["icon"], "the box shows an icon")
        self.assertEqual(run.windows, [], "other windows were shown")
        self.assertFalse(run.timed_out, run)
        self.assertFalse(run.killed, run)
        self.assertEqual(run.exit_code, 0)

    def assertUntouched(self, before, path=None, backup_allowed=False):
        """The save holds the bytes it had before, and no temp file is left."""
        path = path or self.save_path
        self.assertEqual(path.read_bytes(), before)
        left = self.save_folder_files(path)
        self.assertNotIn(SAVE_TMP, left)
        self.assertNotIn(SAVE_NBK, left)
        if not backup_allowed:
            self.assertNotIn(SAVE_BAK, left)

    def folder_snapshot(self, folder=None):
        """Every file of the folder: name -> (bytes, modification time)."""
        folder = folder or self.save_path.parent
        return {p.name: (p.read_bytes(), p.stat().st_mtime_ns) for p in folder.iterdir()}


def run_console_program(exe, args, timeout=600):
    """Runs a Windows console program in this process's private prefix, from
    a fresh folder on its C: drive, and passes its output and exit code on."""
    prefix = module_prefix()
    folder = Path(tempfile.mkdtemp(prefix="run-", dir=prefix.drive_c))
    code, out, err = run_quietly(["wine", str(exe)] + list(args), prefix.env, timeout, cwd=folder)
    sys.stdout.buffer.write(out)
    sys.stderr.buffer.write(err)
    return code


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "make-template":
        make_template(sys.argv[2])
        return 0
    if len(sys.argv) >= 3 and sys.argv[1] == "run-console":
        try:
            return run_console_program(sys.argv[2], sys.argv[3:])
        finally:
            stop_module_prefix()
    print("usage: harness.py make-template DIR | run-console EXE [ARGS...]", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
