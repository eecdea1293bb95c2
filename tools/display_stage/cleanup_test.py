"""The stage leaves nothing running, whatever fails: a compositor that never comes up, one
that ends at start, a case that fails midway, and the stage itself ended by a signal.
Each check looks for every live process that carries the stage run's mark, so a helper
that a stopped process left behind counts too.

Run with: python3 -m unittest discover -s tools/display_stage -p '*_test.py'"""

import os
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

import environment
import processes
from checks import StageFailure
from nested_compositor import NestedCompositor
from passes import on_compositor
from stage import run_case
from weston import Weston

HERE = Path(__file__).resolve().parent


class StandInDisplay:
    """What a compositor needs of the X display before it has drawn anything."""

    size = (640, 480)
    frame_buffer = Path("/nonexistent")

    def env(self):
        return dict(environment.base(), DISPLAY=":nonexistent")


def write_script(folder, name, body):
    path = Path(folder) / name
    path.write_text("#!/bin/sh\n" + textwrap.dedent(body))
    path.chmod(0o755)
    return path


class StandInPath:
    """Puts scripts first on PATH while it is entered."""

    def __init__(self, **scripts):
        self._scripts = scripts
        self._folder = tempfile.TemporaryDirectory()
        self._path = None

    def __enter__(self):
        for name, body in self._scripts.items():
            write_script(self._folder.name, name, body)
        self._path = os.environ["PATH"]
        os.environ["PATH"] = f"{self._folder.name}{os.pathsep}{self._path}"
        return self

    def __exit__(self, *exc):
        os.environ["PATH"] = self._path
        self._folder.cleanup()


# A compositor that starts a helper of its own, in a session of its own as some do, and
# then never opens its socket.
NEVER_UP = """\
    setsid sleep 300 &
    exec sleep 300
"""


class CleanUpTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.assertEqual(processes.marked_processes(), [])

    def tearDown(self):
        left = processes.marked_processes()
        processes.stop_all()
        self.work.cleanup()
        self.assertEqual(left, [], "processes of the stage left running")

    def test_a_compositor_that_never_opens_its_socket_fails_naming_it_and_is_stopped(self):
        with StandInPath(weston=NEVER_UP):
            weston = Weston(StandInDisplay(), self.work.name)
            started = time.monotonic()
            with self.assertRaises(StageFailure) as failure:
                weston.start(limit=2)
        self.assertIn("weston did not open its Wayland socket within 2 s", str(failure.exception))
        self.assertLess(time.monotonic() - started, 30)

    def test_a_compositor_that_ends_at_start_fails_at_once(self):
        with StandInPath(weston="echo 'no backend' >&2; exit 3\n"):
            weston = Weston(StandInDisplay(), self.work.name)
            with self.assertRaises(StageFailure) as failure:
                weston.start(limit=30)
        self.assertIn("weston ended at start with exit code 3", str(failure.exception))

    def test_a_case_that_fails_midway_stops_its_program_and_its_compositor(self):
        stage = StandInStage(Path(self.work.name))

        def case(stage_, desktop):
            stage_.programs.append(processes.start(
                ["sh", "-c", "setsid sleep 300 & exec sleep 300"], stage.out_dir / "program.log"))
            self.assertTrue(desktop.compositor.running())
            raise StageFailure("a check failed midway")

        passed = run_case(stage, "a case that fails", on_compositor(UpCompositor)(case))
        self.assertFalse(passed)
        self.assertIn("FAILED: a check failed midway", "\n".join(stage.lines))

    def test_the_stage_ended_by_a_signal_stops_what_it_started(self):
        script = textwrap.dedent(f"""\
            import sys, time
            sys.path.insert(0, {str(HERE)!r})
            import processes
            processes.stop_everything_at_exit()
            processes.start(["sh", "-c", "setsid sleep 300 & exec sleep 300"], "/dev/null")
            print(processes.RUN_MARK, flush=True)
            time.sleep(300)
            """)
        env = {k: v for k, v in os.environ.items() if k != processes.MARK}
        stage = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                                 text=True, env=env)
        mark = stage.stdout.readline().strip()
        stage.stdout.close()
        try:
            self.assertTrue(processes.wait_until(lambda: len(marked_with(mark)) == 2, 10))
        finally:
            stage.terminate()
            stage.wait(timeout=30)
        self.assertEqual(marked_with(mark), [])


def marked_with(mark):
    """The live processes that carry another stage run's mark."""
    saved = processes.RUN_MARK
    processes.RUN_MARK = mark
    try:
        return processes.marked_processes()
    finally:
        processes.RUN_MARK = saved


class UpCompositor(NestedCompositor):
    """A compositor that comes up at once: a process that opens a Unix socket and waits."""

    name = "stand-in compositor"

    def command(self):
        return [sys.executable, "-c", textwrap.dedent(f"""\
            import socket, subprocess, time
            subprocess.Popen(["setsid", "sleep", "300"])
            server = socket.socket(socket.AF_UNIX)
            server.bind({self.runtime_dir!r} + "/wayland-0")
            time.sleep(300)
            """)]

    def find_socket(self):
        return "wayland-0" if (Path(self.runtime_dir) / "wayland-0").is_socket() else None

    def _wait_until_ready(self, limit):
        if not processes.wait_until(self._socket_opened, limit):
            raise StageFailure("the stand-in compositor did not come up")

    def settle(self):
        return "in step"

    def running(self):
        return self._process is not None and self._process.poll() is None


class StandInStage:
    """What run_case and a Wayland case need of the stage."""

    class Site:
        def control(self, **_):
            pass

    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.display = StandInDisplay()
        self.site = self.Site()
        self.programs = []
        self.lines = []

    def log(self, line):
        self.lines.append(line)

    def stop_programs(self):
        for program in self.programs:
            processes.stop(program)
        self.programs.clear()


if __name__ == "__main__":
    unittest.main()
