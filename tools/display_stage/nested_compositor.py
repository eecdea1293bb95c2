"""A Wayland compositor in a window of the stage's X server, as the Wayland passes run one:
started with a runtime folder of its own, ready once it has drawn its output, and then
brought into a known state before any case drives it. A nested compositor learns the
mouse from the X server's events, and what it makes of them at start is its own affair:
one may draw its pointer far from the X pointer and follow only the X pointer's relative
motion from there, so every click would land off its aim; but whatever came before, it
takes the pointer's place from the X server when the pointer enters its window. And which
X window has the keyboard decides where Esc goes. So both are set here, and confirmed on
the screen; where they cannot be, the start fails at once, naming the cause.

The compositor draws its pointer with the stage's own cursor theme (cursor_theme.py), so
where its pointer is can be read off the screen to the pixel, whatever themes the machine
has and whatever the caller's cursor settings are."""

import os
import shutil
import tempfile
from pathlib import Path

import cursor_theme
import environment
import frame_finder
import processes
import screen
from checks import StageFailure
from x11 import XServer

# The plain background every compositor of the stage draws, with nothing else on it.
BACKGROUND = (0x40, 0x40, 0x40)
BACKGROUND_HEX = "".join(f"{c:02x}" for c in BACKGROUND)
START_LIMIT = 20.0


