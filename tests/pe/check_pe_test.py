#!/usr/bin/env python3
"""Tests of check_pe.py: every check must fail on the probe exe, which is wrong
in each checked way, and the reader must refuse broken files without a
traceback. The real updater exe is the sample that passes.

Paths come from the environment: FERNHOLT_PE_GOOD, FERNHOLT_PE_PROBE and
FERNHOLT_PE_VERSION (set by tests/pe/CMakeLists.txt).
"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pe  # noqa: E402

GOOD = os.environ.get("FERNHOLT_PE_GOOD", "")
PROBE = os.environ.get("FERNHOLT_PE_PROBE", "")
VERSION = os.environ.get("FERNHOLT_PE_VERSION", "1.0.0")


def run(*args):
    """check_pe's exit code and its output lines."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = check_pe.main(list(args))
    return code, out.getvalue().splitlines()


class CheckPeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name, path in (("FERNHOLT_PE_GOOD", GOOD), ("FERNHOLT_PE_PROBE", PROBE)):
            if not os.path.isfile(path):
                raise RuntimeError(f"{name} must name a built exe, not {path!r}")

    def assertFailsWith(self, args, expected_lines):
        code, lines = run(*args)
        self.assertEqual(code, 1, lines)
        for expected in expected_lines:
            self.assertIn(expected, lines)
        return lines

    def test_updater_passes_every_check(self):
        code, lines = run(GOOD, "--subsystem", "gui", "--version", VERSION)
        self.assertEqual(code, 0, lines)
        self.assertFalse([line for line in lines if not line.startswith("ok: ")])
        self.assertGreater(len(lines), 20)

    def test_header_names_subsystem_aslr_and_dep(self):
        self.assertFailsWith([PROBE, "--check", "header", "--subsystem", "gui"], [
            "FAIL: header: subsystem 3 (console), expected 2",
            "FAIL: header: DllCharacteristics 0x0000: DYNAMIC_BASE (ASLR)",
            "FAIL: header: DllCharacteristics 0x0000: NX_COMPAT (DEP)",
            "FAIL: header: DllCharacteristics 0x0000: TERMINAL_SERVER_AWARE",
        ])
        code, lines = run(PROBE, "--check", "header", "--subsystem", "console")
        self.assertIn("ok: header: subsystem 3 (console), expected 3", lines)
        code, lines = run(GOOD, "--check", "header", "--subsystem", "console")
        self.assertEqual(code, 1)
        self.assertIn("FAIL: header: subsystem 2 (Windows GUI), expected 3", lines)

    def test_imports_name_each_foreign_dll(self):
        lines = self.assertFailsWith([PROBE, "--check", "imports"], [
            "FAIL: imports: imports libstdc++-6.dll",
            "FAIL: imports: imports libgcc_s_dw2-1.dll",
            "ok: imports: imports KERNEL32.dll",
        ])
        self.assertIn("ok: imports: imports msvcrt.dll", lines)
        # The list is the caller's: with the runtime DLLs allowed they pass.
        code, lines = run(PROBE, "--check", "imports", "--allowed-dlls",
                          "kernel32,msvcrt,libstdc++-6,libgcc_s_dw2-1")
        self.assertEqual(code, 0, lines)
        code, lines = run(GOOD, "--check", "imports", "--allowed-dlls", "kernel32,msvcrt")
        self.assertIn("FAIL: imports: imports USER32.dll", lines)

    def test_resources_name_what_is_wrong(self):
        self.assertFailsWith([PROBE, "--check", "icon"], ["FAIL: icon: no RT_GROUP_ICON resource"])
        lines = self.assertFailsWith([PROBE, "--check", "manifest"], [
            "FAIL: manifest: depends on Microsoft.Windows.Common-Controls 6.0.0.0",
            "FAIL: manifest: requestedExecutionLevel ['requireAdministrator'], expected asInvoker",
            "FAIL: manifest: supportedOS Windows 8",
            "FAIL: manifest: supportedOS Windows 8.1",
            "FAIL: manifest: supportedOS Windows 10/11",
            "FAIL: manifest: dpiAware ['true'], expected true/pm",
            "FAIL: manifest: dpiAwareness [], expected PerMonitorV2 first",
            "FAIL: manifest: activeCodePage ['UTF-8'], expected none",
        ])
        self.assertIn("ok: manifest: supportedOS Windows 7", lines)
        self.assertFailsWith([PROBE, "--check", "version", "--version", VERSION], [
            f"FAIL: version: fixed file version 0.9.0.0, expected {VERSION}.0",
            f"FAIL: version: fixed product version 0.9.0.0, expected {VERSION}.0",
            "FAIL: version: ProductName ''",
            f"FAIL: version: FileVersion '0.9.0', expected '{VERSION}.0'",
            f"FAIL: version: ProductVersion None, expected '{VERSION}.0'",
        ])
        self.assertFailsWith([GOOD, "--check", "version", "--version", "1.0.1"], [
            "FAIL: version: FileVersion '1.0.0.0', expected '1.0.1.0'",
            "FAIL: version: ProductVersion '1.0.0.0', expected '1.0.1.0'",
            "FAIL: version: fixed product version 1.0.0.0, expected 1.0.1.0",
        ])

    def test_broken_files_are_refused_without_a_traceback(self):
        with open(GOOD, "rb") as exe:
            good = exe.read()
        samples = {
            "not a PE file": b"#!/bin/sh\n" * 20,
            "headers only": good[:1024],
            "cut in half": good[:len(good) // 2],
            "empty": b"",
        }
        for label, data in samples.items():
            with self.subTest(label), tempfile.NamedTemporaryFile(suffix=".exe") as sample:
                sample.write(data)
                sample.flush()
                code, lines = run(sample.name, "--version", VERSION)
                self.assertEqual(code, 2, lines)
                self.assertTrue(lines[-1].startswith(f"FAIL: {sample.name}: "), lines)
        code, lines = run(os.path.join(tempfile.gettempdir(), "no-such-file.exe"), "--check",
                          "header")
        self.assertEqual(code, 2, lines)


if __name__ == "__main__":
    unittest.main()
