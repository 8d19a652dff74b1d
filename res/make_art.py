#!/usr/bin/env python3
"""Draws Quelby's icons and the main window's picture.

Writes res/icons/*.ico (each with 16x16 and 32x32 images, 32-bit with alpha and
an AND mask) and res/picture_main.bmp (214x152, 24-bit, on the main window's
background colour). Standard library only; the output is the same on every run.

    python3 res/make_art.py [--preview DIR]

--preview also writes enlarged PNG copies into DIR for looking at.

Shapes are signed distance functions in design units (negative inside). Every
pixel is sampled on a grid of sub-pixel points and the samples are averaged,
which gives anti-aliased edges. Icons are designed on a 32-unit square; `px`
is the size of one target pixel in design units (1 at 32x32, 2 at 16x16), so
outlines stay one pixel wide at both sizes.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# Shapes
# ---------------------------------------------------------------------------


class Shape:
    """A signed distance function with a bounding box (x0, y0, x1, y1)."""

    def __init__(self, f, bbox):
        self.f = f
        self.bbox = bbox

    def grow(self, d):
        f = self.f
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: f(x, y) - d, (x0 - d, y0 - d, x1 + d, y1 + d))

    def __or__(self, other):
        a, b = self.f, other.f
        return Shape(lambda x, y: min(a(x, y), b(x, y)), _union(self.bbox, other.bbox))

    def __and__(self, other):
        a, b = self.f, other.f
        return Shape(lambda x, y: max(a(x, y), b(x, y)), _meet(self.bbox, other.bbox))

    def __sub__(self, other):
        a, b = self.f, other.f
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.bbox)

    def rotated(self, degrees, cx, cy):
        c = math.cos(math.radians(degrees))
        s = math.sin(math.radians(degrees))
        f = self.f

        def g(x, y):
            dx, dy = x - cx, y - cy
            return f(cx + c * dx + s * dy, cy - s * dx + c * dy)

        x0, y0, x1, y1 = self.bbox
        xs, ys = [], []
        for px, py in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            dx, dy = px - cx, py - cy
            xs.append(cx + c * dx - s * dy)
            ys.append(cy + s * dx + c * dy)
        return Shape(g, (min(xs), min(ys), max(xs), max(ys)))

    def moved(self, dx, dy):
        f = self.f
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def _union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _meet(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, w):
    """A circle's outline of width w centred on radius r."""
    h = w / 2
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - h,
                 (cx - r - h, cy - r - h, cx + r + h, cy + r + h))


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return Shape(lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return Shape(f, (x0, y0, x1, y1))


def segment(ax, ay, bx, by, w):
    """A line from a to b, w wide, with round ends."""
    h = w / 2
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - h

    return Shape(f, (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h))


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ll))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def halfplane(ax, ay, bx, by):
    """Everything to the left of the directed line a -> b (y grows downwards)."""
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    nx, ny = dy / n, -dx / n
    return Shape(lambda x, y: (x - ax) * nx + (y - ay) * ny, (-1e6, -1e6, 1e6, 1e6))


# ---------------------------------------------------------------------------
# Colours and fills
# ---------------------------------------------------------------------------


def rgb(hexstr, a=1.0):
    v = int(hexstr.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, a)


