"""The stage's pointer set-up against a compositor whose pointer started away from the X
pointer. Weston's X11 back end takes the pointer's place from the X server only when the
pointer enters its window with no button held; started while the button is held, it
draws its pointer at its own default place and follows only the X pointer's relative
motion from there, so every click would land off its aim. That is the state some
machines' Weston comes up in by itself; here it is brought about on purpose, and the
set-up must bring the two pointers together.

Weston counts the presses and releases it sees, and takes the release of the press made
before it started for one too many, which keeps its pointer from ever focusing a window
again. A Weston that came up with its pointer away by itself does not suffer that, so
the program is not driven here: every other case on Weston is, after the same set-up,
and the log tells for each whether its Weston came up with its pointer in step."""

from weston import Weston

# Points the pointer is moved to once the set-up is done, near the screen's corners and
# at its middle.
SAMPLE_POINTS = ((120, 90), (1480, 1110), (1480, 90), (120, 1110), (800, 600))


def _off_by(offset):
    return offset != (0, 0)


def _wait_pointer_in_step(stage, weston, point):
    stage.x.move(point)
    stage.checks.wait_for(
        f"after the set-up, Weston draws its pointer where the X pointer is, at {point}",
        lambda: (not _off_by(weston.pointer_offset()),
                 f"it draws it {weston.pointer_offset()} from the X pointer"), limit=3)


def weston_started_with_the_button_held(stage):
    width, height = stage.display.size
    weston = Weston(stage.display, stage.out_dir / "wayland")
    try:
        stage.x.move((width // 2, height // 2))
        stage.x.button("down")
        try:
            weston.launch()
        finally:
            stage.x.button("up")
        stage.x.move((width // 4, height // 4))
        # Read once Weston has drawn the motion: a first picture may still show its pointer
        # where it was before.
        offset = stage.checks.wait_steady("Weston, started with the button held, has drawn "
                                          "its pointer", weston.pointer_offset, limit=3)
        stage.checks.expect("Weston, started with the button held, draws its pointer away "
                            "from the X pointer", _off_by(offset),
                            f"it draws it {offset} from the X pointer")
        stage.log(f"  before the set-up it draws it {offset} from the X pointer")
        weston.settle()
        for point in SAMPLE_POINTS:
            _wait_pointer_in_step(stage, weston, point)
    finally:
        weston.stop()
