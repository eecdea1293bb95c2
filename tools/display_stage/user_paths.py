"""What a user does with the program, with the mouse alone, and what the X server must
show after each step."""

import json
import time

import processes
from program import (ABOUT, BOX, MAIN, MENU_ITEM_ABOUT, NOTICE, cell_point, describe,
                     folder_point, kind_of)
from x11 import Window

# Points a user clicks on each kind of window to close what it tells.
OK_POINTS = {"box": BOX["ok"], "notice": NOTICE["ok"]}
# The demo site's folder of 45 files (3 pages of 20), fifth in the list.
BOOKS_FOLDER = 5
BOOK_NAME = "中国古典文学 卷{n}.epub"
FIRST_BOOK_FILE = 1043  # the site numbers its files from 1001 in the order of its data
CLICKS_TO_MAIN_WINDOW = 4


def mapped_of_kind(program, kind):
    return [w for w in program.windows() if kind_of(w) == kind]


def wait_window(stage, program, kind, what=None):
    def probe():
        shown = program.windows()
        found = [w for w in shown if kind_of(w) == kind]
        return (True, found[0]) if found else (False, describe(shown))

    return stage.checks.wait_for(what or f"the {kind} window is mapped", probe)


def wait_unmapped(stage, program, window, what):
    def probe():
        now = stage.x.window(window.id)
        gone = now is None or not now.mapped
        return gone, describe(program.windows())

    stage.checks.wait_for(what, probe)


def wait_only_main(stage, program):
    def probe():
        shown = program.windows()
        kinds = [kind_of(w) for w in shown]
        return (True, shown[0]) if kinds == ["main"] else (False, describe(shown))

    return stage.checks.wait_for("the main window is left, with no box or notice", probe)


def is_grey(colour, spread=24):
    return max(colour) - min(colour) <= spread


def notice_button_face(notice):
    # Just inside the OK button's top-left corner, clear of its caption.
    return notice.point(NOTICE["ok"][0] - 26, NOTICE["ok"][1] - 11)


def check_box_above_everything(stage, program):
    """While the welcome box is open it is on top, and what it blocks looks disabled."""
    stacked = program.stacked_windows()
    kinds = [kind_of(w) for w in stacked]
    stage.checks.expect("the welcome box is on top of every window of the program",
                        bool(kinds) and kinds[-1] == "box", "stack, bottom to top: " + describe(stacked))
    box = stacked[-1]
    for notice in (w for w in stacked if kind_of(w) == "notice"):
        face = notice_button_face(notice)
        if box.contains(face):
            stage.log("  (the notice's OK lies under the box)")
            continue
        colour = stage.shot().pixel(*face)
        stage.checks.expect("the notice's OK looks disabled while the box is open",
                            is_grey(colour), f"its face is {colour}")


def click_ok_of_top_window(stage, program):
    stacked = program.stacked_windows()
    top = stacked[-1] if stacked else None
    kind = kind_of(top) if top else None
    if kind not in OK_POINTS:
        stage.checks.fail("a box or notice of the program is on top",
                          "stack, bottom to top: " + describe(stacked))
    if kind == "notice":
        stage.checks.wait_for("the notice on top looks enabled",
                              lambda: (not is_grey(stage.shot().pixel(*notice_button_face(top))),
                                       top.describe()), limit=10)
    stage.log(f"  click the OK of the {kind} on top")
    stage.x.click(top.point(*OK_POINTS[kind]))
    wait_unmapped(stage, program, top, f"the click on the {kind}'s OK closed it")


def start_up_to_box(stage, name, notice=False):
    """Starts the program and waits for its welcome box, checked on top of the rest."""
    program = stage.start_program(name)
    if notice:
        wait_window(stage, program, "notice", "the notice is mapped while the folders load")
    box = wait_window(stage, program, "box", "the welcome box is mapped")
    check_box_above_everything(stage, program)
    return program, box


def click_through_to_main_window(stage, program):
    """Clicks the OK of whatever is on top until only the main window is left."""
    for _ in range(CLICKS_TO_MAIN_WINDOW):
        shown = program.windows()
        if [kind_of(w) for w in shown] == ["main"]:
            break
        if any(kind_of(w) in OK_POINTS for w in shown):
            click_ok_of_top_window(stage, program)
        else:
            time.sleep(0.1)
    return wait_only_main(stage, program)


def start_up_to_main_window(stage, name, notice=False):
    program, _ = start_up_to_box(stage, name, notice)
    return program, click_through_to_main_window(stage, program)


