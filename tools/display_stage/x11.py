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
    # Screen pixels to one of the program's own: a program run at a scale factor draws
    # every control that many times as big.
    scale: int = 1

    def point(self, dx, dy):
        """A point of the window, from its top-left corner (negative: from its far edge),
        given in the program's own pixels."""
        dx, dy = dx * self.scale, dy * self.scale
        return (self.x + (dx if dx >= 0 else self.width + dx),
                self.y + (dy if dy >= 0 else self.height + dy))

    @property
    def place(self):
        return self.x, self.y

    @property
    def centre(self):
        return self.x + self.width / 2, self.y + self.height / 2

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

    def output(self, *args):
        """What a command run against this X server prints; empty when it fails."""
        return self._run(*args).stdout

    def window_under_pointer(self):
        out = self._run("xdotool", "getmouselocation", "--shell", check=True).stdout
        fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(fields["WINDOW"])

    def focus(self, window_id):
        """Gives the keyboard to the window, and returns the id of the window that has it
        then."""
        self._run("xdotool", "windowfocus", "--sync", str(window_id), check=True)
        return int(self._run("xdotool", "getwindowfocus", check=True).stdout.strip())

    def move_window(self, window_id, place):
        """Moves the window's top-left corner to `place` and waits until it is there; only
        where no window manager has the window, which would place it itself."""
        self._run("xdotool", "windowmove", "--sync", str(window_id), str(place[0]),
                  str(place[1]), check=True)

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

    def button(self, how):
        """Presses ("down") or lets go of ("up") the left button where the pointer is."""
        self._run("xdotool", f"mouse{how}", "1", check=True)

    def press_and_release(self, *moves):
        """Presses the left button where the pointer is, makes each (dx, dy) motion and lets
        go, in one xdotool call, so that the X server has the whole gesture before the
        program has answered any of it."""
        args = ["xdotool", "mousedown", "1"]
        for dx, dy in moves:
            args += ["mousemove_relative", "--", str(dx), str(dy)]
        self._run(*args, "mouseup", "1", check=True)

    def drag(self, start, by, first=1, steps=10):
        """Presses the left button at `start`, makes a first motion of `first` pixels along
        the drag's longer axis, then the rest of the way in `steps` steps, and lets go. A
        hand's first motion on a mouse is small; a quick hand's may be many pixels."""
        self.move(start)
        time.sleep(0.05)
        self._run("xdotool", "mousedown", "1", check=True)
        time.sleep(0.1)
        longest = max(abs(by[0]), abs(by[1]))
        lead = (round(by[0] * first / longest), round(by[1] * first / longest))
        self.move((start[0] + lead[0], start[1] + lead[1]))
        time.sleep(0.05)
        rest = (by[0] - lead[0], by[1] - lead[1])
        for step in range(1, steps + 1):
            self.move((start[0] + lead[0] + rest[0] * step // steps,
                       start[1] + lead[1] + rest[1] * step // steps))
            time.sleep(0.03)
        time.sleep(0.1)
        self._run("xdotool", "mouseup", "1", check=True)

    def wander(self, by, steps=5):
        """Moves the pointer by `by` in steps with no button held."""
        x, y = self.pointer()
        for step in range(1, steps + 1):
            self.move((x + by[0] * step // steps, y + by[1] * step // steps))
            time.sleep(0.05)

    def key(self, name):
        """Presses and releases a key, to whichever window has the keyboard."""
        self._run("xdotool", "key", name, check=True)

    def clipboard(self):
        """The clipboard's text, line breaks as they stand."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=20)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""
