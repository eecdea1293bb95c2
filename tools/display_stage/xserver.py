"""A virtual X display of the stage's own: Xvfb on a free display number, its frame buffer
in a file, and a window manager on it (openbox, or the tiling i3)."""

import subprocess
import time
from pathlib import Path

import environment
import processes
from monitors import set_monitors

_SOCKETS = Path("/tmp/.X11-unix")
# The instance name of the window the stage maps to see the window manager take it in.
_PROBE_NAME = "pelvaro-stage-probe"
# i3 as it comes, without the bar and the programs its packaged configuration starts.
_I3_CONFIG = """# i3 config file (v4)
font pango:monospace 8
"""


def _display_free(number):
    return not (_SOCKETS / f"X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists()


class VirtualDisplay:
    """An Xvfb screen of `size`, split into `monitors` when any are given."""

    def __init__(self, work_dir, size=(1600, 1200), monitors=()):
        self.work_dir = Path(work_dir)
        self.size = size
        self.monitors = list(monitors)
        self.number = None
        self.frame_buffer_dir = self.work_dir / "frame-buffer"
        self._server = None
        self._window_manager = None
        self.window_manager_name = None

    @property
    def name(self):
        return f":{self.number}"

    @property
    def frame_buffer(self):
        return self.frame_buffer_dir / "Xvfb_screen0"

    def env(self):
        """The stage's environment, with this display."""
        env = environment.base()
        env["DISPLAY"] = self.name
        return env

    def start(self):
        self.frame_buffer_dir.mkdir(parents=True, exist_ok=True)
        for number in range(90, 190):
            if not _display_free(number):
                continue
            self.number = number
            width, height = self.size
            self._server = processes.start(
                ["Xvfb", self.name, "-screen", "0", f"{width}x{height}x24", "-fbdir",
                 str(self.frame_buffer_dir), "-nolisten", "tcp", "-noreset"],
                self.work_dir / "xvfb.log")
            if processes.wait_until(lambda: self._answers() or self._server.poll() is not None, 20):
                if self._server.poll() is None:
                    set_monitors(self.env(), self.monitors)
                    return
            # Another server took the number first: try the next one.
            processes.stop(self._server)
        raise RuntimeError("no free display number for Xvfb (see xvfb.log)")

    def start_window_manager(self, name="openbox"):
        """Starts openbox, or i3 with its defaults but no bar, and waits until it manages
        the screen and takes in new windows. Returns how many windows that took."""
        self.window_manager_name = name
        command = [name]
        if name == "i3":
            config = self.work_dir / "i3.config"
            config.write_text(_I3_CONFIG)
            command += ["-c", str(config)]
        self._window_manager = processes.start(command, self.work_dir / "window-manager.log",
                                               env=self.env())
        if not processes.wait_until(self._has_window_manager, 20):
            raise RuntimeError(f"{name} did not take the display")
        return self._wait_until_it_takes_in_windows(name)

    def _wait_until_it_takes_in_windows(self, name, limit=30):
        """A window manager names itself on the screen before it has finished starting, and
        a window mapped in that moment may never be taken in, so never shown (seen with
        openbox run as an ordinary user on Debian 12: the program's first window stayed
        unmapped for good while openbox sat idle, and a window mapped a few seconds later
        was shown at once). So windows of the stage's own are mapped, one after the other,
        until the manager takes one in (gives it a WM_STATE), before any case starts. Returns
        how many windows that took."""
        deadline = time.monotonic() + limit
        tries = 0
        while time.monotonic() < deadline:
            tries += 1
            probe = processes.start(["xmessage", "-name", _PROBE_NAME, "-geometry", "+0+0",
                                     "window manager probe"],
                                    self.work_dir / "probe-window.log", env=self.env())
            try:
                if processes.wait_until(self._probe_taken_in, 2):
                    return tries
            finally:
                processes.stop(probe)
        raise RuntimeError(f"{name} takes in no new window (not within {limit} s)")

    def _probe_taken_in(self):
        ids = subprocess.run(["xdotool", "search", "--classname", _PROBE_NAME], env=self.env(),
                             capture_output=True, text=True).stdout.split()
        return any("window state:" in subprocess.run(
            ["xprop", "-id", window, "WM_STATE"], env=self.env(), capture_output=True,
            text=True).stdout for window in ids)

    def stop(self):
        processes.stop(self._window_manager)
        processes.stop(self._server)

    def _answers(self):
        return subprocess.run(["xdpyinfo"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _has_window_manager(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                             capture_output=True, text=True).stdout
        return "window id" in out