class X11Desktop:
    """The desktop of an X11 pass as the cases shared with Wayland see it: the program
    started up to its main window, its windows where the X server has them, and the
    screen."""

    # The frame moves its window itself, so a drag the program reads only after its
    # release still moves the window.
    moves_on_a_late_drag = True

    def __init__(self, stage):
        self.stage = stage
        self.size = stage.display.size
        self.label = f"X11 ({stage.display.window_manager_name})"

    def launch(self, name):
        return self.stage.start_program(name)

    def start(self, name):
        return start_up_to_main_window(self.stage, name)

    def find(self, program, kind):
        """The program's mapped window of that kind, or None."""
        found = mapped_of_kind(program, kind)
        return found[0] if found else None

    def shot(self):
        """The screen, the pointer parked in the bottom-right corner."""
        self.stage.x.move((self.size[0] - 1, self.size[1] - 1))
        return self.stage.shot()

    @staticmethod
    def as_window(kind, place):
        return Window(0, kind, True, *place)

    def wait_welcome_box(self, program):
        return wait_window(self.stage, program, "box", "the welcome box is mapped")

    def copy_first_row(self, program, main):
        return copy_row(self.stage, program, main, 1, book(1))[0]

    def record_of_kind(self, program, kind):
        """(floating, (x, y, width, height), what the window manager has) of the window of
        that kind: its place and size as the X server has them, and whether i3 floats it;
        None for the place when none is mapped."""
        window = self.find(program, kind)
        if window is None:
            return False, None, f"no {kind} window is mapped"
        floating = i3_floats(self.stage.x, window.id)
        return floating, (window.x, window.y, window.width, window.height), \
            f"{window.describe()}, {'floating' if floating else 'not floating'} in i3"

    def record(self, program, kind, place):
        """(floating, (width, height), what the window manager has) of the window of that
        kind."""
        floating, found, seen = self.record_of_kind(program, kind)
        return floating, found[2:] if found else (0, 0), seen


def i3_floats(x, window_id):
    """Whether i3 floats the X window `window_id`."""
    out = x.output("i3-msg", "-t", "get_tree")
    if not out.strip():
        return False

    def walk(node, floating):
        if node.get("window") == window_id:
            return floating or node.get("floating") in ("auto_on", "user_on")
        return any(walk(child, floating) for child in node.get("nodes", [])) or \
            any(walk(child, True) for child in node.get("floating_nodes", []))

    return walk(json.loads(out), False)


def copy_row(stage, program, main, row, name, limit=30.0):
    """Clicks the row's copy cell until its notice tells `name` (the listing may still be
    loading), and returns the notice and the clipboard's text."""
    deadline = time.monotonic() + limit
    seen = "nothing"
    while time.monotonic() < deadline:
        stage.x.click(cell_point(main, row, "copy"))
        processes.wait_until(lambda: mapped_of_kind(program, "notice"), 3)
        notices = mapped_of_kind(program, "notice")
        text = stage.x.clipboard()
        if notices and name in text:
            stage.log(f"  ok: row {row}'s copy cell copied {name}")
            return notices[0], text
        seen = f"{describe(notices)}; clipboard {text!r}"
        if notices:
            stage.x.click(notices[0].point(*NOTICE["ok"]))
            processes.wait_until(lambda: not mapped_of_kind(program, "notice"), 5)
        time.sleep(0.3)
    stage.checks.fail(f"a click on row {row}'s copy cell copies {name}", seen)


def book(n):
    return BOOK_NAME.format(n=n)


def book_link(stage, n):
    return f"{stage.site_root}file-{FIRST_BOOK_FILE + n - 1}.html"


def close_notice(stage, program, notice, how):
    stage.x.click(notice.point(*NOTICE[how]))
    label = "确 定" if how == "ok" else "its close control"
    wait_unmapped(stage, program, notice, f"the notice closes by {label}")


def check_copied(stage, text, n):
    expected = f"文件名称：{book(n)}\r\n文件地址：{book_link(stage, n)}"
    stage.checks.expect("the clipboard holds the file's name and link", text == expected,
                        repr(text))


def list_books(stage, main):
    """Shows the listing view and chooses the folder of books."""
    stage.x.click(main.point(*MAIN["listing view"]))
    stage.x.click(folder_point(main, BOOKS_FOLDER))


