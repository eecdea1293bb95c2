"""The real-display stage: the real program on an X server of the stage's own with a
window manager, driven with the mouse through the X server, checked by what the X server,
the clipboard and the desktop's URL opener show; then on Wayland, in Weston, checked by
what the screen shows; then on an X screen of two monitors, and at twice the scale. The
desktops and their cases are in passes.py.

usage: stage.py BUILD_DIR OUT_DIR [CASES]

BUILD_DIR holds the program (src/pelvaro) and the demo site, built with their site root
on http://127.0.0.1:PORT/. OUT_DIR gets the log, the programs' logs and a screenshot of
every failed check. CASES, a regular expression, runs only the cases whose "pass: title"
it matches (ignoring case); every case runs without it. Exits 1 when a case fails."""

import re
import sys
import time
import traceback
from contextlib import contextmanager
from pathlib import Path

import processes
import screen
from checks import Checks, StageFailure
from demo_site import DemoSite
from passes import PASSES
from program import Program
from x11 import XServer
from xserver import VirtualDisplay


def site_root_of(build_dir):
    cache = (Path(build_dir) / "CMakeCache.txt").read_text()
    found = re.search(r"^PELVARO_SITE_ROOT:\w+=(http://127\.0\.0\.1:(\d+)/)$", cache, re.M)
    if not found:
        raise SystemExit(f"{build_dir} was not built to browse a site on 127.0.0.1 "
                         "(configure it with -DPELVARO_SITE_ROOT=http://127.0.0.1:PORT/)")
    return found.group(1), int(found.group(2))


class Stage:
    """The demo site, the log, and the desktop the current pass runs on: its X server, the
    mouse on it and the checks that read its screen."""

    def __init__(self, build_dir, out_dir):
        # Absolute, since they reach other programs' command lines and PATH.
        self.build_dir = Path(build_dir).resolve()
        self.out_dir = Path(out_dir).resolve()
        self.out_dir.mkdir(parents=True, exist_ok=True)
        self._log = open(self.out_dir / "stage.log", "w", encoding="utf-8")
        self._started = time.monotonic()
        self.site_root, port = site_root_of(build_dir)
        self.site = DemoSite(self.build_dir / "tools/demo-site/pelvaro-demo-site", port,
                             self.out_dir / "demo-site.log")
        self.display = None
        self.x = None
        self.checks = None
        self.scale = 1
        self._programs = []

    def log(self, line):
        line = f"{time.monotonic() - self._started:6.1f}  {line}"
        print(line, flush=True)
        self._log.write(line + "\n")
        self._log.flush()

    @contextmanager
    def desktop(self, desktop_pass):
        """An X server of the pass's own, with openbox unless told otherwise."""
        self.display = VirtualDisplay(self.out_dir / desktop_pass.name, desktop_pass.size,
                                      desktop_pass.monitors)
        self.scale = desktop_pass.scale
        try:
            self.display.start()
            if desktop_pass.window_manager:
                tries = self.display.start_window_manager(desktop_pass.window_manager)
                self.log(f"{desktop_pass.window_manager} took in a window of the stage's at try "
                         f"{tries}")
            self.x = XServer(self.display.env())
            self.checks = Checks(self.display.frame_buffer, self.out_dir, self.log,
                                 f"{desktop_pass.name}-")
            yield self.display
        finally:
            self.stop_programs()
            self.display.stop()

    def start_program(self, name, compositor=None):
        """Starts the program on the X server of the pass, or as a Wayland client of
        `compositor`."""
        executable = self.build_dir / "src/pelvaro"
        if compositor is None:
            env = self.display.env()
            env["QT_QPA_PLATFORM"] = "xcb"
            command, scale = [str(executable)], self.scale
        else:
            env, command, scale = compositor.client_env(), compositor.client_command(executable), 1
        program = Program(command, self.x, env, self.out_dir, name, scale)
        program.start()
        self._programs.append(program)
        return program

    def shot(self):
        return screen.take(self.display.frame_buffer)

    def stop_programs(self):
        for program in self._programs:
            program.stop()
        self._programs.clear()

    def __enter__(self):
        self.site.start()
        self.log(f"demo site at {self.site_root}")
        return self

    def __exit__(self, *exc):
        self.stop_programs()
        self.site.stop()
        strays = processes.stop_all()
        if strays:
            self.log(f"stopped processes the stage had left running: {strays}")
        self._log.close()


def run_case(stage, title, case):
    started = time.monotonic()
    stage.log(f"== {title}")
    try:
        case(stage)
        stage.log(f"   passed in {time.monotonic() - started:.1f} s")
        return True
    except StageFailure as failure:
        stage.log(f"   FAILED: {failure}")
    except Exception:
        stage.log("   FAILED with an error:\n" + traceback.format_exc())
    finally:
        stage.stop_programs()
        stage.site.control()
    return False


def run(build_dir, out_dir, chosen=None):
    processes.stop_everything_at_exit()
    wanted = re.compile(chosen or "", re.I)
    failed = []
    with Stage(build_dir, out_dir) as stage:
        for desktop_pass in PASSES:
            cases = [(title, case) for title, case in desktop_pass.cases
                     if wanted.search(f"{desktop_pass.name}: {title}")]
            if not cases:
                continue
            started = time.monotonic()
            with stage.desktop(desktop_pass) as display:
                stage.log(desktop_pass.title.format(display=display.name))
                failed += [f"{desktop_pass.name}: {title}" for title, case in cases
                           if not run_case(stage, title, case)]
            stage.log(f"{desktop_pass.name}: pass ended in {time.monotonic() - started:.1f} s")
        stage.log("failed: " + "; ".join(failed) if failed else "every case passed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    sys.exit(run(*sys.argv[1:]))
