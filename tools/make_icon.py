#!/usr/bin/env python3
"""Writes the program's icon: a blue speech bubble holding a watching eye.

The .ico holds 16x16, 32x32 and 48x48 images, each a 32-bit BGRA bitmap with
alpha (BMP-in-ICO: BITMAPINFOHEADER with double height, the colour rows
bottom-up, then a 1-bit AND mask, rows padded to 32 bits) so that it shows
on every Windows version. Edges are anti-aliased by supersampling. Standard
library only; the output is deterministic.

    python3 tools/make_icon.py [OUTPUT]    (default win32/res/oriskel.ico)
"""
import math
import os
import struct
import sys

SIZES = (16, 32, 48)
SUPER = 4  # samples per pixel along each axis

BUBBLE = (0x1E, 0x88, 0xE5)      # clear blue (R, G, B)
BUBBLE_EDGE = (0x0D, 0x47, 0xA1)  # darker blue outline
WHITE = (0xFF, 0xFF, 0xFF)
IRIS = (0x0D, 0x47, 0xA1)
PUPIL = (0x10, 0x10, 0x20)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    """True when (x, y) lies inside the rounded rectangle."""
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def bubble(x, y, inset=0.0):
    body = rounded_rect(x, y, 0.04 + inset, 0.06 + inset, 0.96 - inset, 0.76 - inset, 0.22 - inset)
    tail = triangle(x, y, (0.22 + inset, 0.66), (0.48 - inset, 0.66), (0.16 + inset * 1.5, 0.96 - inset * 2))
    return body or tail


def eye(x, y, big):
    """Almond eye: the intersection of two circles."""
    cx, cy = 0.5, 0.41
    half_w, half_h = (0.36, 0.20) if big else (0.40, 0.24)
    # Circles through the corners (cx +- half_w, cy) and the top/bottom point.
    rad = (half_w ** 2 + half_h ** 2) / (2 * half_h)
    d = rad - half_h
    up = (x - cx) ** 2 + (y - (cy + d)) ** 2 <= rad * rad
    down = (x - cx) ** 2 + (y - (cy - d)) ** 2 <= rad * rad
    return up and down


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def layers(size):
    """Shapes from bottom to top: (colour, test function)."""
    big = size >= 32
    edge = 1.0 / size  # outline about one pixel wide
    out = [
        (BUBBLE_EDGE, lambda x, y: bubble(x, y)),
        (BUBBLE, lambda x, y: bubble(x, y, edge * 1.1)),
        (WHITE, lambda x, y: eye(x, y, big)),
        (IRIS, lambda x, y: circle(x, y, 0.5, 0.41, 0.15 if big else 0.17)),
    ]
    if size >= 32:
        out.append((PUPIL, lambda x, y: circle(x, y, 0.5, 0.41, 0.065)))
        out.append((WHITE, lambda x, y: circle(x, y, 0.545, 0.365, 0.035)))
    return out


def render(size):
    """Returns rows top-down of (r, g, b, a) tuples, straight alpha."""
    shapes = layers(size)
    n = SUPER * SUPER
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0  # premultiplied accumulation
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px + (sx + 0.5) / SUPER) / size
                    y = (py + (sy + 0.5) / SUPER) / size
                    colour = None
                    for col, test in shapes:
                        if test(x, y):
                            colour = col
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1.0
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(r / a)), int(round(g / a)), int(round(b / a)),
                            int(round(255.0 * a / n))))
        rows.append(row)
    return rows


def bmp_image(size):
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # 1 = transparent
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colour) + bytes(mask)


def ico(sizes):
    images = [bmp_image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        dim = 0 if s >= 256 else s
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = argv[1] if len(argv) > 1 else os.path.join(root, "win32", "res", "oriskel.ico")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    data = ico(SIZES)
    with open(out, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes, sizes %s)" % (out, len(data), ", ".join("%dx%d" % (s, s) for s in SIZES)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
