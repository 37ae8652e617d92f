#!/usr/bin/env python3
"""Draws vux's icon -- a page of text with one folded line -- as vux.svg and as
48-pixel vux.png and vux-48.bmp (the window's own icon, which SDL loads
without an image library). Run it here after changing the shapes below."""
import struct
import zlib

SIZE = 48
# (kind, colour, geometry) in a 48 x 48 square.
SHAPES = [
    ("rect", (0x1D, 0x35, 0x57), (2, 2, 44, 44, 8)),       # the page
    ("rect", (0xF1, 0xFA, 0xEE), (12, 11, 22, 4, 2)),      # lines of text
    ("rect", (0xF1, 0xFA, 0xEE), (12, 19, 28, 4, 2)),
    ("rect", (0xA8, 0xDA, 0xDC), (16, 27, 16, 4, 2)),      # the folded line
    ("rect", (0xF1, 0xFA, 0xEE), (12, 35, 24, 4, 2)),
    ("triangle", (0xE7, 0x6F, 0x51), ((5, 25), (11, 29), (5, 33))),  # its fold mark
]


def inside(shape, x, y):
    kind, _, g = shape
    if kind == "rect":
        left, top, w, h, r = g
        if not (left <= x < left + w and top <= y < top + h):
            return False
        cx = min(max(x, left + r), left + w - r)
        cy = min(max(y, top + r), top + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    (x1, y1), (x2, y2), (x3, y3) = g
    def side(ax, ay, bx, by):
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax)
    s1, s2, s3 = side(x1, y1, x2, y2), side(x2, y2, x3, y3), side(x3, y3, x1, y1)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def pixels():
    """RGBA rows, each pixel sampled 4 x 4 times."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    colour = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            colour = shape[1]
                    if colour:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 255
            n = acc[3] // 255
            row.append(tuple(acc[i] // n for i in range(3)) + (acc[3] // 16,) if n else (0, 0, 0, 0))
        rows.append(row)
    return rows


def write_png(rows, path):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_bmp(rows, path):
    """32-bit BMP with an alpha mask (BITMAPV4HEADER), bottom row first."""
    data = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    header = struct.pack("<IiiHHIIiiII", 108, SIZE, SIZE, 1, 32, 3, len(data), 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) + b"BGRs" + bytes(48)
    offset = 14 + 108
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + masks + data)


def write_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">']
    for kind, (r, g, b), geo in SHAPES:
        fill = "#%02x%02x%02x" % (r, g, b)
        if kind == "rect":
            x, y, w, h, rad = geo
            parts.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rad}" fill="{fill}"/>')
        else:
            points = " ".join(f"{x},{y}" for x, y in geo)
            parts.append(f'  <polygon points="{points}" fill="{fill}"/>')
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")


if __name__ == "__main__":
    image = pixels()
    write_png(image, "vux.png")
    write_bmp(image, "vux-48.bmp")
    write_svg("vux.svg")
