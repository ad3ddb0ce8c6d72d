#!/usr/bin/env python3
"""Writes the hangar menu's pictures.

    tools/menu/make_menu.py

Writes, under assets/Resources/UI/:
  Menu.png, Menu.atlas.json   the menu atlas: panels, the mission rows' light and dark cells, buttons, the
                              selection frames, the livery arrows, the main bar's strip and the number badge
  IconOk.png                  the mark of a completed mission: a green disc with a white tick
Rounded shapes are drawn with a soft one-pixel edge, each at the size the menu shows it. Only the
standard library is used.
"""

import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Resources", "UI"))

ATLAS = 1176  # atlas width, pixels (the height is what the sprites need)


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for c in row:
            raw += bytes(int(max(0.0, min(1.0, v)) * 255 + 0.5) for v in c)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def rounded(w, h, r, x, y):
    """Signed distance (pixels, negative inside) from pixel centre (x, y) to a w x h box with corner radius r."""
    px, py = x + 0.5, y + 0.5
    qx = abs(px - w / 2) - (w / 2 - r)
    qy = abs(py - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def box(w, h, r, top, bottom, alpha, edge=None, edge_alpha=0.0, frame_only=False, frame=3):
    """A rounded box: a vertical gradient from top to bottom colour, an optional lighter edge line."""
    rows = []
    for y in range(h):
        row = []
        fill = mix(top, bottom, y / max(1, h - 1))
        for x in range(w):
            d = rounded(w, h, r, x, y)
            cover = max(0.0, min(1.0, 0.5 - d))
            if frame_only:
                cover *= max(0.0, min(1.0, d + frame + 0.5))
                row.append(fill + (alpha * cover,))
                continue
            colour, a = fill, alpha
            if edge is not None and d > -1.5:
                colour, a = mix(fill, edge, 0.8), max(alpha, edge_alpha)
            row.append(colour + (a * cover,))
        rows.append(row)
    return rows


def arrow(size, pointing_right):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size if pointing_right else 1 - (x + 0.5) / size
            v = abs((y + 0.5) / size - 0.5)
            # a triangle from u = 0.25 to 0.75, half height shrinking towards the tip
            inside = 0.25 <= u <= 0.75 and v <= 0.42 * (0.75 - u) / 0.5
            row.append((1, 1, 1, 1.0 if inside else 0.0))
        rows.append(row)
    return rows


def disc(size, colour, alpha):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) - (size / 2 - 1)
            row.append(colour + (alpha * max(0.0, min(1.0, 0.5 - d)),))
        rows.append(row)
    return rows


def tick_icon(size):
    """A green disc with a white tick."""
    rows = disc(size, (0.16, 0.68, 0.3), 1.0)
    a, b, c = (0.26 * size, 0.52 * size), (0.43 * size, 0.70 * size), (0.76 * size, 0.32 * size)
    width = 0.075 * size

    def segment(px, py, p, q):
        vx, vy = q[0] - p[0], q[1] - p[1]
        t = max(0.0, min(1.0, ((px - p[0]) * vx + (py - p[1]) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - p[0] - t * vx, py - p[1] - t * vy)

    for y in range(size):
        for x in range(size):
            d = min(segment(x + 0.5, y + 0.5, a, b), segment(x + 0.5, y + 0.5, b, c)) - width
            w = max(0.0, min(1.0, 0.5 - d))
            r, g, bl, al = rows[y][x]
            rows[y][x] = (r + (1 - r) * w, g + (1 - g) * w, bl + (1 - bl) * w, al)
    return rows


PANEL = ((0.06, 0.09, 0.14), (0.03, 0.05, 0.08), 0.78, (0.45, 0.6, 0.8), 0.5)
PANEL_SOLID = ((0.07, 0.1, 0.15), (0.04, 0.06, 0.09), 0.95, (0.45, 0.6, 0.8), 1.0)
CELL_LIGHT = ((0.25, 0.34, 0.46), (0.19, 0.27, 0.37), 0.9)
CELL_DARK = ((0.15, 0.21, 0.3), (0.11, 0.16, 0.23), 0.9)
GREEN = ((0.3, 0.8, 0.36), (0.1, 0.5, 0.18), 1.0, (0.7, 1.0, 0.7), 1.0)
RED = ((0.78, 0.26, 0.22), (0.5, 0.1, 0.1), 1.0, (1.0, 0.6, 0.55), 1.0)
PLAIN = ((0.3, 0.4, 0.55), (0.16, 0.22, 0.32), 0.95, (0.6, 0.75, 0.95), 1.0)

# Every sprite is drawn at the size the menu shows it (the data files cannot ask for sliced drawing), so its
# corners stay round: name and picture.
SPRITES = [
    ("Panel_Card", box(440, 230, 16, *PANEL)),
    ("Panel_Missions", box(470, 420, 16, *PANEL)),
    ("Panel_Help", box(700, 430, 18, *PANEL_SOLID)),
    ("Mission_Cell_Light", box(450, 64, 12, *CELL_LIGHT)),
    ("Mission_Cell_Dark", box(450, 64, 12, *CELL_DARK)),
    ("Mission_Selected", box(450, 64, 12, (1.0, 0.8, 0.3), (1.0, 0.62, 0.12), 1.0, frame_only=True, frame=3)),
    ("Aircraft_Selected", box(180, 120, 14, (1.0, 0.8, 0.3), (1.0, 0.62, 0.12), 1.0, frame_only=True, frame=4)),
    ("Button_Fly", box(290, 74, 18, *GREEN)),
    ("Button_Quit", box(100, 44, 12, *RED)),
    ("Button_Close", box(160, 48, 12, *PLAIN)),
    ("Button_Arrow", box(44, 52, 10, *PLAIN)),
    ("Bar", box(32, 150, 1, (0.04, 0.06, 0.1), (0.01, 0.02, 0.04), 0.82)),
    ("Arrow_Left", arrow(26, False)),
    ("Arrow_Right", arrow(26, True)),
    ("Badge", disc(44, (0.95, 0.72, 0.2), 1.0)),
]


def pack(sprites, width):
    """Places the pictures in shelves from the top-left, tallest first: name -> (left, top)."""
    places, x, y, shelf = {}, 0, 0, 0
    for name, picture in sorted(sprites, key=lambda s: -len(s[1])):
        w, h = len(picture[0]), len(picture)
        if x + w > width:
            x, y, shelf = 0, y + shelf + 2, 0
        places[name] = (x, y)
        x, shelf = x + w + 2, max(shelf, h)
    return places, y + shelf


def main():
    places, height = pack(SPRITES, ATLAS)
    canvas = [[(0, 0, 0, 0)] * ATLAS for _ in range(height)]
    entries = []
    for name, picture in SPRITES:
        left, top = places[name]
        h, w = len(picture), len(picture[0])
        for y in range(h):
            canvas[top + y][left:left + w] = picture[y]
        entries.append({"name": name, "rect": [left, height - top - h, w, h]})
    write_png(os.path.join(UI, "Menu.png"), ATLAS, height, canvas)
    with open(os.path.join(UI, "Menu.atlas.json"), "w") as f:
        f.write('{\n\t"comment": "The hangar menu\'s pictures, drawn by tools/menu/make_menu.py.",\n')
        f.write('\t"texture": "UI/Menu",\n\t"sprites": [\n')
        f.write(",\n".join("\t\t" + json.dumps(e) for e in entries))
        f.write("\n\t]\n}\n")
    write_png(os.path.join(UI, "IconOk.png"), 64, 64, tick_icon(64))


if __name__ == "__main__":
    main()
