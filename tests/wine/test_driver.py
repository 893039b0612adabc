"""The driver and the harness themselves: each check the other modules make
must fail when the box or the exit is wrong."""
import os
import unittest

from harness import COMPLETED, UpdaterTestCase, setUpModule, tearDownModule

# (probe kind, what the driver must have seen)
FAULTS = [
    ("icon", lambda run: run.boxes[0]["icon"]),
    ("okcancel", lambda run: run.boxes[0]["buttons"] == 2),
    ("owned", lambda run: run.boxes[0]["owner"] != 0),
    ("twoboxes", lambda run: len(run.boxes) == 2),
    ("window", lambda run: len(run.windows) == 1),
    ("exit7", lambda run: run.exit_code == 7),
    ("hang", lambda run: run.timed_out and run.killed and not run.boxes),
]


class DriverTest(UpdaterTestCase):
    def probe(self, kind):
        return self.place_exe(self.case / "probe", kind + ".exe",
                              source=os.environ["FERNHOLT_WINE_PROBE"])

    def test_a_right_box_passes(self):
        self.assertShowedOnly(self.run_updater(exe=self.probe("plain")), COMPLETED)

    def test_each_wrong_box_or_exit_is_caught(self):
        for kind, seen in FAULTS:
            with self.subTest(kind):
                run = self.run_updater(exe=self.probe(kind), timeout_ms=3000)
                self.assertTrue(seen(run), run)
                with self.assertRaises(AssertionError):
                    self.assertShowedOnly(run, COMPLETED)

    def test_registry_values_are_stored_byte_for_byte(self):
        for kind, data in [("sz", b"C:\\\x83\x5c" + b"a" * 255), ("binary", b"\x00\xff" * 150)]:
            with self.subTest(kind):
                events = self.prefix.driver(["reg-clear"], ["reg-set-hex", kind, data.hex()],
                                            ["reg-get"])
                value = events[-1]
                self.assertEqual(value["type"], {"sz": 1, "binary": 3}[kind])
                # No NUL is added, not even to a string that lacks one.
                self.assertEqual(bytes.fromhex(value["hex"]), data)


if __name__ == "__main__":
    unittest.main()
