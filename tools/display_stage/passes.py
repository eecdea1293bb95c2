"""The desktops the stage runs the program on, one pass each, and the cases run on each:
the X11 pass (Xvfb with openbox), the Wayland pass (Weston), two monitors side by side,
twice the scale, and the tiling desktops: i3 on X11 and sway on Wayland."""

from dataclasses import dataclass

import hand_paths
import placement_paths as placement
import pointer_setup
import user_paths as paths
import wayland_paths
from monitors import Monitor
from program import ABOUT, MAIN, NOTICE
from sway import Sway
from weston import Weston
from window_sizes import windows_float_at_their_sizes


@dataclass
class DesktopPass:
    """An X server of the pass's own (Xvfb, `size`, split into `monitors` if any), with a
    window manager (openbox unless told otherwise; None where a compositor in a window of
    the X server is the window system), the program run at `scale` on it, and the cases."""

    name: str
    title: str  # what the log says of it, {display} standing for the display's name
    cases: list
    size: tuple = (1600, 1200)
    window_manager: str = "openbox"
    monitors: tuple = ()
    scale: int = 1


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


def on_x11(case):
    return lambda stage: case(stage, paths.X11Desktop(stage))


def on_compositor(compositor_type):
    """The case on a compositor of its own, so that it places the case's windows the same
    way whichever cases ran before."""
    def wrap(case):
        def run(stage):
            compositor = compositor_type(stage.display, stage.out_dir / compositor_type.name)
            try:
                compositor.start()
                stage.log(f"  {compositor.name}'s pointer before the set-up: "
                          f"{compositor.pointer_found}")
                case(stage, wayland_paths.WaylandDesktop(stage, compositor))
            finally:
                stage.stop_programs()
                compositor.stop()

        return run

    return wrap


on_wayland = on_compositor(Weston)
on_sway = on_compositor(Sway)


X11_CASES = [
    ("the site fine: start, list, page, copy, download, about, drag, close", site_fine),
    ("the block page at start", start_up_with_notice(
        "block-at-start", lambda stage: stage.site.control(block=1))),
    ("every attempt at the space page empty at start", start_up_with_notice(
        "empty-at-start", lambda stage: stage.site.control(empty=3))),
    ("the site down at start", start_up_with_notice(
        "site-down-at-start", lambda stage: stage.site.stop(), lambda stage: stage.site.start())),
] + [(title, on_x11(case)) for title, case in hand_paths.CASES]

WAYLAND_CASES = [
    ("the box, a folder, the copy notice, the about window, drags, close",
     on_wayland(wayland_paths.wayland_pass)),
    ("the copy notice stays in sight after a click on the main window",
     on_wayland(wayland_paths.copy_notice_after_a_click_on_main)),
    ("the block notice at start comes in sight once the welcome box is closed",
     on_wayland(wayland_paths.block_notice_at_start)),
] + [(title, on_wayland(case)) for title, case in hand_paths.CASES] + [
    ("a Weston whose pointer started away from the X pointer is brought into step",
     pointer_setup.weston_started_with_the_button_held),
]

TWO_MONITORS_CASES = [
    ("the welcome box and the main window on the primary monitor, the pointer on the other",
     placement.start_up_on_the_primary_monitor(pointer_on_primary=False)),
    ("the welcome box and the main window on the primary monitor, the pointer on it",
     placement.start_up_on_the_primary_monitor(pointer_on_primary=True)),
    ("the notice and the about window on the main window's monitor",
     placement.windows_follow_the_main_window),
]

TWICE_THE_SCALE_CASES = [
    ("the main window placed on the screen and dragged by its caption",
     placement.main_window_at_twice_the_scale),
]

SIZES_TITLE = ("every window floats at its own size; the block notice at start is in sight "
               "once the welcome box is closed")

I3_CASES = [
    (SIZES_TITLE, on_x11(windows_float_at_their_sizes)),
    (hand_paths.CASES[0][0], on_x11(hand_paths.drags_by_first_motion)),
]

SWAY_CASES = [
    (SIZES_TITLE, on_sway(windows_float_at_their_sizes)),
    ("the copy notice stays in sight after a click on the main window",
     on_sway(wayland_paths.copy_notice_after_a_click_on_main)),
] + [(title, on_sway(case)) for title, case in hand_paths.CASES]

PASSES = [
    DesktopPass("x11", "X11 pass: display {display} with openbox", X11_CASES),
    # Weston is the window system here: no X window manager.
    DesktopPass("wayland", "Wayland pass: Weston in a window of display {display}",
                WAYLAND_CASES, window_manager=None),
    DesktopPass("two-monitors", "two monitors: display {display}, 2560x800 split in two, "
                "with openbox", TWO_MONITORS_CASES, size=(2560, 800),
                monitors=(Monitor("LEFT", 0, 0, 1280, 800), Monitor("RIGHT", 1280, 0, 1280, 800))),
    DesktopPass("twice-the-scale", "twice the scale: display {display}, 1280x800, with "
                "openbox, the program at QT_SCALE_FACTOR=2", TWICE_THE_SCALE_CASES,
                size=(1280, 800), scale=2),
    DesktopPass("i3", "X11 pass on i3: display {display}, 1280x800, with i3", I3_CASES,
                size=(1280, 800), window_manager="i3"),
    # sway is the window system here: no X window manager.
    DesktopPass("sway", "Wayland pass on sway: sway in a window of display {display}, 1280x800",
                SWAY_CASES, size=(1280, 800), window_manager=None),
]
