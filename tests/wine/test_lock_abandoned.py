"""The lock's holder dies while a run waits on it: Windows hands the waiter
the mutex as abandoned, and the run goes on. The save the dead run left is
whole either way: it stored the new save by one rename or not at all."""
import tempfile
import threading
import time
import unittest

from harness import COMPLETED, UpdaterTestCase, add_txt, save_bytes, setUpModule, tearDownModule

# The named mutex every run of the updater takes around its load and store.
SAVE_MUTEX = "Local\\FernholtUpdate.GlobalData.sav"
BEFORE = save_bytes([b"Alder"], [101, 102], [7])
AFTER = save_bytes([b"Alder"], [101, 102, 501], [7])


class AbandonedLockTest(UpdaterTestCase):
    def test_run_waiting_on_a_killed_holder_completes(self):
        self.write_save(BEFORE)
        self.write_add(add_txt([501]))
        ready = self.case / "mutex-held"
        with tempfile.TemporaryFile() as out:
            holder = self.prefix.popen_driver(
                ["hold-mutex", SAVE_MUTEX, "--ready", self.win(ready)], out)
            self.addCleanup(holder.wait)
            self.addCleanup(holder.kill)
            deadline = time.monotonic() + 60
            while not ready.exists():
                self.assertIsNone(holder.poll(), "hold-mutex ended early")
                self.assertLess(time.monotonic(), deadline, "hold-mutex never got ready")
                time.sleep(0.01)
            runs = []
            updater = threading.Thread(target=lambda: runs.append(self.run_updater()))
            updater.start()
            time.sleep(1.0)
            self.assertTrue(updater.is_alive(), "the run did not wait for the lock: %r" % runs)
            holder.kill()
            holder.wait()
            updater.join(timeout=120)
        self.assertEqual(len(runs), 1)
        self.assertShowedOnly(runs[0], COMPLETED)
        self.assertEqual(self.save_path.read_bytes(), AFTER)


if __name__ == "__main__":
    unittest.main()