def linear(x0, y0, c0, x1, y1, c1):
    """A linear gradient from c0 at (x0, y0) to c1 at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9

    def fill(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))

    return fill


def radial(cx, cy, r, c0, c1):
    def fill(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / r)
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))

    return fill


# ---------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------


class Canvas:
    def __init__(self):
        self.layers = []

    def fill(self, shape, paint):
        self.layers.append((shape, paint))

    def outlined(self, shape, paint, line, width):
        """The shape in `paint` with a border of `width` in `line` inside its edge."""
        self.fill(shape, line)
        self.fill(shape.grow(-width), paint)

    def render(self, width, height, scale, ss=6):
        """Rasterises into a list of rows of straight-alpha (r, g, b, a) bytes."""
        rows = []
        step = 1.0 / ss
        offs = [(i + 0.5) * step for i in range(ss)]
        n = ss * ss
        for py in range(height):
            row = []
            y0 = py / scale
            y1 = (py + 1) / scale
            for px in range(width):
                x0 = px / scale
                x1 = (px + 1) / scale
                live = [(s.f, p) for s, p in self.layers
                        if s.bbox[0] <= x1 and s.bbox[2] >= x0 and s.bbox[1] <= y1 and s.bbox[3] >= y0]
                if not live:
                    row.append((0, 0, 0, 0))
                    continue
                ar = ag = ab = aa = 0.0
                for oy in offs:
                    y = (py + oy) / scale
                    for ox in offs:
                        x = (px + ox) / scale
                        r = g = b = a = 0.0  # premultiplied
                        for f, paint in live:
                            if f(x, y) <= 0:
                                c = paint(x, y) if callable(paint) else paint
                                ca = c[3]
                                r = c[0] * ca + r * (1 - ca)
                                g = c[1] * ca + g * (1 - ca)
                                b = c[2] * ca + b * (1 - ca)
                                a = ca + a * (1 - ca)
                        ar += r
                        ag += g
                        ab += b
                        aa += a
                if aa <= 0:
                    row.append((0, 0, 0, 0))
                    continue
                alpha = aa / n
                row.append((round(ar / aa), round(ag / aa), round(ab / aa), round(alpha * 255)))
            rows.append(row)
        return rows


# ---------------------------------------------------------------------------
# File formats
# ---------------------------------------------------------------------------


def ico_image(rows):
    """One icon image: BITMAPINFOHEADER, 32-bit BGRA bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:  # transparent where the alpha channel is mostly clear
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    xor_size = len(xor)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, xor_size + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_ico(path, images):
    """images: list of row lists, one per size, smallest first."""
    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    blobs = [ico_image(rows) for rows in images]
    offset = 6 + 16 * count
    for rows, blob in zip(images, blobs):
        size = len(rows)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as fh:
        fh.write(out)


def flatten(rows, back):
    """Composites straight-alpha rows over an opaque background colour."""
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            t = a / 255
            line.append((round(r * t + back[0] * (1 - t)),
                         round(g * t + back[1] * (1 - t)),
                         round(b * t + back[2] * (1 - t)), 255))
        out.append(line)
    return out


