"""Weston, a Wayland compositor, in a window of the stage's X server: its X11 back end,
software rendering, a private runtime folder, no panel and a plain background, one output
the size of the X screen at its top-left corner. The program runs on it as a Wayland
client; the mouse on Weston's X window reaches the program as Wayland input."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import processes
import screen

BACKGROUND = (0x40, 0x40, 0x40)

_INI = """[core]
backend=x11-backend.so
idle-time=0
require-input=false

[shell]
panel-position=none
background-color=0xff404040
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[output]
name=X1
mode={width}x{height}
"""


class Weston:
    def __init__(self, display, work_dir):
        self.display = display
        self.work_dir = Path(work_dir)
        self.socket = "pelvaro-stage"
        self.size = display.size
        self._runtime_dir = None
        self._process = None

    def client_env(self):
        """The environment of a Wayland client of this compositor."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=self.socket,
                   XDG_RUNTIME_DIR=self._runtime_dir)
        return env

    def start(self):
        self._runtime_dir = tempfile.mkdtemp(prefix="pelvaro-wayland-")
        os.chmod(self._runtime_dir, 0o700)
        ini = self.work_dir / "weston.ini"
        ini.write_text(_INI.format(width=self.size[0], height=self.size[1]))
        env = self.display.env()
        env["XDG_RUNTIME_DIR"] = self._runtime_dir
        self._process = processes.start(
            ["weston", f"--config={ini}", "--use-pixman", f"--socket={self.socket}"],
            self.work_dir / "weston.log", env=env)
        if not processes.wait_until(self._ready, 30):
            raise RuntimeError("Weston did not come up (see weston.log)")

    def stop(self):
        processes.stop(self._process)
        if self._runtime_dir:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)

    def _ready(self):
        if self._process.poll() is not None:
            raise RuntimeError("Weston ended at start (see weston.log)")
        if not (Path(self._runtime_dir) / self.socket).is_socket():
            return False
        found = subprocess.run(["xdotool", "search", "--class", "^Weston Compositor$"],
                               env=self.display.env(), capture_output=True, text=True)
        if not found.stdout.split():
            return False
        # Its output is drawn once the background shows.
        return screen.take(self.display.frame_buffer).pixel(10, 10) == BACKGROUND
