"""Monitors of one X screen: xrandr splits an Xvfb screen into several, as a desktop with
more than one monitor has them, the first primary. The X server must run with -noreset,
or it forgets them when xrandr lets go of it."""

import subprocess
from dataclasses import dataclass

# Millimetres a pixel on a 96-dpi monitor, as a fraction, for xrandr's physical sizes.
_MM_PER_PIXEL = (254, 960)


@dataclass
class Monitor:
    name: str
    x: int
    y: int
    width: int
    height: int

    def geometry(self):
        """xrandr's WIDTH/MMxHEIGHT/MM+X+Y."""
        mm = [size * _MM_PER_PIXEL[0] // _MM_PER_PIXEL[1] for size in (self.width, self.height)]
        return f"{self.width}/{mm[0]}x{self.height}/{mm[1]}+{self.x}+{self.y}"

    def holds(self, point):
        x, y = point
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    def holds_window(self, window):
        return (self.x <= window.x and window.x + window.width <= self.x + self.width and
                self.y <= window.y and window.y + window.height <= self.y + self.height)

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def centred(self, window, slack=1):
        """Whether the window's middle is the monitor's, within `slack` pixels."""
        return all(abs(2 * (w - m) + ws - ms) <= 2 * slack for w, ws, m, ms in (
            (window.x, window.width, self.x, self.width),
            (window.y, window.height, self.y, self.height)))


def set_monitors(env, monitors):
    """Makes the screen show `monitors`; the first one carries the screen's own output, which
    makes it the primary monitor."""
    for index, monitor in enumerate(monitors):
        output = "screen" if index == 0 else "none"
        subprocess.run(["xrandr", "--setmonitor", monitor.name, monitor.geometry(), output],
                       env=env, check=True, capture_output=True, timeout=20)


def monitor_of(monitors, window):
    """The name of the monitor that holds the window's middle, or "no monitor"."""
    for monitor in monitors:
        if monitor.holds(window.centre):
            return monitor.name
    return "no monitor"