def list_and_page(stage, program, main):
    stage.log("- a folder listed and paged to its end")
    list_books(stage, main)
    for page, how in ((1, "ok"), (2, "close"), (3, "ok")):
        if page > 1:
            stage.x.click(main.point(*MAIN["next page"]))
        n = 20 * (page - 1) + 1
        notice, text = copy_row(stage, program, main, 1, book(n))
        check_copied(stage, text, n)
        stacked = program.stacked_windows()
        stage.checks.expect("the copy notice is on top of the main window",
                            kind_of(stacked[-1]) == "notice", describe(stacked))
        close_notice(stage, program, notice, how)
    check_no_page_past_the_end(stage, program, main)


def check_no_page_past_the_end(stage, program, main):
    stage.x.click(main.point(*MAIN["next page"]))
    # Nothing may happen: give a run that wrongly started time to ask for its page.
    time.sleep(1.5)
    asked = [r for r in stage.site.requests() if "pg=4" in r]
    stage.checks.expect("the next-page label at the last page asks for nothing", not asked,
                        f"requests: {asked}")
    notice, _ = copy_row(stage, program, main, 1, book(41))
    close_notice(stage, program, notice, "ok")


def download_row(stage, program, main):
    stage.log("- the download cell")
    stage.x.click(cell_point(main, 1, "download"))
    link = book_link(stage, 41)
    stage.checks.wait_for("the file's page is handed to the desktop's opener",
                          lambda: (link in program.opened(), program.opened()))


def block_page_on_a_listing(stage, program, main):
    stage.log("- the block page on a listing")
    stage.site.control(block=1)
    stage.x.click(folder_point(main, 4))
    wait_window(stage, program, "notice", "the block notice is mapped")
    stacked = program.stacked_windows()
    stage.checks.expect("the block notice is on top of the main window",
                        kind_of(stacked[-1]) == "notice", describe(stacked))
    click_ok_of_top_window(stage, program)
    wait_only_main(stage, program)


def choose_about_in_menu(stage, main):
    """Opens the frame's menu and chooses its first item, "关于软件"."""
    menu_control = main.point(*MAIN["menu"])
    stage.x.click(menu_control)
    time.sleep(0.3)
    stage.x.click((menu_control[0] + MENU_ITEM_ABOUT[0] * main.scale,
                   menu_control[1] + MENU_ITEM_ABOUT[1] * main.scale))


def open_about_window(stage, program, main):
    stage.log("- the about window, through the menu")
    choose_about_in_menu(stage, main)
    return wait_window(stage, program, "about", "the about window is mapped")


def close_about_window(stage, program, about):
    stage.x.click(about.point(*ABOUT["close"]))
    wait_unmapped(stage, program, about, "the about window closes by its close control")


def drag_and_check(stage, window, grip, by, place_of, what, slack=1):
    """Drags `window` by a point of its drag area and checks, through place_of(window)
    (the window where it is now, or None), that it moved by the drag within `slack`
    pixels."""
    stage.x.drag(window.point(*grip), by)
    want = (window.x + by[0], window.y + by[1])

    def probe():
        now = place_of(window)
        if now is not None and abs(now.x - want[0]) <= slack and abs(now.y - want[1]) <= slack:
            return True, now
        return False, (now.describe() if now else "not found")

    now = stage.checks.wait_for(f"a drag of {by} moves the {what} window by the drag", probe,
                                limit=10, interval=0.2)
    stage.log(f"    moved by ({now.x - window.x}, {now.y - window.y})")
    return now


def drag_window(stage, program, window, grip, by=(200, 100), slack=1):
    def place_of(w):
        now = program.window(w.id)
        return now if now is not None and now.mapped else None

    return drag_and_check(stage, window, grip, by, place_of, kind_of(window), slack=slack)


def click_caption(stage, program, window, grip):
    """A click on the drag area, then the pointer moved away: the window stays put."""
    before = (window.x, window.y)
    stage.x.click(window.point(*grip))
    stage.x.move(window.point(grip[0] + 150, grip[1] + 120))
    time.sleep(0.5)
    now = program.window(window.id)
    stage.checks.expect(f"a click on the {kind_of(window)} window's caption moves nothing",
                        now is not None and (now.x, now.y) == before,
                        now.describe() if now else "gone")


def close_main_window(stage, program, main):
    stage.log("- closing the main window")
    stage.x.click(main.point(*MAIN["close"]))
    stage.checks.wait_for("closing the main window ends the program with exit code 0",
                          lambda: (program.exit_code() == 0, f"exit code {program.exit_code()}"))
