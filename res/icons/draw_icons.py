#!/usr/bin/env python3
"""Draws the program's two icons as XPM files beside this script, and the
hand of cards, the program's icon on the desktop, as PNG files too.

Run it again after changing a picture; the build uses the committed files.
Each picture is described once in unit coordinates (0..1, y down) and drawn
at every size it is needed in, so the sizes look alike.
"""
import colorsys
import math
import os
import struct
import zlib

OUTLINE = (40, 28, 24)


def rotate(x, y, cx, cy, degrees):
    a = math.radians(degrees)
    dx, dy = x - cx, y - cy
    return (dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a))


class RotatedRect:
    """A rectangle turned about its bottom centre; colour graded along its length."""

    def __init__(self, cx, cy, width, height, degrees, shades, outline=OUTLINE):
        self.cx, self.cy, self.w, self.h, self.deg = cx, cy, width, height, degrees
        self.shades, self.outline = shades, outline

    def colour(self, x, y, edge):
        u, v = rotate(x, y, self.cx, self.cy, self.deg)
        if abs(u) > self.w / 2 or v > 0 or v < -self.h:
            return None
        if abs(u) > self.w / 2 - edge or v > -edge or v < -self.h + edge:
            return self.outline
        t = min(0.999, -v / self.h)
        return self.shades[int(t * len(self.shades))]


class Ellipse:
    def __init__(self, cx, cy, rx, ry, degrees, fill, outline=OUTLINE):
        self.cx, self.cy, self.rx, self.ry, self.deg = cx, cy, rx, ry, degrees
        self.fill, self.outline = fill, outline

    def colour(self, x, y, edge):
        u, v = rotate(x, y, self.cx, self.cy, self.deg)
        if (u / self.rx) ** 2 + (v / self.ry) ** 2 > 1:
            return None
        inner = ((u / max(1e-6, self.rx - edge)) ** 2 + (v / max(1e-6, self.ry - edge)) ** 2) > 1
        if inner and self.outline is not None:
            return self.outline
        return self.fill(u, v) if callable(self.fill) else self.fill


class Triangle:
    def __init__(self, points, fill, outline=OUTLINE):
        self.points, self.fill, self.outline = points, fill, outline

    def colour(self, x, y, edge):
        distances = []
        p = self.points
        for i in range(3):
            (x1, y1), (x2, y2) = p[i], p[(i + 1) % 3]
            nx, ny = y2 - y1, x1 - x2
            length = math.hypot(nx, ny)
            d = ((x - x1) * nx + (y - y1) * ny) / length
            distances.append(d)
        if all(d >= 0 for d in distances) or all(d <= 0 for d in distances):
            if self.outline is not None and min(abs(d) for d in distances) < edge:
                return self.outline
            return self.fill
        return None


def graded(hue, count=4):
    """Shades of one hue, darker at the card's foot and lighter at its top."""
    return [tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.85 - 0.12 * i, 0.62 + 0.12 * i))
            for i in range(count)]


def along(cx, cy, degrees, u, v):
    """The point at (u, v) in the frame of a shape turned about (cx, cy)."""
    a = math.radians(degrees)
    return (cx + u * math.cos(a) - v * math.sin(a), cy + u * math.sin(a) + v * math.cos(a))


def hand_of_cards():
    shapes = []
    hues = [0.0, 0.08, 0.15, 0.33, 0.55, 0.75]
    angles = [-50, -30, -10, 10, 30, 50]
    for hue, angle in zip(hues, angles):
        shapes.append(RotatedRect(0.5, 0.80, 0.24, 0.60, angle, graded(hue)))
    light, shade = (236, 188, 150), (212, 158, 120)
    shapes.append(RotatedRect(0.5, 1.02, 0.26, 0.16, 0, [shade]))
    shapes.append(Ellipse(0.5, 0.84, 0.21, 0.13, 0, lambda u, v: light if v < 0.02 else shade))
    shapes.append(Ellipse(0.41, 0.70, 0.06, 0.14, 35, light))
    return shapes


def pen_and_marker():
    red = [(150, 20, 24), (204, 34, 36), (240, 80, 70)]
    green = [(20, 100, 40), (36, 150, 60), (90, 200, 100)]
    pen_x, pen_y, pen_deg, pen_w = 0.24, 0.70, 10, 0.18
    marker_x, marker_y, marker_deg, marker_w = 0.60, 0.80, 10, 0.24
    wood, nib = (226, 196, 150), (40, 40, 40)
    return [
        # The red pen: a slim body over a wooden cone with a dark nib.
        RotatedRect(pen_x, pen_y, pen_w, 0.62, pen_deg, red),
        Triangle([along(pen_x, pen_y, pen_deg, -pen_w / 2, 0), along(pen_x, pen_y, pen_deg, pen_w / 2, 0),
                  along(pen_x, pen_y, pen_deg, 0, 0.27)], wood),
        Triangle([along(pen_x, pen_y, pen_deg, -0.04, 0.19), along(pen_x, pen_y, pen_deg, 0.04, 0.19),
                  along(pen_x, pen_y, pen_deg, 0, 0.27)], nib, None),
        # The green marker: a wider body under a darker cap, and a felt tip.
        RotatedRect(marker_x, marker_y, marker_w, 0.48, marker_deg, green),
        RotatedRect(*along(marker_x, marker_y, marker_deg, 0, -0.40), marker_w + 0.04, 0.30, marker_deg,
                    [(14, 70, 28), (24, 90, 40)]),
        RotatedRect(*along(marker_x, marker_y, marker_deg, 0, 0.14), 0.12, 0.14, marker_deg, [(10, 60, 20)]),
    ]


def draw(shapes, size):
    edge = 1.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            x, y = (px + 0.5) / size, (py + 0.5) / size
            colour = None
            for shape in shapes:
                c = shape.colour(x, y, edge)
                if c is not None:
                    colour = c
            row.append(colour)
        rows.append(row)
    return rows


def xpm(name, rows, max_colours):
    colours = sorted({c for row in rows for c in row if c is not None})
    assert len(colours) + 1 <= max_colours, (name, len(colours))
    symbols = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"
    per_pixel = 1 if len(colours) < len(symbols) else 2
    def symbol(i):
        if per_pixel == 1:
            return symbols[i]
        return symbols[i // len(symbols)] + symbols[i % len(symbols)]
    table = {c: symbol(i) for i, c in enumerate(colours)}
    blank = " " * per_pixel
    height, width = len(rows), len(rows[0])
    lines = [f"{width} {height} {len(colours) + 1} {per_pixel}", f"{blank} c None"]
    lines += [f"{table[c]} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}" for c in colours]
    lines += ["".join(blank if c is None else table[c] for c in row) for row in rows]
    body = ",\n".join(f'"{line}"' for line in lines)
    return f"/* XPM */\nstatic const char* const {name}[] = {{\n{body}}};\n"


def png(rows):
    """8-bit RGBA, no filtering; written the same way every time, so the
    committed files change only with the picture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for c in row for v in ((*c, 255) if c else (0, 0, 0, 0))) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    icons = [("cards", hand_of_cards, (32, 48), 256, True), ("pens", pen_and_marker, (32, 16), 16, False)]
    for stem, picture, sizes, max_colours, desktop in icons:
        for size in sizes:
            rows = draw(picture(), size)
            with open(os.path.join(here, f"{stem}{size}.xpm"), "w") as out:
                out.write(xpm(f"{stem}_{size}_xpm", rows, max_colours))
            if desktop:
                with open(os.path.join(here, f"{stem}{size}.png"), "wb") as out:
                    out.write(png(rows))


if __name__ == "__main__":
    main()
