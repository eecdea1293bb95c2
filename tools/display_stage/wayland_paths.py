"""What a user does with the program on a Wayland desktop, with the mouse alone. The
compositor keeps the windows' places to itself, so they are read from the screen."""

import time

import frame_finder
import processes
from program import ABOUT, BOX, MAIN, NOTICE, cell_point, folder_point
from user_paths import BOOKS_FOLDER, choose_about_in_menu, close_main_window, drag_and_check
from weston import BACKGROUND
from x11 import Window

# The parked pointer: Weston draws it into its output, so it waits in a corner.
CORNER_KEPT_CLEAR = 32
# Where a window is brought before it is dragged by the measured drag, so that the drag
# ends inside the output and the window's frame line clear of the main window's.
DRAG_START = {"main": (100, 100), "notice": (100, 750), "about": (100, 750)}


class WaylandScreen:
    def __init__(self, stage, size):
        self.stage = stage
        self.size = size

    def shot(self):
        self.stage.x.move((self.size[0] - 1, self.size[1] - 1))
        return self.stage.shot()

    def windows(self):
        return frame_finder.find_windows(self.shot())

    def welcome_box(self):
        width, height = self.size
        within = (0, 0, width - CORNER_KEPT_CLEAR, height - CORNER_KEPT_CLEAR)
        return frame_finder.drawn_area(self.shot(), BACKGROUND, within)


def as_window(kind, place):
    return Window(0, kind, True, *place)


def wait_steady(stage, what, read, limit=30.0):
    """Waits until read() gives the same place twice in a row, and returns it."""
    last = [None]

    def probe():
        now = read()
        steady = now is not None and now == last[0]
        last[0] = now
        return steady, now

    return stage.checks.wait_for(what, probe, limit=limit, interval=0.2)


def wait_located(stage, wayland, kind, what=None):
    place = wait_steady(stage, what or f"the {kind} window is on the screen",
                        lambda: wayland.windows().get(kind))
    return as_window(kind, place)


def wait_gone(stage, wayland, kind, what):
    stage.checks.wait_for(what, lambda: (kind not in wayland.windows(), wayland.windows()),
                          interval=0.2)


def close_welcome_box(stage, wayland):
    stage.log("- the welcome box closed")
    box = as_window("box", wait_steady(stage, "the welcome box is drawn", wayland.welcome_box))
    stage.x.click(box.point(*BOX["ok"]))
    return wait_located(stage, wayland, "main", "the main window comes once the box is closed")


def drag_on_screen(stage, wayland, window, grip, by):
    def place_of(w):
        found = wayland.windows().get(w.name)
        return as_window(w.name, found) if found else None

    return drag_and_check(stage, window, grip, by, place_of, window.name)


def drag_by_caption(stage, wayland, window, grip, by=(200, 100)):
    """Brings the window near the top-left corner, then drags it by `by`."""
    start = DRAG_START[window.name]
    to_start = (start[0] - window.x, start[1] - window.y)
    if to_start != (0, 0):
        window = drag_on_screen(stage, wayland, window, grip, to_start)
    return drag_on_screen(stage, wayland, window, grip, by)


def copy_first_row(stage, wayland, main, limit=30.0):
    """Clicks row 1's copy cell until its notice shows (the listing may still load)."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        stage.x.click(cell_point(main, 1, "copy"))
        if processes.wait_until(lambda: "notice" in wayland.windows(), 3, interval=0.2):
            return wait_located(stage, wayland, "notice", "the copy notice shows")
    stage.checks.fail("a click on row 1's copy cell shows the copy notice",
                      str(wayland.windows()))


def wayland_pass(stage, weston):
    wayland = WaylandScreen(stage, weston.size)
    program = stage.start_program("wayland", env=weston.client_env())
    main = close_welcome_box(stage, wayland)
    stage.log("- the main window dragged by its caption")
    main = drag_by_caption(stage, wayland, main, MAIN["caption"])
    stage.log("- a folder listed, the copy notice dragged and closed by 确 定")
    stage.x.click(main.point(*MAIN["listing view"]))
    stage.x.click(folder_point(main, BOOKS_FOLDER))
    notice = copy_first_row(stage, wayland, main)
    notice = drag_by_caption(stage, wayland, notice, NOTICE["caption"])
    stage.x.click(notice.point(*NOTICE["ok"]))
    wait_gone(stage, wayland, "notice", "the notice closes by 确 定")
    stage.log("- the about window, through the menu, dragged and closed")
    choose_about_in_menu(stage, main)
    about = wait_located(stage, wayland, "about")
    about = drag_by_caption(stage, wayland, about, ABOUT["caption"])
    stage.x.click(about.point(*ABOUT["close"]))
    wait_gone(stage, wayland, "about", "the about window closes by its close control")
    close_main_window(stage, program, main)
