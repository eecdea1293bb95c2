"""What a hand does to the program's windows on either desktop, X11 or Wayland, checked by
where the windows are: caption drags measured to the pixel whatever the size of their
first motion, a caption click with a jiggle, a drag made while the program is stopped,
and Esc on a window just opened. Each case takes the desktop it runs on (user_paths'
X11Desktop or wayland_paths' WaylandDesktop)."""

import time

from program import MAIN
from user_paths import choose_about_in_menu

# A hand's first motion on the mouse, in pixels along the drag, from a slow hand's to a
# quick one's.
FIRST_MOTIONS = (1, 10, 25)
DRAG = (150, 60)
# A move of the pointer with no button held, after the gesture.
WANDER = (160, 120)


def toward_centre(window, size, by):
    """`by` with its signs turned so that the window moves towards the screen's middle,
    and stays on the screen."""
    x, y = window.centre
    return (by[0] if x <= size[0] / 2 else -by[0], by[1] if y <= size[1] / 2 else -by[1])


def moved(before, after):
    return after.x - before.x, after.y - before.y


def within(got, want, slack):
    return all(abs(g - w) <= slack for g, w in zip(got, want))


def settled_main(stage, desktop, program, what, reads=2):
    return stage.checks.wait_steady(what, lambda: desktop.find(program, "main"), reads=reads)


def drags_by_first_motion(stage, desktop):
    """Drags the main window by its caption with each first motion, and checks that each
    moved it by the drag within a pixel: the window system, or the frame, keeps the point
    the press grabbed under the pointer. Every drag is measured before any is judged."""
    program, main = desktop.start("first-motions")
    measured = []
    for first in FIRST_MOTIONS:
        by = toward_centre(main, desktop.size, DRAG)
        stage.x.drag(main.point(*MAIN["caption"]), by, first=first)
        now = settled_main(stage, desktop, program, f"the main window rests after a drag of {by}")
        measured.append((first, by, moved(main, now)))
        stage.log(f"  {desktop.label}: first motion {first} px, a drag of {by} moved the main "
                  f"window by {moved(main, now)}")
        main = now
    for first, by, distance in measured:
        stage.checks.expect(f"a caption drag of {by} whose first motion is {first} px moves the "
                            "main window by the drag, within 1 px",
                            within(distance, by, 1), f"it moved by {distance}")


def caption_click_with_a_jiggle(stage, desktop):
    """Press, a 1-pixel motion and release reach the X server at once; the pointer then
    wanders off with no button held. Nothing may follow it."""
    program, main = desktop.start("jiggle")
    grip = main.point(*MAIN["caption"])
    stage.x.move(grip)
    time.sleep(0.05)
    stage.x.press_and_release((1, 0))
    stage.x.wander(WANDER)
    now = settled_main(stage, desktop, program, "the main window rests after the pointer's move")
    stage.checks.expect("a caption click with a 1-pixel jiggle, then a free pointer move, "
                        "leaves the main window where it was", now.place == main.place,
                        f"it is at {now.place}, was at {main.place}")


def caption_click_then_a_free_move(stage, desktop):
    """A plain click on the caption, then the pointer wanders off with no button held:
    nothing may follow it, whether the frame or the window system had the press."""
    program, main = desktop.start("caption-click")
    stage.x.click(main.point(*MAIN["caption"]))
    stage.x.wander(WANDER)
    now = settled_main(stage, desktop, program, "the main window rests after the pointer's move")
    stage.checks.expect("a plain caption click, then a free pointer move, leaves the main "
                        "window where it was", now.place == main.place,
                        f"it is at {now.place}, was at {main.place}")


def drag_while_stopped(stage, desktop):
    """A whole caption drag made while the program is stopped reaches it only after the
    release. Whether it moves the window is the window system's choice; once the program
    has caught up, a free pointer move must move nothing."""
    program, main = desktop.start("stopped-drag")
    by = toward_centre(main, desktop.size, DRAG)
    grip = main.point(*MAIN["caption"])
    program.pause()
    try:
        stage.x.drag(grip, by)
    finally:
        program.resume()
    # Steady for longer than usual: the program may take a moment to start reading.
    caught_up = settled_main(stage, desktop, program,
                             "the main window rests once the program has caught up", reads=4)
    stage.x.move((grip[0] + by[0], grip[1] + by[1]))
    stage.x.wander(WANDER)
    after = settled_main(stage, desktop, program, "the main window rests after the pointer's move")
    want = by if desktop.moves_on_a_late_drag else (0, 0)
    stage.log(f"  {desktop.label}: the late drag of {by} moved the main window by "
              f"{moved(main, caught_up)}, the free move then by {moved(caught_up, after)}")
    stage.checks.expect("a free pointer move after that drag moves nothing",
                        after.place == caught_up.place,
                        f"it moved by {moved(caught_up, after)}")
    stage.checks.expect(f"a drag of {by} made while the program was stopped moves the main "
                        f"window by {want}, within 1 px", within(moved(main, caught_up), want, 1),
                        f"it moved by {moved(main, caught_up)}")


def about_closes_by_escape(stage, desktop):
    """The about window, opened through the frame's menu, takes the keyboard at once."""
    program, main = desktop.start("about-escape")
    choose_about_in_menu(stage, main)
    stage.checks.wait_for("the about window shows",
                          lambda: (desktop.find(program, "about") is not None, "not found"))
    stage.x.key("Escape")
    stage.checks.wait_for("Esc closes the about window, with no click on it first",
                          lambda: (desktop.find(program, "about") is None, "it is still shown"),
                          limit=10, interval=0.2)


CASES = [
    ("caption drags whose first motion is 1, 10 and 25 px move by the drag to the pixel",
     drags_by_first_motion),
    ("a caption click with a 1-pixel jiggle, then a free pointer move, moves nothing",
     caption_click_with_a_jiggle),
    ("a plain caption click, then a free pointer move, moves nothing",
     caption_click_then_a_free_move),
    ("a caption drag made while the program is stopped, then a free pointer move",
     drag_while_stopped),
    ("the about window opened through the menu closes by Esc at once", about_closes_by_escape),
]
