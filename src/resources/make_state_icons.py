#!/usr/bin/env python3
"""Draws the tray icon's state pictures: the program's icon with a coloured square in its bottom-right
corner, grey for remapping off, green for on and amber for a chat pause. Each .ico holds a 16 x 16
and a 32 x 32 image, 24 bits per pixel, opaque. The 32 x 32 image is make_icon.py's picture; the
16 x 16 one is drawn here pixel by pixel, since a scaled-down picture loses the keycap's letter and
the tray shows the icon at 16 x 16.

    make_state_icons.py [FOLDER]   writes state_off.ico, state_on.ico and state_paused.ico there"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon import pixel as picture32  # noqa: E402

MARKS = {
    "off": (150, 150, 150),
    "on": (40, 200, 60),
    "paused": (255, 176, 0),
}
OUTLINE = (0, 0, 0)
HIGHLIGHT = (255, 255, 255)


def picture16(x, y):
    """The program's icon at 16 x 16: the health bar over the keycap and its letter."""
    if 3 <= x <= 12 and 6 <= y <= 14:
        if x in (3, 12) and y in (6, 14):
            return (40, 48, 96)
        if x in (3, 12) or y in (6, 14):
            return (120, 124, 140)
        if 5 <= x <= 10 and y == 8:  # the letter's bar
            return (40, 48, 96)
        if 7 <= x <= 8 and 8 <= y <= 12:  # the letter's stem
            return (40, 48, 96)
        return (228, 230, 236)
    if 2 <= x <= 13 and 2 <= y <= 4:
        if x in (2, 13) or y in (2, 4):
            return (20, 20, 20)
        return (220, 30, 30) if x < 10 else (90, 20, 20)
    return (20, 30, 60 + y * 4)


def marked(size, colour, x, y):
    # The mark: 8 x 8 of 16 with a black outline; 14 x 14 of 32 with a white line inside the
    # outline, which keeps it apart from the dark tile at that size.
    side = 8 if size == 16 else 14
    first = size - side
    if x >= first and y >= first:
        if x in (first, size - 1) or y in (first, size - 1):
            return OUTLINE
        if size == 32 and (x == first + 1 or y == first + 1):
            return HIGHLIGHT
        return colour
    return picture16(x, y) if size == 16 else picture32(x, y)


def image(size, colour):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up; 16 * 3 and 32 * 3 bytes need no padding
        rows.append(b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in (marked(size, colour, x, y) for x in range(size))))
    xor = b"".join(rows)
    and_mask = b"\x00" * (4 * size)  # fully opaque, each row padded to 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def ico_bytes(colour):
    images = [image(16, colour), image(32, colour)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


def files():
    return {f"state_{name}.ico": ico_bytes(colour) for name, colour in MARKS.items()}


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, content in files().items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)
