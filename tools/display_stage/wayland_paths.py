"""What a user does with the program on a Wayland desktop, with the mouse alone. The
compositor keeps the windows' places to itself, so they are read from the screen."""

import time

import frame_finder
import processes
from program import ABOUT, BOX, MAIN, NOTICE, cell_point, kind_of
from user_paths import (choose_about_in_menu, close_main_window, drag_and_check, is_grey,
                        list_books, notice_button_face)
from x11 import Window

# The fill of the welcome box's body (Qt's window colour), and the least size it has.
BOX_BODY = (0xEF, 0xEF, 0xEF)
BOX_SMALLEST = (200, 60)
# Where a window is brought before it is dragged by the measured drag, so that the drag
# ends inside the output and the window's frame line clear of the main window's.
DRAG_START = {"main": (100, 100), "notice": (100, 750), "about": (100, 750)}
# Where the notice and then the main window are dragged so that the notice lies wholly
# over the main window's folder list and report, NOTICE_IN_MAIN from its top-left
# corner, clear of the caption's free spot and of the rows' copy cells, whatever places
# the compositor gave them: the first of NOTICE_PLACES that leaves the main window's
# caption free where it is now.
NOTICE_PLACES = ((400, 300), (800, 600))
NOTICE_IN_MAIN = (150, 150)


def as_window(kind, place):
    return Window(0, kind, True, *place)


class WaylandDesktop:
    """The desktop of a Wayland pass: the compositor's output, read from the screen."""

    # The compositor moves a window only while the button that asked for it is down, so
    # a drag the program reads only after its release moves nothing.
    moves_on_a_late_drag = False

    def __init__(self, stage, compositor):
        self.stage = stage
        self.compositor = compositor
        self.size = compositor.size
        self.label = f"Wayland ({compositor.name})"

    def launch(self, name):
        return self.stage.start_program(name, compositor=self.compositor)

    def start(self, name):
        program = self.launch(name)
        return program, close_welcome_box(self.stage, self)

    def find(self, program, kind):
        """The window of that kind where the screen shows it, or None."""
        place = self.windows().get(kind)
        return as_window(kind, place) if place else None

    def shot(self):
        self.stage.x.move((self.size[0] - 1, self.size[1] - 1))
        return self.stage.shot()

    def windows(self):
        return frame_finder.find_windows(self.shot())

    @staticmethod
    def as_window(kind, place):
        return as_window(kind, place)

    def wait_welcome_box(self, program):
        return wait_welcome_box(self.stage, self)

    def copy_first_row(self, program, main):
        return copy_first_row(self.stage, self, main)

    def record(self, program, kind, place):
        """(floating, (width, height), what the compositor has) of the window drawn at
        `place`, as the compositor's own record tells."""
        return self.compositor.record(place)

    def record_of_kind(self, program, kind):
        """(floating, (x, y, width, height), what the compositor has) of the program's window
        of that kind in the compositor's own record, told apart as on X11: the box by its
        title, the others by their widths; None for the place when it has none."""
        views = self.compositor.views()
        for name, floating, place in views:
            if kind_of(Window(0, name or "", True, *place)) == kind:
                return floating, place, self.compositor.describe_view(name, floating, place)
        return False, None, f"no {kind} window of {self.compositor.name}'s; it has {views}"

    def welcome_box(self):
        """The welcome box where the screen shows its body, which is filled with a grey
        none of the program's own windows shows; None while none is drawn."""
        box = frame_finder.colour_box(self.shot(), BOX_BODY)
        return box if box and box[2] >= BOX_SMALLEST[0] and box[3] >= BOX_SMALLEST[1] else None


def wait_located(stage, desktop, kind, what=None):
    place = stage.checks.wait_steady(what or f"the {kind} window is on the screen",
                                     lambda: desktop.windows().get(kind))
    return as_window(kind, place)


def wait_gone(stage, desktop, kind, what):
    stage.checks.wait_for(what, lambda: (kind not in desktop.windows(), desktop.windows()),
                          interval=0.2)


def wait_welcome_box(stage, desktop):
    return as_window("box", stage.checks.wait_steady("the welcome box is drawn",
                                                     desktop.welcome_box))


def close_welcome_box(stage, desktop):
    stage.log("- the welcome box closed")
    stage.x.click(wait_welcome_box(stage, desktop).point(*BOX["ok"]))
    return wait_located(stage, desktop, "main", "the main window comes once the box is closed")


def drag_on_screen(stage, desktop, window, grip, by):
    def place_of(w):
        found = desktop.windows().get(w.name)
        return as_window(w.name, found) if found else None

    return drag_and_check(stage, window, grip, by, place_of, window.name)


def drag_to(stage, desktop, window, grip, place):
    """Drags the window by its caption so that its top-left corner comes to `place`."""
    by = (place[0] - window.x, place[1] - window.y)
    return drag_on_screen(stage, desktop, window, grip, by) if by != (0, 0) else window


def drag_by_caption(stage, desktop, window, grip, by=(200, 100)):
    """Brings the window near the top-left corner, then drags it by `by`."""
    window = drag_to(stage, desktop, window, grip, DRAG_START[window.name])
    return drag_on_screen(stage, desktop, window, grip, by)


