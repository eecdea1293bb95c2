"""Where the program puts its windows on desktops other than one plain screen: two
monitors side by side, with the pointer on either of them, and the program at twice the
scale on a screen smaller than its main window."""

from monitors import monitor_of
from program import MAIN
from user_paths import (book, click_through_to_main_window, close_main_window, close_notice,
                        copy_row, drag_window, list_books, open_about_window, start_up_to_box,
                        start_up_to_main_window)

# A drag at twice the scale, in even pixels so that it comes to whole pixels of the
# program's own; leftwards, which brings the main window's close control onto the screen.
DRAG_AT_TWICE_THE_SCALE = (-240, 60)


def settled(stage, program, window, what):
    return stage.checks.wait_steady(f"the {what} rests", lambda: program.window(window.id))


def log_opened(stage, what, window):
    stage.log(f"  the {what} opened on {monitor_of(stage.display.monitors, window)} at "
              f"{window.place}, {window.width}x{window.height}")


def expect_centred(stage, what, window, monitor):
    stage.checks.expect(f"the {what} comes up centred on the {monitor.name} monitor",
                        monitor.centred(window),
                        f"it is on {monitor_of(stage.display.monitors, window)} at "
                        f"{window.place}, {window.width}x{window.height}")


def start_up_on_the_primary_monitor(pointer_on_primary):
    """The welcome box and the main window open on the primary monitor, with the pointer on
    the primary monitor or on the other one."""

    def case(stage):
        primary, other = stage.display.monitors
        pointer_monitor = primary if pointer_on_primary else other
        stage.x.move(pointer_monitor.centre)
        program, box = start_up_to_box(stage, f"two-monitors-start-{pointer_monitor.name}")
        pointer = stage.x.pointer()
        stage.checks.expect(f"the pointer is on the {pointer_monitor.name} monitor while the "
                            "welcome box is open", pointer_monitor.holds(pointer),
                            f"it is at {pointer}")
        box = settled(stage, program, box, "welcome box")
        log_opened(stage, "welcome box", box)
        main = settled(stage, program, click_through_to_main_window(stage, program), "main window")
        log_opened(stage, "main window", main)
        expect_centred(stage, "welcome box", box, primary)
        expect_centred(stage, "main window", main, primary)

    return case


def windows_follow_the_main_window(stage):
    """The notice and the about window open centred on the monitor of the main window once
    it has been dragged there."""
    program, main = start_up_to_main_window(stage, "two-monitors-follow")
    _, other = stage.display.monitors
    to_other = (other.centre[0] - int(main.centre[0]), other.centre[1] - int(main.centre[1]))
    main = drag_window(stage, program, main, MAIN["caption"], by=to_other)
    stage.checks.expect(f"the main window lies on the {other.name} monitor",
                        other.holds_window(main), main.describe())
    list_books(stage, main)
    notice, _ = copy_row(stage, program, main, 1, book(1))
    notice = settled(stage, program, notice, "notice")
    log_opened(stage, "notice", notice)
    close_notice(stage, program, notice, "ok")
    about = settled(stage, program, open_about_window(stage, program, main), "about window")
    log_opened(stage, "about window", about)
    expect_centred(stage, "notice", notice, other)
    expect_centred(stage, "about window", about, other)


def main_window_at_twice_the_scale(stage):
    """A main window bigger than the screen comes up at the available area's top-left
    corner, its caption bar on the screen to drag it by."""
    program, main = start_up_to_main_window(stage, "twice-the-scale")
    main = settled(stage, program, main, "main window")
    stage.log(f"  the main window at {main.place}, {main.width}x{main.height}")
    stage.checks.expect("the main window, larger than the screen, comes up at its top-left "
                        "corner (0, 0)", main.place == (0, 0), main.describe())
    main = drag_window(stage, program, main, MAIN["caption"], by=DRAG_AT_TWICE_THE_SCALE,
                       slack=1)
    close_main_window(stage, program, main)
