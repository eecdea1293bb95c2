"""The stage starts no case before the window manager takes in new windows: it maps windows
of its own, one after the other, until the manager takes one in, and stops each of them.

Run with: python3 -m unittest discover -s tools/display_stage -p '*_test.py'"""

import tempfile
import unittest
from unittest import mock

import processes
from cleanup_test import StandInPath
from xserver import VirtualDisplay

# A probe window that lives until it is stopped.
PROBE = "exec sleep 300\n"


class WindowManagerProbeTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        self.display = VirtualDisplay(self.work.name)
        self.display.number = 1

    def wait_with(self, taken_in, limit=30):
        """Waits with a manager that takes in a probe when `taken_in` says so, and returns
        what the wait returned and how many probes were started."""
        started = []
        real_start = processes.start

        def start(args, *rest, **kwargs):
            started.append(args)
            return real_start(args, *rest, **kwargs)

        with StandInPath(xmessage=PROBE), mock.patch.object(processes, "start", start), \
                mock.patch.object(VirtualDisplay, "_probe_taken_in",
                                  lambda _self: taken_in(len(started))):
            result = self.display._wait_until_it_takes_in_windows("openbox", limit=limit)
        return result, started

    def test_a_manager_that_loses_the_first_window_is_given_another(self):
        tries, started = self.wait_with(lambda probes: probes >= 2)
        self.assertEqual(tries, 2)
        self.assertEqual(len(started), 2)
        self.assertEqual(processes.marked_processes(), [], "a probe window left running")

    def test_a_manager_that_takes_in_no_window_fails_the_start_naming_it(self):
        with self.assertRaises(RuntimeError) as failure:
            self.wait_with(lambda probes: False, limit=3)
        self.assertIn("openbox takes in no new window", str(failure.exception))
        self.assertEqual(processes.marked_processes(), [], "a probe window left running")


if __name__ == "__main__":
    unittest.main()