def output_drawn(shot, size):
    """Whether the compositor has drawn its background: at the middles of the screen's four
    quarters, far enough apart that a cursor can cover at most one of them."""
    width, height = size
    points = [(width * i // 4, height * j // 4) for i in (1, 3) for j in (1, 3)]
    return sum(shot.pixel(*p) == BACKGROUND for p in points) >= 3


class NestedCompositor:
    """The compositor's process, its runtime folder and its X window. A subclass gives its
    name, its command line and environment, and how to tell its Wayland socket."""

    name = "compositor"

    def __init__(self, display, work_dir):
        self.display = display
        self.work_dir = Path(work_dir)
        self.work_dir.mkdir(parents=True, exist_ok=True)
        self.size = display.size
        self.x = XServer(display.env())
        self.runtime_dir = None
        self.socket = None
        self.pointer_found = None
        self._process = None

    # What a subclass provides.
    def command(self):
        raise NotImplementedError

    def env(self):
        env = self.display.env()
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        return env

    def find_socket(self):
        """The name of the Wayland socket once the compositor has opened it, else None."""
        raise NotImplementedError

    def make_runtime_dir(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="pelvaro-wayland-")
        os.chmod(self.runtime_dir, 0o700)

    def client_env(self):
        """The environment of a Wayland client of this compositor: the stage's, with no X
        display."""
        env = environment.base()
        env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=self.socket,
                   XDG_RUNTIME_DIR=self.runtime_dir)
        return env

    def client_command(self, executable):
        return [str(executable)]

    # Starting and stopping.
    def start(self, limit=START_LIMIT):
        """Starts the compositor and brings its keyboard and pointer into a known state;
        raises StageFailure naming the cause when it cannot, with nothing left running."""
        try:
            self.launch(limit)
            self.pointer_found = self.settle()
        except BaseException:
            self.stop()
            raise

    def launch(self, limit=START_LIMIT):
        """Starts the compositor and waits until it has drawn its output. The caller stops
        it, also when this fails."""
        self.make_runtime_dir()
        self._process = processes.start(self.command(), self.work_dir / f"{self.name}.log",
                                        env=self.env())
        self._wait_until_ready(limit)

    def settle(self):
        """Brings the compositor's pointer onto the X pointer and gives it the keyboard.
        Returns how the compositor's pointer was found: "in step", or where it was."""
        found = self.bring_pointer_into_step()
        self.give_keyboard()
        return "in step" if found is True else found

    def stop(self):
        processes.stop(self._process)
        self._process = None
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    def _wait_until_ready(self, limit):
        log = self.work_dir / f"{self.name}.log"
        if not processes.wait_until(self._socket_opened, limit):
            raise StageFailure(f"{self.name} did not open its Wayland socket within {limit:g} s "
                               f"(see {log})")
        drawn = processes.wait_until(
            lambda: self._check_running() or output_drawn(self.shot(), self.size), limit)
        if not drawn:
            raise StageFailure(f"{self.name} opened its socket but did not draw its output "
                               f"within {limit:g} s (see {log})")

    def _check_running(self):
        if self._process.poll() is not None:
            raise StageFailure(f"{self.name} ended at start with exit code "
                               f"{self._process.returncode} (see {self.work_dir / self.name}.log)")
        return False

    def _socket_opened(self):
        self._check_running()
        self.socket = self.find_socket()
        return self.socket is not None

    def shot(self):
        return screen.take(self.display.frame_buffer)

    # The keyboard: the X server gives it to the compositor's window, the one under the
    # pointer, since it covers the screen.
    def give_keyboard(self):
        window = self.x.window_under_pointer()
        focused = self.x.focus(window)
        if focused != window:
            raise StageFailure(f"the X server did not give the keyboard to {self.name}'s window "
                               f"{window}: window {focused} has it")

    # The pointer.
    def bring_pointer_into_step(self, attempts=2):
        """Brings the compositor's pointer onto the X pointer: the X pointer leaves the
        compositor's window and enters it again, with no button held, and the compositor
        takes its pointer's place from the entry, as its X11 back end does (Weston's, whose
        pointer otherwise only adds up the X pointer's motions; wlroots' reads the place from
        every motion). Meeting at the screen's edges would not do: Weston 14 stops its pointer
        1/1024 pixel short of the output's far edge, where the X pointer stops on the last
        pixel, so a pointer ahead of the X pointer stays all but a pixel ahead (its clients
        read 100.996 where the X pointer is on pixel 100). Confirmed by where the compositor draws
        the hot spot of the stage's cursor, which must be the X pointer's pixel; nothing else
        may be drawn yet. Returns what the compositor drew after a first motion, before the
        entry."""
        width, height = self.size
        first, probe = (width // 2, height // 2), (width // 3, height // 3)
        self.x.move(first if self.x.pointer() != first else probe)
        at_first = self._settled_cursor(self.x.pointer())
        for _ in range(attempts):
            self._enter_again()
            self.x.move(probe)
            if self._settled_cursor(probe) is True:
                return at_first
        raise StageFailure(f"{self.name}'s pointer does not follow the X pointer: with the X "
                           f"pointer at {probe}, {self._describe_pointer()}")

    def _enter_again(self):
        """Takes the compositor's window, which covers the screen, from under the X pointer
        in the top-left corner, one pixel down and right, and puts it back: the X server
        tells the window that the pointer left it and then entered it, at (0, 0)."""
        corner = (0, 0)
        self.x.move(corner)
        window = self.x.window_under_pointer()
        self.x.move_window(window, (1, 1))
        left = self.x.window_under_pointer() != window
        self.x.move_window(window, corner)
        if not left or self.x.window_under_pointer() != window:
            raise StageFailure(f"the X pointer did not leave and enter {self.name}'s window "
                               f"{window} again")

    def _settled_cursor(self, point):
        """True once the pointer is drawn at `point`; else, after a short wait, what is
        drawn."""
        if processes.wait_until(lambda: self.drawn_pointer() == tuple(point), 1, interval=0.1):
            return True
        return f"with the X pointer at {point}, {self._describe_pointer()}"

    def drawn_pointer(self):
        """The pixel where the compositor draws its pointer's hot spot, (x, y); or, when it
        does not draw the stage's cursor alone and whole, a text saying what it draws."""
        width, height = self.size
        shot = self.shot()
        drawn = frame_finder.drawn_area(shot, BACKGROUND, (0, 0, width, height))
        return cursor_theme.hot_spot_drawn(shot, drawn)

    def pointer_offset(self):
        """Where the compositor draws its pointer from the X pointer, (dx, dy); None when it
        does not draw the stage's cursor alone and whole."""
        drawn = self.drawn_pointer()
        if isinstance(drawn, str):
            return None
        at = self.x.pointer()
        return drawn[0] - at[0], drawn[1] - at[1]

    def _describe_pointer(self):
        drawn = self.drawn_pointer()
        return drawn if isinstance(drawn, str) else f"it draws its pointer at {drawn}"
