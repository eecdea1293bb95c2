"""The stage's own cursor theme, which every X server, window manager, compositor and program
of the stage draws its pointer with: one small square of a colour nothing else on the screen
has, its hot spot at its middle, under every cursor name. So where a compositor draws its
pointer is read off the screen to the pixel, whatever cursor themes the machine has (or none)
and whatever the caller's cursor settings are: a theme's own image puts its hot spot
anywhere inside it, at a place that varies with the theme and the size."""

import struct
from pathlib import Path

from frame_finder import colour_box

NAME = "pelvaro-stage"
# The size every program is told to load, and the one the theme holds.
SIZE = 16
COLOUR = (0xFF, 0x00, 0xFF)
SIDE = 9
HOT_SPOT = (SIDE // 2, SIDE // 2)

# Every cursor name the desktop's programs ask for, the standard names of today and the X11
# ones older programs still use, so that no program falls back to a cursor of another theme.
CURSOR_NAMES = """
default left_ptr arrow top_left_arrow context-menu help question_arrow whats_this
pointer hand hand1 hand2 pointing_hand progress left_ptr_watch half-busy wait watch
cell plus crosshair cross tcross text xterm ibeam vertical-text alias copy dnd-copy
link dnd-link move dnd-move fleur size_all no-drop dnd-none not-allowed forbidden
crossed_circle circle grab openhand grabbing closedhand all-scroll dnd-ask
col-resize split_h sb_h_double_arrow h_double_arrow row-resize split_v
sb_v_double_arrow v_double_arrow n-resize top_side e-resize right_side s-resize
bottom_side w-resize left_side ne-resize top_right_corner nw-resize top_left_corner
se-resize bottom_right_corner sw-resize bottom_left_corner ew-resize size_hor
ns-resize size_ver nesw-resize size_bdiag fd_double_arrow nwse-resize size_fdiag
bd_double_arrow zoom-in zoom-out up_arrow X_cursor
""".split()

_MAGIC = b"Xcur"
_FILE_HEADER_BYTES = 16
_TOC_ENTRY_BYTES = 12
_IMAGE_HEADER_BYTES = 36
_IMAGE_TYPE = 0xFFFD0002
_VERSION = 0x10000


def cursor_file():
    """The Xcursor file of the square: one image, opaque, in premultiplied ARGB."""
    red, green, blue = COLOUR
    pixel = struct.pack("<I", 0xFF000000 | red << 16 | green << 8 | blue)
    image = struct.pack("<9I", _IMAGE_HEADER_BYTES, _IMAGE_TYPE, SIZE, 1, SIDE, SIDE,
                        *HOT_SPOT, 0) + pixel * (SIDE * SIDE)
    image_at = _FILE_HEADER_BYTES + _TOC_ENTRY_BYTES
    return (_MAGIC + struct.pack("<3I", _FILE_HEADER_BYTES, _VERSION, 1) +
            struct.pack("<3I", _IMAGE_TYPE, SIZE, image_at) + image)


def write(folder):
    """Writes the theme into `folder`, the folder to name in XCURSOR_PATH, readable by
    every user, since the stage may run a compositor as another one."""
    theme = Path(folder) / NAME
    cursors = theme / "cursors"
    cursors.mkdir(parents=True, exist_ok=True)
    (theme / "index.theme").write_text(f"[Icon Theme]\nName={NAME}\n")
    data = cursor_file()
    for name in CURSOR_NAMES:
        (cursors / name).write_bytes(data)
    for path in (Path(folder), theme, cursors):
        path.chmod(0o755)
    for path in cursors.iterdir():
        path.chmod(0o644)
    (theme / "index.theme").chmod(0o644)


def environment(folder):
    """The variables that make a program load this theme, and only this one."""
    return {"XCURSOR_PATH": str(folder), "XCURSOR_THEME": NAME, "XCURSOR_SIZE": str(SIZE)}


def hot_spot_drawn(shot, drawn):
    """Where the pointer's hot spot is drawn, (x, y), given the box `drawn` (x, y, width,
    height) around everything drawn on a plain background; or, when that is not the whole
    square of the stage's cursor, a text that says what is drawn instead."""
    if drawn is None:
        return "it draws no cursor"
    square = colour_box(shot, COLOUR, min_run=1)
    if square is None:
        return f"it draws something that is not the stage's cursor at {drawn[:2]}, " \
               f"{drawn[2]}x{drawn[3]}"
    if square != drawn:
        return f"besides its cursor at {square[:2]}, something is drawn at {drawn[:2]}, " \
               f"{drawn[2]}x{drawn[3]}"
    if square[2:] != (SIDE, SIDE):
        return f"it draws its cursor cut, at {square[:2]}, {square[2]}x{square[3]}"
    return square[0] + HOT_SPOT[0], square[1] + HOT_SPOT[1]
