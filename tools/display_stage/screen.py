"""The X screen as the X server holds it: Xvfb writes its frame buffer to a file in XWD
format (-fbdir), which this module reads, samples and saves as PNG."""

import re
import struct
import zlib
from pathlib import Path

# The 25 big-endian 32-bit fields that open an XWD file.
_HEADER_FIELDS = (
    "header_size file_version pixmap_format pixmap_depth width height xoffset byte_order "
    "bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel bytes_per_line visual_class "
    "red_mask green_mask blue_mask bits_per_rgb colormap_entries ncolors window_width "
    "window_height window_x window_y window_bdrwidth"
).split()
_COLOUR_ENTRY_BYTES = 12


def _shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


class Screenshot:
    """One picture of the screen: width, height and a pixel reader."""

    def __init__(self, data):
        header = dict(zip(_HEADER_FIELDS, struct.unpack(">25I", data[:100])))
        if header["bits_per_pixel"] != 32:
            raise ValueError("only 32-bit frame buffers are read")
        if any(m not in (0xFF, 0xFF00, 0xFF0000, 0xFF000000) for m in (
                header["red_mask"], header["green_mask"], header["blue_mask"])):
            raise ValueError("only frame buffers with a byte a channel are read")
        self.width = header["width"]
        self.height = header["height"]
        self._stride = header["bytes_per_line"]
        self._offset = header["header_size"] + header["ncolors"] * _COLOUR_ENTRY_BYTES
        self._order = "<" if header["byte_order"] == 0 else ">"
        self._masks = [header[k] for k in ("red_mask", "green_mask", "blue_mask")]
        self._shifts = [_shift_of(m) for m in self._masks]
        self._data = data

    def row_bytes(self, y, x0=0, x1=None):
        """Row y's pixels from x0 up to x1 (not included), as the frame buffer holds them."""
        x1 = self.width if x1 is None else x1
        start = self._offset + y * self._stride
        return self._data[start + x0 * 4 : start + x1 * 4]

    def colour_bytes(self, colour):
        """A pattern that matches one pixel of `colour` in row_bytes, whatever its unused byte."""
        value = 0
        for channel, mask, shift in zip(colour, self._masks, self._shifts):
            value |= (channel << shift) & mask
        used = self._masks[0] | self._masks[1] | self._masks[2]
        order = "little" if self._order == "<" else "big"
        data, keep = value.to_bytes(4, order), used.to_bytes(4, order)
        return b"".join(re.escape(bytes([b])) if k else b"." for b, k in zip(data, keep))

    def matches(self, regex):
        """(x, y, last row) of each match of the compiled `regex`, over the pixels as
        row_bytes has them, that starts at a pixel; one search over the whole frame buffer,
        so a match may run on into the rows below."""
        for match in regex.finditer(self._data, self._offset):
            at = match.start() - self._offset
            if at % 4 == 0:
                last_row = (match.end() - 1 - self._offset) // self._stride
                yield (at % self._stride) // 4, at // self._stride, last_row

    def match_boxes(self, regex):
        """(x0, y0, x1, y1), the first and the last pixel, of each match of the compiled
        `regex` over the pixels as row_bytes has them that starts and ends at a pixel and
        stays in one row."""
        for match in regex.finditer(self._data, self._offset):
            start, end = match.start() - self._offset, match.end() - 4 - self._offset
            if start % 4 or end % 4 or start // self._stride != end // self._stride:
                continue
            y = start // self._stride
            yield (start % self._stride) // 4, y, (end % self._stride) // 4, y

    def pixel(self, x, y):
        """The (red, green, blue) colour at x, y."""
        at = self._offset + y * self._stride + x * 4
        (value,) = struct.unpack_from(self._order + "I", self._data, at)
        return tuple((value & m) >> s for m, s in zip(self._masks, self._shifts))

    def rows(self):
        """Each row as packed RGB bytes."""
        # Each channel is one byte of the 32-bit pixel; which byte follows from its mask
        # and the frame buffer's byte order.
        lanes = [s // 8 if self._order == "<" else 3 - s // 8 for s in self._shifts]
        for y in range(self.height):
            start = self._offset + y * self._stride
            pixels = self._data[start : start + self.width * 4]
            row = bytearray(self.width * 3)
            for channel, lane in enumerate(lanes):
                row[channel::3] = pixels[lane::4]
            yield bytes(row)

    def save_png(self, path):
        raw = b"".join(b"\x00" + row for row in self.rows())

        def chunk(kind, body):
            crc = zlib.crc32(kind + body) & 0xFFFFFFFF
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
        png += chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b"")
        Path(path).write_bytes(png)
        return path


def take(frame_buffer_file):
    """Reads the screen from Xvfb's frame buffer file."""
    return Screenshot(Path(frame_buffer_file).read_bytes())
