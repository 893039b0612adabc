"""Runs one test module as a ctest test: exit 0 when every case ran and
passed, 1 when any failed, and SKIPPED when none failed but some could not
run here (a tmpfs that cannot be mounted, say), so that ctest reports the
module as skipped rather than passed.

    run_module.py MODULE     (from the folder that holds MODULE.py)
"""
import os
import sys
import unittest

SKIPPED = 77  # the SKIP_RETURN_CODE the CMake wiring sets


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    sys.path.insert(0, os.getcwd())
    suite = unittest.defaultTestLoader.loadTestsFromName(sys.argv[1])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful() or result.testsRun == 0:
        return 1
    if result.skipped:
        for case, reason in result.skipped:
            print("skipped: %s: %s" % (case.id(), reason), file=sys.stderr)
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
