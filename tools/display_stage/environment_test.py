"""What the stage's processes are started with: the stage's own environment, whatever
session the stage was started from, and the user sway runs as.

Run with: python3 -m unittest discover -s tools/display_stage -p '*_test.py'"""

import os
import pwd
import tempfile
import unittest
from pathlib import Path
from unittest import mock

import cursor_theme
import environment
import processes
import sway
from sway import Sway
from weston import Weston
from xserver import VirtualDisplay

# What a terminal of a desktop session hands its programs, and none of it may reach a
# process of the stage.
DESKTOP_SESSION = {
    "DISPLAY": ":0",
    "WAYLAND_DISPLAY": "wayland-0",
    "XDG_RUNTIME_DIR": "/run/user/1000",
    "DBUS_SESSION_BUS_ADDRESS": "unix:path=/run/user/1000/bus",
    "XAUTHORITY": "/home/someone/.Xauthority",
    "HOME": "/home/someone",
    "QT_QPA_PLATFORM": "wayland;xcb",
    "QT_QPA_PLATFORMTHEME": "gtk3",
    "QT_STYLE_OVERRIDE": "fusion",
    "QT_SCALE_FACTOR": "1.5",
    "QT_SCREEN_SCALE_FACTORS": "1.5",
    "QT_FONT_DPI": "120",
    "XCURSOR_THEME": "breeze_cursors",
    "XCURSOR_SIZE": "48",
    "XCURSOR_PATH": "/home/someone/.icons",
    "LC_ALL": "de_DE.UTF-8",
}


class StandInDisplay:
    size = (640, 480)
    name = ":90"

    def env(self):
        env = environment.base()
        env["DISPLAY"] = self.name
        return env


def leaked(env):
    """The desktop session's variables that `env` holds with the session's value."""
    return sorted(name for name, value in DESKTOP_SESSION.items() if env.get(name) == value)


def the_stage_cursor(env):
    return {name: env.get(name) for name in ("XCURSOR_THEME", "XCURSOR_SIZE", "XCURSOR_PATH")} \
        == cursor_theme.environment(environment.cursor_folder())


@mock.patch.dict(os.environ, DESKTOP_SESSION)
class StageEnvironmentTest(unittest.TestCase):
    def test_a_started_process_has_the_stages_environment(self):
        with tempfile.TemporaryDirectory() as work:
            log = Path(work) / "env.log"
            process = processes.start(["env"], log)
            process.wait(timeout=20)
            processes.stop(process)
            env = dict(line.split("=", 1) for line in log.read_text().splitlines() if "=" in line)
        self.assertEqual(leaked(env), [])
        self.assertTrue(the_stage_cursor(env), env)
        self.assertEqual(env[processes.MARK], processes.RUN_MARK)
        runtime = Path(env["XDG_RUNTIME_DIR"])
        self.assertEqual(runtime.stat().st_mode & 0o777, 0o700)
        self.assertFalse(Path(env["DBUS_SESSION_BUS_ADDRESS"].split("=", 1)[1]).exists())

    def test_every_kind_of_process_gets_its_own_display_and_nothing_of_the_session(self):
        display = VirtualDisplay("/nonexistent")
        display.number = 93
        with tempfile.TemporaryDirectory() as work:
            weston = Weston(StandInDisplay(), work)
            weston.runtime_dir, weston.socket = "/tmp/weston-run", "pelvaro-stage"
            kinds = {
                "an X client": (display.env(), {"DISPLAY": ":93"}),
                "weston": (weston.env(), {"DISPLAY": ":90", "XDG_RUNTIME_DIR": "/tmp/weston-run"}),
                "weston's client": (weston.client_env(), {
                    "WAYLAND_DISPLAY": "pelvaro-stage", "XDG_RUNTIME_DIR": "/tmp/weston-run",
                    "QT_QPA_PLATFORM": "wayland"}),
            }
        for kind, (env, own) in kinds.items():
            with self.subTest(kind):
                self.assertEqual(leaked(env), [])
                self.assertTrue(the_stage_cursor(env), env)
                self.assertEqual({name: env.get(name) for name in own}, own)
                if kind == "weston's client":
                    self.assertNotIn("DISPLAY", env)


class SwayUserTest(unittest.TestCase):
    """sway refuses to run as root: a stage run by root runs it, and the program, as an
    unprivileged user; a stage run by an ordinary user, who may not change user or give
    files away, runs them as that user."""

    def test_a_stage_run_by_root_runs_sway_as_the_unprivileged_user(self):
        nobody = pwd.getpwnam(sway.UNPRIVILEGED_USER)
        with mock.patch("os.geteuid", return_value=0):
            command = sway.as_user(["sway"])
        self.assertEqual(command[:4], ["setpriv", f"--reuid={nobody.pw_uid}",
                                       f"--regid={nobody.pw_gid}", "--clear-groups"])
        self.assertEqual(command[-1], "sway")

    def test_a_stage_run_by_an_ordinary_user_runs_sway_and_the_program_as_that_user(self):
        refused = PermissionError(1, "Operation not permitted")
        with tempfile.TemporaryDirectory() as work, \
                mock.patch("os.geteuid", return_value=1000), \
                mock.patch("os.chown", side_effect=refused):
            compositor = Sway(StandInDisplay(), work)
            compositor.make_runtime_dir()
            try:
                self.assertEqual(compositor.command()[0], "sway")
                self.assertEqual(compositor.client_command("/build/src/pelvaro"),
                                 ["/build/src/pelvaro"])
                for folder in (compositor.runtime_dir, compositor.home):
                    self.assertEqual(Path(folder).stat().st_mode & 0o777, 0o700)
            finally:
                compositor.stop()


if __name__ == "__main__":
    unittest.main()
