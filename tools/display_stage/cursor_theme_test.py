"""The stage's cursor theme as the cursor library loads it, and where the pointer is read off
a screen that shows the stage's cursor, another theme's cursor, or more.

Run with: python3 -m unittest discover -s tools/display_stage -p '*_test.py'"""

import ctypes
import ctypes.util
import os
import struct
import tempfile
import unittest
from unittest import mock

import cursor_theme
import frame_finder
from screen import Screenshot

BACKGROUND = (0x40, 0x40, 0x40)
SIZE = (64, 48)


class XcursorImage(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint), ("size", ctypes.c_uint), ("width", ctypes.c_uint),
                ("height", ctypes.c_uint), ("xhot", ctypes.c_uint), ("yhot", ctypes.c_uint),
                ("delay", ctypes.c_uint), ("pixels", ctypes.POINTER(ctypes.c_uint32))]


class CursorLibraryTest(unittest.TestCase):
    """libXcursor finds the theme and reads its cursors the way every cursor loader of the
    stage's programs does (the X ones through it, the Wayland ones through a copy of its
    code), by theme name from XCURSOR_PATH."""

    def test_every_name_loads_the_square_with_its_hot_spot_at_any_asked_size(self):
        library = ctypes.CDLL(ctypes.util.find_library("Xcursor") or "libXcursor.so.1")
        load = library.XcursorLibraryLoadImage
        load.restype = ctypes.POINTER(XcursorImage)
        load.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        library.XcursorImageDestroy.argtypes = [ctypes.POINTER(XcursorImage)]
        red, green, blue = cursor_theme.COLOUR
        expected = (cursor_theme.SIDE, cursor_theme.SIDE, *cursor_theme.HOT_SPOT,
                    red << 16 | green << 8 | blue)
        with tempfile.TemporaryDirectory() as folder, \
                mock.patch.dict(os.environ, cursor_theme.environment(folder)):
            cursor_theme.write(folder)
            for name in ("default", "left_ptr", "pointer", "text", "col-resize"):
                for size in (16, 24, 48):
                    with self.subTest(name=name, size=size):
                        image = load(name.encode(), cursor_theme.NAME.encode(), size)
                        self.assertTrue(image, f"{name} does not load")
                        loaded = image.contents
                        self.assertEqual((loaded.width, loaded.height, loaded.xhot,
                                          loaded.yhot, loaded.pixels[0] & 0xFFFFFF), expected)
                        library.XcursorImageDestroy(image)


def screenshot(drawn):
    """A screen of the background with each (x, y, width, height, colour) of `drawn` on it,
    as an Xvfb frame buffer file holds it."""
    width, height = SIZE
    pixels = [[BACKGROUND] * width for _ in range(height)]
    for x, y, w, h, colour in drawn:
        for row in range(max(y, 0), min(y + h, height)):
            for column in range(max(x, 0), min(x + w, width)):
                pixels[row][column] = colour
    header = struct.pack(">25I", 100, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4,
                         4, 0xFF0000, 0xFF00, 0xFF, 8, 0, 0, width, height, 0, 0, 0)
    body = b"".join(struct.pack("<I", r << 16 | g << 8 | b) for row in pixels for r, g, b in row)
    return Screenshot(header + body)


def square_at(hot_spot):
    x, y = hot_spot[0] - cursor_theme.HOT_SPOT[0], hot_spot[1] - cursor_theme.HOT_SPOT[1]
    return (x, y, cursor_theme.SIDE, cursor_theme.SIDE, cursor_theme.COLOUR)


class HotSpotTest(unittest.TestCase):
    CASES = [
        ("the stage's cursor alone gives its hot spot", [square_at((20, 30))], (20, 30)),
        ("nothing drawn", [], "it draws no cursor"),
        ("another theme's arrow", [(20, 30, 12, 18, (0, 0, 0))],
         "it draws something that is not the stage's cursor at (20, 30), 12x18"),
        ("the stage's cursor and a window", [square_at((20, 30)), (40, 2, 20, 10, (255, 255, 255))],
         "besides its cursor at (16, 26), something is drawn at (16, 2), 44x33"),
        ("the stage's cursor cut by the screen's edge", [square_at((2, 30))],
         "it draws its cursor cut, at (0, 26), 7x9"),
    ]

    def test_where_the_hot_spot_is_drawn(self):
        for title, drawn, expected in self.CASES:
            with self.subTest(title):
                shot = screenshot(drawn)
                area = frame_finder.drawn_area(shot, BACKGROUND, (0, 0, *SIZE))
                self.assertEqual(cursor_theme.hot_spot_drawn(shot, area), expected)


if __name__ == "__main__":
    unittest.main()
