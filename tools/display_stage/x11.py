"""What the X server says of the program's windows, and the user's mouse on it, through
xdotool, xprop and xwininfo."""

import re
import subprocess
import time
from dataclasses import dataclass


@dataclass
class Window:
    id: int
    name: str
    mapped: bool
    x: int
    y: int
    width: int
    height: int

    def point(self, dx, dy):
        """A point of the window, from its top-left corner (negative: from its far edge)."""
        return (self.x + (dx if dx >= 0 else self.width + dx),
                self.y + (dy if dy >= 0 else self.height + dy))

    def contains(self, point):
        x, y = point
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    def overlaps(self, other):
        return (self.x < other.x + other.width and other.x < self.x + self.width and
                self.y < other.y + other.height and other.y < self.y + self.height)

    def describe(self):
        state = "mapped" if self.mapped else "unmapped"
        return (f"0x{self.id:x} \"{self.name}\" {state} at {self.x},{self.y} "
                f"{self.width}x{self.height}")


_INFO = {
    "x": re.compile(r"Absolute upper-left X:\s+(-?\d+)"),
    "y": re.compile(r"Absolute upper-left Y:\s+(-?\d+)"),
    "width": re.compile(r"Width:\s+(\d+)"),
    "height": re.compile(r"Height:\s+(\d+)"),
}
_NAME = re.compile(r'Window id: 0x[0-9a-f]+ "(.*)"')


class XServer:
    def __init__(self, env):
        self.env = env

    def _run(self, *args, check=False):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result

    def window(self, window_id):
        """The window's name, map state and place; None once it is gone."""
        result = self._run("xwininfo", "-id", str(window_id))
        if result.returncode != 0:
            return None
        out = result.stdout
        found = {key: pattern.search(out) for key, pattern in _INFO.items()}
        if not all(found.values()):
            return None
        name = _NAME.search(out)
        return Window(window_id, name.group(1) if name else "", "IsViewable" in out,
                      *(int(found[key].group(1)) for key in ("x", "y", "width", "height")))

    def windows_of(self, pid):
        """Every window that carries the process's id, mapped or not."""
        result = self._run("xdotool", "search", "--pid", str(pid))
        ids = [int(line) for line in result.stdout.split()]
        return [w for w in (self.window(i) for i in ids) if w is not None]

    def stacking(self):
        """The managed windows from the bottom of the stack to its top."""
        out = self._run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        return [int(token.rstrip(","), 16) for token in re.findall(r"0x[0-9a-f]+,?", out)]

    # The mouse. Every move waits until the pointer is there, so that a click lands where
    # it was aimed.
    def pointer(self):
        out = self._run("xdotool", "getmouselocation", check=True).stdout
        found = re.search(r"x:(-?\d+) y:(-?\d+)", out)
        return int(found.group(1)), int(found.group(2))

    def move(self, point):
        # xdotool's wait for a move to where the pointer already is lasts many seconds.
        if self.pointer() == tuple(point):
            return
        self._run("xdotool", "mousemove", "--sync", str(point[0]), str(point[1]), check=True)

    def click(self, point):
        self.move(point)
        time.sleep(0.05)
        self._run("xdotool", "click", "1", check=True)

    def drag(self, start, by, steps=10):
        """Presses the left button at `start`, moves by `by` in steps and lets go. The
        first motion is a pixel, as a hand's first motion on a mouse is small."""
        self.move(start)
        time.sleep(0.05)
        self._run("xdotool", "mousedown", "1", check=True)
        time.sleep(0.1)
        nudge = (start[0] + (by[0] > 0) - (by[0] < 0), start[1] + (by[1] > 0) - (by[1] < 0))
        self.move(nudge)
        time.sleep(0.05)
        for step in range(1, steps + 1):
            self.move((start[0] + by[0] * step // steps, start[1] + by[1] * step // steps))
            time.sleep(0.03)
        time.sleep(0.1)
        self._run("xdotool", "mouseup", "1", check=True)

    def clipboard(self):
        """The clipboard's text, line breaks as they stand."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=20)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""
