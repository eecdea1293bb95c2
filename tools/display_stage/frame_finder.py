"""Finds the program's windows in a screenshot, where the window system will not tell
where they are (a Wayland compositor places its clients' windows and keeps it to itself).

The skinned frame draws a 1-pixel line of #1f7ad8 around each of the three windows. The
window's own controls cover parts of it, but one corner of each always shows:
- the main window (750x500): its bottom-left corner (the corner logo covers the top-left);
- the notice (368 wide, 145 + 15n high): its top-left corner; its left edge gives the height;
- the about window (642x310): its top-left corner (a picture covers its bottom rows).
A corner is where a horizontal and a vertical run of the line's colour meet; the line at
the window's far edge tells the windows apart by width."""

import re

FRAME_LINE = (0x1F, 0x7A, 0xD8)
MAIN_SIZE = (750, 500)
ABOUT_SIZE = (642, 310)
NOTICE_WIDTH = 368
NOTICE_HEIGHTS = range(145, 145 + 15 * 40, 15)
# The caption controls are 28 high; one lit by the pointer hides the line at the far edge.
CAPTION_CONTROL_HEIGHT = 28
MIN_RUN = 40
MAX_GAP = 24  # a pointer drawn over the line
# The shortest stretch of the line's colour that marks a row worth reading: a run of
# MIN_RUN pixels cut by the pointer keeps a stretch this long on one side.
SEED_RUN = 8


def _runs(line, pattern, min_len=MIN_RUN, max_gap=MAX_GAP):
    """(first, last) pixel of each run of the pattern's pixel in `line`, short gaps bridged."""
    found = []
    for match in re.finditer(pattern + b"(?:" + pattern + b")*", line, re.S):
        if match.start() % 4:
            continue
        start, end = match.start() // 4, match.end() // 4 - 1
        if found and start - found[-1][1] - 1 <= max_gap:
            found[-1] = (found[-1][0], end)
        else:
            found.append((start, end))
    return [run for run in found if run[1] - run[0] + 1 >= min_len]


def _column(shot, x):
    return b"".join(shot.row_bytes(y, x, x + 1) for y in range(shot.height))


def _rows_with_stretches(shot, pattern):
    """The rows holding a stretch of SEED_RUN pixels of the pattern's pixel: every row a
    run of the line crosses, since a pointer drawn over a run leaves such a stretch."""
    rows = set()
    # Led by the pixel itself, so that the search skips ahead to its bytes at C speed.
    stretch = re.compile(pattern + b"(?:" + pattern + b"){%d,}" % (SEED_RUN - 1), re.S)
    for _, y, last_row in shot.matches(stretch):
        rows.update(range(y, last_row + 1))
    return sorted(row for row in rows if row < shot.height)


def frame_runs(shot):
    """Horizontal runs [(y, x0, x1)] and vertical runs [(x, y0, y1)] of the frame line."""
    pattern = shot.colour_bytes(FRAME_LINE)
    rows = [(y, a, b) for y in _rows_with_stretches(shot, pattern)
            for a, b in _runs(shot.row_bytes(y), pattern)]
    # Columns worth reading: the ends of the horizontal runs, and columns where the colour
    # shows often on every fourth row.
    candidates = {x for _, a, b in rows for x in (a, b)}
    counts = {}
    for x, y, _ in shot.matches(re.compile(pattern, re.S)):
        if y % 4 == 0:
            counts[x] = counts.get(x, 0) + 1
    candidates |= {x for x, n in counts.items() if n * 4 >= MIN_RUN}
    cols = [(x, a, b) for x in sorted(candidates) for a, b in _runs(_column(shot, x), pattern)]
    return rows, cols


def _covers(cols, x, y0, y1):
    return any(cx == x and a <= y0 and b >= y1 for cx, a, b in cols)


def _from_top_left(x0, y, width, height_down, cols):
    """The about window or the notice whose top-left corner is (x0, y), if either."""
    about_w, about_h = ABOUT_SIZE
    below_controls = y + CAPTION_CONTROL_HEIGHT
    if width >= about_w - 64 and height_down >= about_h - 40 and \
            _covers(cols, x0 + about_w - 1, below_controls, y + about_h - 40):
        return "about", (x0, y, about_w, about_h)
    if width >= NOTICE_WIDTH - 32 and height_down in NOTICE_HEIGHTS and \
            _covers(cols, x0 + NOTICE_WIDTH - 1, below_controls, y + height_down - 1):
        return "notice", (x0, y, NOTICE_WIDTH, height_down)
    return None


def _from_bottom_left(x0, y, width, height_up, cols):
    """The main window whose bottom-left corner is (x0, y), if it is one."""
    main_w, main_h = MAIN_SIZE
    if width >= main_w // 2 and height_up >= 100 and _covers(cols, x0 + main_w - 1, y - 120, y):
        return "main", (x0, y - main_h + 1, main_w, main_h)
    return None


def find_windows(shot):
    """{"main" | "notice" | "about": (x, y, width, height)} for each window found."""
    rows, cols = frame_runs(shot)
    found = {}
    for y, x0, x1 in rows:
        for cx, c0, c1 in cols:
            if cx != x0:
                continue
            hit = None
            if c0 == y:
                hit = _from_top_left(x0, y, x1 - x0 + 1, c1 - c0 + 1, cols)
            if not hit and c1 == y:
                hit = _from_bottom_left(x0, y, x1 - x0 + 1, c1 - c0 + 1, cols)
            if hit and hit[0] not in found:
                found[hit[0]] = hit[1]
    return found


def drawn_area(shot, background, within):
    """The box (x, y, width, height) around every pixel of `within` (x, y, width, height)
    that differs from `background`; None when there is none."""
    x, y, width, height = within
    pixel = shot.colour_bytes(background)
    ahead = re.compile(b"(?:" + pixel + b")*", re.S)
    # The same pixel with its bytes in reverse order, to read a reversed row.
    reversed_pixel = b"".join(re.findall(rb"\\.|.", pixel, re.S)[::-1])
    behind = re.compile(b"(?:" + reversed_pixel + b")*", re.S)
    left, right, top, bottom = x + width, -1, None, None
    for row in range(y, y + height):
        line = shot.row_bytes(row, x, x + width)
        first = ahead.match(line).end() // 4
        if first == width:
            continue
        last = width - 1 - behind.match(line[::-1]).end() // 4
        left, right = min(left, x + first), max(right, x + last)
        top = row if top is None else top
        bottom = row
    if top is None:
        return None
    return (left, top, right - left + 1, bottom - top + 1)


def colour_box(shot, colour, min_run=SEED_RUN * 4):
    """The box (x, y, width, height) around every row's run of at least `min_run` pixels of
    `colour`; None when there is none."""
    pattern = shot.colour_bytes(colour)
    runs = re.compile(pattern + b"(?:" + pattern + b"){%d,}" % (min_run - 1), re.S)
    boxes = list(shot.match_boxes(runs))
    if not boxes:
        return None
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    return (left, top, right - left + 1, bottom - top + 1)