def copy_first_row(stage, desktop, main, limit=30.0):
    """Clicks row 1's copy cell until its notice shows (the listing may still load)."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        stage.x.click(cell_point(main, 1, "copy"))
        if processes.wait_until(lambda: "notice" in desktop.windows(), 3, interval=0.2):
            return wait_located(stage, desktop, "notice", "the copy notice shows")
    stage.checks.fail("a click on row 1's copy cell shows the copy notice",
                      str(desktop.windows()))


def wayland_pass(stage, desktop):
    program, main = desktop.start("wayland")
    stage.log("- the main window dragged by its caption")
    main = drag_by_caption(stage, desktop, main, MAIN["caption"])
    stage.log("- a folder listed, the copy notice dragged and closed by 确 定")
    list_books(stage, main)
    notice = copy_first_row(stage, desktop, main)
    notice = drag_by_caption(stage, desktop, notice, NOTICE["caption"])
    stage.x.click(notice.point(*NOTICE["ok"]))
    wait_gone(stage, desktop, "notice", "the notice closes by 确 定")
    stage.log("- the about window, through the menu, dragged and closed")
    choose_about_in_menu(stage, main)
    about = wait_located(stage, desktop, "about")
    about = drag_by_caption(stage, desktop, about, ABOUT["caption"])
    stage.x.click(about.point(*ABOUT["close"]))
    wait_gone(stage, desktop, "about", "the about window closes by its close control")
    close_main_window(stage, program, main)


# The notice in sight: a notice stands above the main window, also once the main window
# has been clicked, and also when it was shown before the main window came up.

def lay_main_under_notice(stage, desktop, main, notice):
    """Drags the notice, then the main window, so that the notice lies over the main
    window; the drag of the main window is a click on it, which brings it forward."""
    stage.log("  the notice and the main window dragged so that the notice lies over it")
    grip = main.point(*MAIN["caption"])
    place = next(p for p in NOTICE_PLACES
                 if not as_window("notice", (*p, notice.width, notice.height)).contains(grip))
    drag_to(stage, desktop, notice, NOTICE["caption"], place)
    under = (place[0] - NOTICE_IN_MAIN[0], place[1] - NOTICE_IN_MAIN[1])
    return drag_to(stage, desktop, main, MAIN["caption"], under)


def wait_notice_in_sight(stage, desktop, when):
    """Waits until the whole frame of the notice shows, its OK drawn enabled."""
    def probe():
        shot = desktop.shot()
        found = frame_finder.find_windows(shot)
        notice = as_window("notice", found["notice"]) if "notice" in found else None
        if notice and not is_grey(shot.pixel(*notice_button_face(notice))):
            return True, notice
        return False, f"windows on the screen: {found}"

    return stage.checks.wait_for(f"the notice is in sight, its OK enabled, {when}", probe,
                                 limit=10, interval=0.2)


def close_notice_where_drawn(stage, desktop, notice):
    stage.x.click(notice.point(*NOTICE["ok"]))
    wait_gone(stage, desktop, "notice", "a click on the notice's OK where it is drawn closes it")


def copy_notice_after_a_click_on_main(stage, desktop):
    """The copy notice, lying over the main window, stays in sight when the main window is
    clicked and a row copied again, and its OK takes the click."""
    program, main = desktop.start("notice-over-main")
    list_books(stage, main)
    notice = copy_first_row(stage, desktop, main)
    main = lay_main_under_notice(stage, desktop, main, notice)
    stage.log("  the main window's caption clicked at a free spot, row 1 copied again")
    stage.x.click(main.point(*MAIN["caption"]))
    stage.x.click(cell_point(main, 1, "copy"))
    notice = wait_notice_in_sight(stage, desktop, "after a click on the main window")
    close_notice_where_drawn(stage, desktop, notice)


def block_notice_at_start(stage, desktop):
    """The block notice shown before the main window exists waits greyed beside the welcome
    box, then stands above the main window once the box is closed, also after a click on
    the main window, and its OK takes the click."""
    stage.site.control(block=1)
    desktop.launch("block-notice")
    notice = wait_located(stage, desktop, "notice", "the block notice shows while the folders load")
    box = wait_welcome_box(stage, desktop)
    face = notice_button_face(notice)
    if not box.contains(face):
        colour = desktop.shot().pixel(*face)
        stage.checks.expect("the notice's OK looks disabled while the box is open",
                            is_grey(colour), f"its face is {colour}")
    stage.x.click(box.point(*BOX["ok"]))
    main = wait_located(stage, desktop, "main", "the main window comes once the box is closed")
    notice = wait_notice_in_sight(stage, desktop, "once the welcome box is closed")
    main = lay_main_under_notice(stage, desktop, main, notice)
    stage.log("  the main window's caption clicked at a free spot")
    stage.x.click(main.point(*MAIN["caption"]))
    notice = wait_notice_in_sight(stage, desktop, "after a click on the main window")
    close_notice_where_drawn(stage, desktop, notice)
