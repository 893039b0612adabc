"""A DLL planted beside the updater is not loaded: the updater limits the DLL
search to the system folder before it loads anything on its own.

Wine prefers its built-in DLLs, so a planted one is normally ignored with or
without that limit. Told to prefer a native uxtheme.dll, Wine takes one from
the first folder of the search that holds it. uxtheme.dll is loaded by name
only when the first window is made, after the updater has set the limit; the
DLLs that Wine's own DLLs load through delay imports (ole32, msimg32, ...)
ignore the limit under Wine, and imm32 comes before the updater's first line,
so none of those can show it. A bare program that shows the same box without
the limit must load the planted DLL, or the setup proves nothing.
"""
import os
import shutil
import unittest

from harness import COMPLETED, UpdaterTestCase, add_txt, save_bytes, setUpModule, tearDownModule

PLANTED_NAME = "uxtheme"
BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501], [7])


class PlantedDllTest(UpdaterTestCase):
    def setUp(self):
        super().setUp()
        self.write_save(BEFORE)
        self.write_add(add_txt([501]))
        shutil.copyfile(os.environ["FERNHOLT_WINE_PLANTED_DLL"], self.app / (PLANTED_NAME + ".dll"))
        self.marker = self.app / (PLANTED_NAME + ".dll.loaded")
        # The child programs inherit the driver's environment.
        overrides = self.prefix.env["WINEDLLOVERRIDES"]
        self.prefix.env["WINEDLLOVERRIDES"] = overrides + ";%s=n,b" % PLANTED_NAME
        self.addCleanup(self.prefix.env.__setitem__, "WINEDLLOVERRIDES", overrides)

    def test_program_without_the_limit_loads_it_and_the_updater_does_not(self):
        control = self.place_exe(self.app, "plain.exe", source=os.environ["FERNHOLT_WINE_PROBE"])
        self.assertShowedOnly(self.run_updater(exe=control), COMPLETED)
        self.assertTrue(self.marker.exists(), "the setup cannot see a planted DLL")
        self.assertEqual(self.marker.read_text(), self.win(control) + "\n")
        self.marker.unlink()

        self.assertShowedOnly(self.run_updater(), COMPLETED)
        if self.marker.exists():
            self.fail("the planted DLL was loaded by %s" % self.marker.read_text())
        self.assertEqual(self.save_path.read_bytes(), AFTER)


if __name__ == "__main__":
    unittest.main()
