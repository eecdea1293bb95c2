"""The real-display stage: the real program on an X server of the stage's own with a
window manager, driven with the mouse through the X server, checked by what the X server,
the clipboard and the desktop's URL opener show; then on Wayland, in Weston, checked by
what the screen shows.

usage: stage.py BUILD_DIR OUT_DIR

BUILD_DIR holds the program (src/pelvaro) and the demo site, built with their site root
on http://127.0.0.1:PORT/. OUT_DIR gets the log, the programs' logs and a screenshot of
every failed check. Exits 1 when a case fails."""

import re
import sys
import time
import traceback
from contextlib import contextmanager
from pathlib import Path

import screen
import user_paths as paths
from checks import Checks, StageFailure
from demo_site import DemoSite
from program import ABOUT, MAIN, NOTICE, Program
from wayland_paths import wayland_pass
from weston import Weston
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
        self._programs = []

    def log(self, line):
        line = f"{time.monotonic() - self._started:6.1f}  {line}"
        print(line, flush=True)
        self._log.write(line + "\n")
        self._log.flush()

    @contextmanager
    def desktop(self, name, window_manager=True):
        """An X server of the pass's own, with openbox unless told otherwise."""
        self.display = VirtualDisplay(self.out_dir / name)
        try:
            self.display.start()
            if window_manager:
                self.display.start_window_manager()
            self.x = XServer(self.display.env())
            self.checks = Checks(self.display.frame_buffer, self.out_dir, self.log, f"{name}-")
            yield self.display
        finally:
            self.stop_programs()
            self.display.stop()

    def start_program(self, name, env=None):
        if env is None:
            env = self.display.env()
            env["QT_QPA_PLATFORM"] = "xcb"
        program = Program(self.build_dir / "src/pelvaro", self.x, env, self.out_dir, name)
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
        self._log.close()


def site_fine(stage):
    program, main = paths.start_up_to_main_window(stage, "site-fine")
    paths.list_and_page(stage, program, main)
    paths.download_row(stage, program, main)
    stage.log("- the copy notice dragged by its caption")
    notice, _ = paths.copy_row(stage, program, main, 1, paths.book(41))
    notice = paths.drag_window(stage, program, notice, NOTICE["caption"])
    paths.close_notice(stage, program, notice, "ok")
    paths.block_page_on_a_listing(stage, program, main)
    about = paths.open_about_window(stage, program, main)
    stage.log("- the about window dragged by its caption")
    about = paths.drag_window(stage, program, about, ABOUT["caption"])
    paths.close_about_window(stage, program, about)
    stage.log("- the main window clicked and dragged by its caption, and back")
    paths.click_caption(stage, program, main, MAIN["caption"])
    main = paths.drag_window(stage, program, main, MAIN["caption"])
    main = paths.drag_window(stage, program, main, MAIN["caption"], by=(-200, -100))
    paths.close_main_window(stage, program, main)


def start_up_with_notice(name, prepare, restore=None):
    def case(stage):
        prepare(stage)
        try:
            program, main = paths.start_up_to_main_window(stage, name, notice=True)
            paths.close_main_window(stage, program, main)
        finally:
            if restore:
                restore(stage)

    return case


X11_CASES = [
    ("the site fine: start, list, page, copy, download, about, drag, close", site_fine),
    ("the block page at start", start_up_with_notice(
        "block-at-start", lambda stage: stage.site.control(block=1))),
    ("every attempt at the space page empty at start", start_up_with_notice(
        "empty-at-start", lambda stage: stage.site.control(empty=3))),
    ("the site down at start", start_up_with_notice(
        "site-down-at-start", lambda stage: stage.site.stop(), lambda stage: stage.site.start())),
]


def wayland_case(stage):
    weston = Weston(stage.display, stage.out_dir / "wayland")
    weston.start()
    try:
        wayland_pass(stage, weston)
    finally:
        stage.stop_programs()
        weston.stop()


WAYLAND_CASES = [
    ("on Wayland: the box, a folder, the copy notice, the about window, drags, close",
     wayland_case),
]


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


def run(build_dir, out_dir):
    failed = []
    with Stage(build_dir, out_dir) as stage:
        with stage.desktop("x11") as display:
            stage.log(f"X11 pass: display {display.name} with openbox")
            failed += [title for title, case in X11_CASES if not run_case(stage, title, case)]
        # Weston is the window system here: no X window manager.
        with stage.desktop("wayland", window_manager=False) as display:
            stage.log(f"Wayland pass: Weston on display {display.name}")
            failed += [title for title, case in WAYLAND_CASES if not run_case(stage, title, case)]
        stage.log("failed: " + "; ".join(failed) if failed else "every case passed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(run(sys.argv[1], sys.argv[2]))
