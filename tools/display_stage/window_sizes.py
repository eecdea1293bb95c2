"""What a tiling window manager or compositor does with the program's windows. Every window
of the program has a fixed size and says so, so a tiling desktop floats each at its own
size instead of stretching it over the screen. Checked by what the screen shows (the
window's whole frame, at its size) and by the window system's own record of the window
(floating, at that size), on i3 and on sway. A window under a modal box cannot show whole:
the box covers as much of it as the box's size (Qt's message box is larger in some
releases than in others) and the window system's title bar make it, so such a window is
checked by the record while the box is open, and on the screen once it is closed."""

import frame_finder
from program import ABOUT, BOX, NOTICE
from user_paths import choose_about_in_menu, close_main_window, is_grey, list_books, \
    notice_button_face

STORED_SIZES = {"main": frame_finder.MAIN_SIZE, "about": frame_finder.ABOUT_SIZE}


def fits_stored_size(kind, size):
    if kind == "notice":
        return size[0] == frame_finder.NOTICE_WIDTH and size[1] in frame_finder.NOTICE_HEIGHTS
    return tuple(size) == STORED_SIZES[kind]


def wait_drawn_whole(stage, desktop, kind, when, enabled=False):
    """Waits until the screen shows the window's whole frame at its stored size (the
    notice's OK drawn enabled when asked), and returns its (x, y, width, height)."""
    def probe():
        shot = desktop.shot()
        found = frame_finder.find_windows(shot)
        place = found.get(kind)
        if place and enabled and is_grey(shot.pixel(*notice_button_face(desktop.as_window(
                kind, place)))):
            place = None
        return place is not None, place or f"windows on the screen: {found}"

    what = f"the {kind} window is drawn whole at its own size{' and enabled' if enabled else ''}"
    return stage.checks.wait_for(f"{what}, {when}", probe, limit=15, interval=0.2)


def check_floats_at_its_size(stage, desktop, program, kind, place):
    """The window system keeps the window floating at the size the screen shows, which is
    the window's own."""
    floating, size, seen = desktop.record(program, kind, place)
    stage.log(f"  the {kind} window: {seen}")
    stage.checks.expect(f"the window system floats the {kind} window at its own size "
                        f"{place[2]}x{place[3]}",
                        floating and tuple(size) == tuple(place[2:]) and
                        fits_stored_size(kind, size), seen)


def check_floats_under_box(stage, desktop, program, kind, when):
    """The window system floats the window of that kind, which a modal box lies over, at
    the window's own size, as its own record tells."""
    def probe():
        floating, place, seen = desktop.record_of_kind(program, kind)
        return floating and place is not None and fits_stored_size(kind, place[2:]), seen

    seen = stage.checks.wait_for(f"the window system floats the {kind} window at its own "
                                 f"size, {when}", probe, limit=15, interval=0.2)
    stage.log(f"  the {kind} window: {seen}")


def check_window(stage, desktop, program, kind, when, enabled=False):
    place = wait_drawn_whole(stage, desktop, kind, when, enabled)
    check_floats_at_its_size(stage, desktop, program, kind, place)
    return desktop.as_window(kind, place)


def close_by(stage, desktop, window, point, what):
    stage.x.click(window.point(*point))
    stage.checks.wait_for(what, lambda: (window.name not in frame_finder.find_windows(
        desktop.shot()), "it is still drawn"), limit=10, interval=0.2)


def windows_float_at_their_sizes(stage, desktop):
    """The block notice at start, under the welcome box; once the box is closed, the main
    window and the notice in sight. Then, started again with the site fine, the copy
    notice and the about window. Each must float at its own size and show whole."""
    stage.site.control(block=1)
    program = desktop.launch("window-sizes-block")
    box = desktop.wait_welcome_box(program)
    check_floats_under_box(stage, desktop, program, "notice",
                           "while the folders load, under the welcome box")
    stage.log("- the welcome box closed")
    stage.x.click(box.point(*BOX["ok"]))
    main = check_window(stage, desktop, program, "main", "once the welcome box is closed")
    notice = check_window(stage, desktop, program, "notice", "once the welcome box is closed",
                          enabled=True)
    close_by(stage, desktop, notice, NOTICE["ok"], "the block notice closes by its OK")
    close_main_window(stage, program, main)

    stage.log("- started again, the site fine, a row copied")
    program, main = desktop.start("window-sizes")
    list_books(stage, main)
    desktop.copy_first_row(program, main)
    notice = check_window(stage, desktop, program, "notice", "after a copy", enabled=True)
    close_by(stage, desktop, notice, NOTICE["ok"], "the copy notice closes by its OK")
    stage.log("- the about window, through the menu")
    choose_about_in_menu(stage, main)
    about = check_window(stage, desktop, program, "about", "once chosen in the menu")
    close_by(stage, desktop, about, ABOUT["close"], "the about window closes by its close control")
    close_main_window(stage, program, main)