def write_bmp(path, rows):
    """A 24-bit bottom-up BMP of opaque rows."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    # 96 DPI = 3780 pixels per metre.
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as fh:
        fh.write(head + info + pixels)


def write_png(path, rows, zoom=1, back=(255, 255, 255)):
    """An enlarged preview, flattened on `back` with a checker under clear parts."""
    height = len(rows) * zoom
    width = len(rows[0]) * zoom
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        src = rows[y // zoom]
        for x in range(width):
            r, g, b, a = src[x // zoom]
            t = a / 255
            checker = back if ((x // 8 + y // 8) % 2 == 0) else tuple(max(0, c - 40) for c in back)
            raw += bytes(round(c * t + k * (1 - t)) for c, k in zip((r, g, b), checker))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(png)


# ---------------------------------------------------------------------------
# Motifs, shared by the icons and the picture
# ---------------------------------------------------------------------------

INK = rgb("#1d2733")
SHADOW = (0, 0, 0, 0.22)


def magnifier(cv, cx, cy, r, hx, hy, px, glass_alpha=1.0):
    """A magnifying glass: lens centre (cx, cy), outer radius r, handle end (hx, hy)."""
    rim = max(2.0 * px, r * 0.24)
    dx, dy = hx - cx, hy - cy
    d = math.hypot(dx, dy)
    ux, uy = dx / d, dy / d
    hw = max(3.0 * px, r * 0.42)  # handle width
    neck_x, neck_y = cx + ux * (r - rim * 0.3), cy + uy * (r - rim * 0.3)
    grip_x, grip_y = cx + ux * (r + rim * 0.9), cy + uy * (r + rim * 0.9)
    handle = segment(grip_x, grip_y, hx - ux * hw / 2, hy - uy * hw / 2, hw)
    cv.outlined(handle, linear(grip_x, grip_y, rgb("#4a4f5c"), hx, hy, rgb("#23252d")), INK, px)
    neck = segment(neck_x, neck_y, grip_x + ux * px, grip_y + uy * px, hw * 0.62)
    cv.outlined(neck, rgb("#8e9aab"), INK, px)
    cv.fill(circle(cx, cy, r), INK)
    cv.fill(circle(cx, cy, r - px), linear(cx - r, cy - r, rgb("#9aa8ba"), cx + r, cy + r, rgb("#4c5a6c")))
    glass = circle(cx, cy, r - rim)
    cv.fill(glass, INK)
    cv.fill(glass.grow(-px * 0.5), linear(cx - r, cy - r, rgb("#eaf6ff", glass_alpha),
                                          cx + r * 0.6, cy + r * 0.6, rgb("#7fbbe9", glass_alpha)))
    # A crescent of light on the upper left of the glass.
    gr = r - rim
    if gr > 3 * px:
        shine = ring(cx, cy, gr * 0.68, max(px, gr * 0.2)) & circle(cx - gr * 0.55, cy - gr * 0.55, gr * 0.8)
        cv.fill(shine, (255, 255, 255, 0.85))


def key_shape(x, y, length, px):
    """A key lying to the right: bow centre (x, y); returns (outline shape, hole)."""
    br = length * 0.26
    blade_h = max(3.0 * px, length * 0.17)
    hole_r = br * 0.42
    bow = circle(x, y, br)
    blade = rrect(x + br * 0.6, y - blade_h / 2, x + length, y + blade_h / 2, px * 0.5)
    t = length * 0.11
    tooth1 = rrect(x + length - t * 3.4, y, x + length - t * 2.3, y + blade_h / 2 + t * 1.3, px * 0.3)
    tooth2 = rrect(x + length - t * 1.4, y, x + length, y + blade_h / 2 + t * 1.7, px * 0.3)
    body = bow | blade | tooth1 | tooth2
    hole = circle(x - br * 0.22, y, hole_r)
    return body, hole


def key(cv, x, y, length, px, angle=0.0, about=None):
    body, hole = key_shape(x, y, length, px)
    if angle:
        ax, ay = about if about else (x, y)
        body = body.rotated(angle, ax, ay)
        hole = hole.rotated(angle, ax, ay)
    x0, y0, x1, y1 = body.bbox
    gold = linear(x0, y0, rgb("#ffeaa0"), x1, y1, rgb("#d08f12"))
    cv.fill(body - hole, rgb("#7a4e00"))
    cv.fill(body.grow(-px) - hole.grow(px), gold)
    # A bright line along the blade's upper edge.
    if length > 20 * px:
        br = length * 0.26
        blade_h = max(3.0 * px, length * 0.17)
        shine = segment(x + br * 1.1, y - blade_h / 2 + px * 1.6, x + length - px * 2, y - blade_h / 2 + px * 1.6, px * 0.9)
        if angle:
            ax, ay = about if about else (x, y)
            shine = shine.rotated(angle, ax, ay)
        cv.fill(shine, (255, 250, 220, 0.8))


def note(cv, x0, y0, x1, y1, px, lines=4, fold=None, angle=0.0):
    """A sticky note with a folded lower-right corner and ruled lines."""
    w = x1 - x0
    fold = fold if fold is not None else w * 0.28
    body = polygon([(x0, y0), (x1, y0), (x1, y1 - fold), (x1 - fold, y1), (x0, y1)])
    flap = polygon([(x1, y1 - fold), (x1 - fold, y1 - fold), (x1 - fold, y1)])
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    def turn(s):
        return s.rotated(angle, cx, cy) if angle else s

    cv.fill(turn(body.moved(px, px)), SHADOW)
    cv.fill(turn(body), rgb("#8f6d0a"))
    cv.fill(turn(body.grow(-px)), linear(x0, y0, rgb("#fff6b8"), x1, y1, rgb("#ffd95a")))
    band = rrect(x0 + px, y0 + px, x1 - px, y0 + max(2 * px, (y1 - y0) * 0.16), 0)
    cv.fill(turn(band), rgb("#f7c83a"))
    cv.fill(turn(flap), rgb("#8f6d0a"))
    cv.fill(turn(flap.grow(-px * 0.7)), linear(x1 - fold, y1 - fold, rgb("#f2cf5c"), x1, y1, rgb("#c99a1a")))
    if lines:
        top = y0 + (y1 - y0) * 0.34
        bottom = y1 - max(fold * 0.55, 3 * px)
        gap = (bottom - top) / max(1, lines - 1) if lines > 1 else 0
        lw = px * max(1, round((y1 - y0) * 0.055 / px))  # whole pixels
        for i in range(lines):
            ly = top + gap * i
            if not angle:
                ly = (math.floor(ly / px) + 0.5) * px  # on a pixel row, so the line stays crisp
            right = x1 - w * 0.18 if ly < y1 - fold - lw else x1 - fold - w * 0.1
            if i == lines - 1:
                right = min(right, x0 + w * 0.55)
            cv.fill(turn(segment(x0 + w * 0.18, ly, right, ly, lw)), rgb("#5f7090"))


# ---------------------------------------------------------------------------
# Icons (32-unit design square)
# ---------------------------------------------------------------------------


def icon_zoom(cv, px):
    if px > 1:
        magnifier(cv, 12, 12, 10, 29, 29, px)
    else:
        magnifier(cv, 12.5, 12.5, 10.5, 29, 29, px)


def icon_password(cv, px):
    if px > 1:
        # Diagonals blur at this size: the small key lies flat, on whole pixels.
        body = circle(7.5, 15, 7) | rrect(12, 12, 31, 18, 0.5) | rrect(18, 16, 24, 24, 0.5) | rrect(25, 16, 31, 26, 0.5)
        hole = circle(6, 15, 2.6)
        cv.fill(body - hole, rgb("#7a4e00"))
        cv.fill(body.grow(-px) - hole.grow(px), linear(0, 8, rgb("#ffeaa0"), 24, 24, rgb("#d08f12")))
    else:
        key(cv, 8.5, 8.5, 25, px, angle=45, about=(8.5, 8.5))


def icon_notes(cv, px):
    if px > 1:
        note(cv, 2, 2, 30, 30, px, lines=3, fold=10)
    else:
        note(cv, 4, 3, 28, 29, px, lines=4, fold=8)


def icon_shortcut(cv, px):
    # A bold arrow bending up and to the right, as on a jump to somewhere else.
    w = 6.0 if px > 1 else 5.0
    cx, cy, r = 20.0, 31.0, 16.0 if px > 1 else 15.0
    # Upper-left quarter of the ring: left of x = cx and above y = cy.
    arc = ring(cx, cy, r - w / 2, w) & rrect(0, 0, cx + 0.01, cy, 0)
    head = polygon([(cx - 0.5, cy - r - w * 0.95), (31, cy - r + w / 2), (cx - 0.5, cy - r + w * 1.95)])
    arrow = arc | head
    fill = linear(4, 30, rgb("#1c9a4a"), 30, 6, rgb("#5fd37e"))
    cv.fill(arrow.moved(px * 0.8, px * 0.8), SHADOW)
    cv.outlined(arrow, fill, rgb("#0d5a28"), px)


def icon_tray(cv, px):
    # A down arrow dropping into an open tray.
    tray_top = 17.0 if px > 1 else 18.0
    back = rrect(2, tray_top, 30, 30, 3)
    cv.fill(back.moved(0, px * 0.8), SHADOW)
    cv.outlined(back, linear(0, tray_top, rgb("#aab4bf"), 0, 30, rgb("#6b7783")), rgb("#2f3a45"), px)
    slot = rrect(8, tray_top + px, 24, tray_top + 5, 1.5)
    cv.fill(slot, rgb("#3b4652"))
    if px > 1:
        shaft = rrect(10, 0, 22, 10, 1)
        head = polygon([(4, 10), (28, 10), (16, 22)])
    else:
        shaft = rrect(12, 2, 20, 12, 1)
        head = polygon([(6.5, 11), (25.5, 11), (16, 22.5)])
    arrow = shaft | head
    cv.outlined(arrow, linear(0, 2, rgb("#7cc0ff"), 0, 22, rgb("#1f6fd6")), rgb("#0f3f80"), px)
    # The tray's front lip hides the tip of the arrow.
    lip = rrect(2, tray_top + 5, 30, 30, 3)
    cv.outlined(lip, linear(0, tray_top + 5, rgb("#c9d1da"), 0, 30, rgb("#7d8893")), rgb("#2f3a45"), px)
    if px == 1:
        cv.fill(segment(6, tray_top + 7.5, 26, tray_top + 7.5, 1), (255, 255, 255, 0.55))


def tile(cv, px):
    t = rrect(1, 1, 31, 31, 6) if px == 1 else rrect(0, 0, 32, 32, 6)
    cv.fill(t, rgb("#0f3672"))
    cv.fill(t.grow(-px), linear(0, 1, rgb("#5c9cf0"), 0, 31, rgb("#1d56b0")))
    if px == 1:
        gloss = rrect(2, 2, 30, 15, 5) & circle(16, -22, 38)
        cv.fill(gloss, (255, 255, 255, 0.16))


def icon_main(cv, px):
    tile(cv, px)
    if px > 1:
        note(cv, 4, 4, 16, 16, px, lines=0, fold=4)
        magnifier(cv, 18, 18, 8, 29, 29, px)
    else:
        note(cv, 4.5, 4, 16.5, 16, px, lines=2, fold=4)
        key(cv, 5.5, 23.5, 13, px)
        magnifier(cv, 19.5, 16.5, 8, 28, 28, px)


ICONS = [
    ("main", icon_main),
    ("zoom", icon_zoom),
    ("password", icon_password),
    ("notes", icon_notes),
    ("shortcut", icon_shortcut),
    ("tray", icon_tray),
]


def make_icon(draw, size):
    cv = Canvas()
    px = 32.0 / size
    draw(cv, px)
    return cv.render(size, size, size / 32.0, ss=8)


# ---------------------------------------------------------------------------
# The main window's picture (214 x 152, drawn at one unit per pixel)
# ---------------------------------------------------------------------------

BACKGROUND = (0xE0, 0xE0, 0xE0)


def picture(cv):
    px = 1.0
    # Soft shadow under the monitor's foot.
    cv.fill(ellipse(96, 138, 56, 6), (0, 0, 0, 0.10))
    cv.fill(ellipse(96, 138, 40, 4), (0, 0, 0, 0.08))

    # Stand.
    neck = polygon([(84, 110), (108, 110), (113, 130), (79, 130)])
    cv.outlined(neck, linear(79, 110, rgb("#8b96a3"), 113, 130, rgb("#5a6470")), rgb("#2b333d"), px)
    base = rrect(60, 128, 132, 137, 4)
    cv.outlined(base, linear(0, 128, rgb("#a3adb8"), 0, 137, rgb("#5f6974")), rgb("#2b333d"), px)

    # Monitor.
    frame = rrect(18, 8, 174, 114, 9)
    cv.fill(frame.moved(1.5, 2), (0, 0, 0, 0.18))
    cv.outlined(frame, linear(0, 8, rgb("#55606d"), 0, 114, rgb("#2a313a")), rgb("#161b21"), px)
    cv.fill(rrect(20, 9.5, 172, 30, 8) & rrect(18, 8, 174, 22, 0), (255, 255, 255, 0.07))
    cv.fill(circle(96, 108.5, 1.6), rgb("#7fe08a"))
    screen = rrect(27, 16, 165, 102, 3)
    cv.fill(screen, rgb("#0e1a28"))
    cv.fill(screen.grow(-1), linear(27, 16, rgb("#9fd8ff"), 120, 102, rgb("#2f78cf")))
    # Rolling hills on the desktop background.
    hills = (circle(50, 150, 62) | circle(135, 162, 72)) & screen.grow(-1)
    cv.fill(hills, linear(0, 80, rgb("#6cc46f", 0.9), 0, 102, rgb("#2f8f4a", 0.9)))
    # Taskbar with a small tray.
    bar = rrect(28, 94, 164, 101, 0) & screen.grow(-1)
    cv.fill(bar, rgb("#1b2a3d", 0.92))
    cv.fill(rrect(30, 95.5, 42, 99.5, 1.5), rgb("#4f8fe6"))
    cv.fill(rrect(140, 95.5, 162, 99.5, 1), rgb("#2c3e55"))
    cv.fill(rrect(143, 96, 147, 99, 0.8), rgb("#5c9cf0"))
    cv.fill(rrect(149, 96, 153, 99, 0.8), rgb("#ffd95a"))

    # A log-in window on the desktop.
    win = rrect(38, 26, 114, 82, 2)
    cv.fill(win.moved(2, 2.5), (0, 0, 0, 0.25))
    cv.outlined(win, rgb("#f5f7fa"), rgb("#23364f"), px)
    title = rrect(39, 27, 113, 36, 1.5) & rrect(39, 27, 113, 36, 0)
    cv.fill(title, linear(0, 27, rgb("#3d86e8"), 0, 36, rgb("#2363c2")))
    cv.fill(rrect(106, 29, 111, 34, 1), rgb("#e65a4f"))
    cv.fill(segment(42, 31.5, 70, 31.5, 2.2), (255, 255, 255, 0.85))
    for i, y in enumerate((42, 56)):
        cv.fill(segment(44, y, 62, y, 1.6), rgb("#8a96a6"))
        field = rrect(44, y + 3, 108, y + 11, 1.5)
        cv.outlined(field, rgb("#ffffff"), rgb("#9aa7b8"), px)
        if i == 0:
            cv.fill(segment(47, y + 7, 78, y + 7, 2), rgb("#3b4a5e"))
        else:
            for k in range(6):
                cv.fill(circle(49 + k * 6, y + 7, 1.8), rgb("#3b4a5e"))
    ok = rrect(84, 71, 108, 79, 2)
    cv.outlined(ok, linear(0, 71, rgb("#f2f4f7"), 0, 79, rgb("#cdd4dd")), rgb("#6f7d8f"), px)
    cv.fill(segment(91, 75, 101, 75, 1.6), rgb("#3b4a5e"))

    # A note stuck on the desktop, slightly tilted.
    note(cv, 122, 26, 156, 62, px, lines=4, fold=9, angle=4)

    # A key lying in front of the monitor.
    key(cv, 22, 132, 34, px, angle=-12, about=(22, 132))

    # A magnifying glass held over the corner of the screen.
    magnifier(cv, 158, 92, 22, 200, 140, px, glass_alpha=0.55)


def make_picture():
    cv = Canvas()
    picture(cv)
    return flatten(cv.render(214, 152, 1.0, ss=5), BACKGROUND)


# ---------------------------------------------------------------------------


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    preview = None
    if len(argv) >= 2 and argv[0] == "--preview":
        preview = argv[1]
        os.makedirs(preview, exist_ok=True)
    elif argv:
        sys.stderr.write("usage: make_art.py [--preview DIR]\n")
        return 2
    icon_dir = os.path.join(here, "icons")
    os.makedirs(icon_dir, exist_ok=True)
    for name, draw in ICONS:
        sizes = [make_icon(draw, 16), make_icon(draw, 32)]
        path = os.path.join(icon_dir, name + ".ico")
        write_ico(path, sizes)
        print("wrote", os.path.relpath(path, here))
        if preview:
            for rows in sizes:
                size = len(rows)
                write_png(os.path.join(preview, "%s-%d.png" % (name, size)), rows, zoom=256 // size)
                write_png(os.path.join(preview, "%s-%d-1x.png" % (name, size)), rows, zoom=1, back=BACKGROUND)
    rows = make_picture()
    path = os.path.join(here, "picture_main.bmp")
    write_bmp(path, rows)
    print("wrote", os.path.relpath(path, here))
    if preview:
        write_png(os.path.join(preview, "picture_main.png"), rows, zoom=3)
        write_png(os.path.join(preview, "picture_main-1x.png"), rows, zoom=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
