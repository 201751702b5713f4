#!/usr/bin/env python3
"""Generate res/wintree.ico: the wintree program icon.

The icon is a single 32x32, 16-colour (4 bpp) image.  It shows a small
application window (dark blue title bar, white body) in the top-left
corner; a tree line runs down from it and branches right to three node
boxes (yellow and cyan at the first level, green one level deeper), i.e.
a window tree.  Pixels not drawn are transparent through the AND mask.

Run:  python3 res/make_icon.py   (output is deterministic)
"""

import os
import struct

SIZE = 32

# Standard Windows 16-colour (VGA) palette, as (R, G, B).
PALETTE = [
    (0x00, 0x00, 0x00),  # 0  black
    (0x80, 0x00, 0x00),  # 1  dark red
    (0x00, 0x80, 0x00),  # 2  dark green
    (0x80, 0x80, 0x00),  # 3  dark yellow
    (0x00, 0x00, 0x80),  # 4  dark blue
    (0x80, 0x00, 0x80),  # 5  dark magenta
    (0x00, 0x80, 0x80),  # 6  dark cyan
    (0xC0, 0xC0, 0xC0),  # 7  light grey
    (0x80, 0x80, 0x80),  # 8  dark grey
    (0xFF, 0x00, 0x00),  # 9  red
    (0x00, 0xFF, 0x00),  # 10 green
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, DKBLUE, LTGREY, DKGREY = 0, 4, 7, 8
GREEN, YELLOW, CYAN, WHITE = 10, 11, 14, 15

# Canvas in top-down order; None means transparent.
pixels = [[None] * SIZE for _ in range(SIZE)]


def rect(x0, y0, x1, y1, colour):
    """Fill the inclusive rectangle (x0, y0)-(x1, y1)."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


def box(x0, y0, x1, y1, fill):
    """Filled rectangle with a black 1-pixel border."""
    rect(x0, y0, x1, y1, BLACK)
    rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)


def node(x0, y0, fill):
    """7x7 tree node box with a white highlight in its top-left corner."""
    box(x0, y0, x0 + 6, y0 + 6, fill)
    rect(x0 + 1, y0 + 1, x0 + 2, y0 + 1, WHITE)
    rect(x0 + 1, y0 + 2, x0 + 1, y0 + 2, WHITE)


# Top-level window: black frame, dark blue title bar, white client area.
box(0, 0, 27, 10, WHITE)
rect(1, 1, 26, 3, DKBLUE)
rect(23, 2, 24, 2, WHITE)          # close button hint on the title bar
rect(3, 6, 17, 6, LTGREY)          # two faint "content" lines in the body
rect(3, 8, 12, 8, LTGREY)

# Tree lines (dark grey): trunk down from the window, branches to the right.
rect(3, 11, 3, 28, DKGREY)         # trunk
rect(4, 16, 6, 16, DKGREY)         # branch to first child
rect(4, 28, 6, 28, DKGREY)         # branch to second child
rect(10, 20, 10, 23, DKGREY)       # sub-trunk under the first child
rect(11, 23, 16, 23, DKGREY)       # branch to the grandchild

# Node boxes.
node(7, 13, YELLOW)                # first child
node(17, 20, GREEN)                # grandchild
node(7, 25, CYAN)                  # second child

def build_ico():
    """Return the bytes of a one-image 32x32 4-bpp .ico file."""
    xor_row = SIZE // 2                     # 16 bytes, already 4-aligned
    and_row = ((SIZE + 31) // 32) * 4       # 4 bytes
    xor = bytearray()
    mask = bytearray()
    for y in range(SIZE - 1, -1, -1):       # bottom-up rows
        row = pixels[y]
        line = bytearray(xor_row)
        bits = bytearray(and_row)
        for x, c in enumerate(row):
            if c is None:                   # transparent: mask 1, colour 0
                bits[x // 8] |= 0x80 >> (x % 8)
                c = 0
            line[x // 2] |= c << 4 if x % 2 == 0 else c
        xor += line
        mask += bits

    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for r, g, b in PALETTE)
    image = header + palette + bytes(xor) + bytes(mask)

    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4,
                        len(image), 6 + 16)
    return icondir + entry + image


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       "wintree.ico")
    with open(out, "wb") as f:
        f.write(build_ico())
    print("wrote", out)
