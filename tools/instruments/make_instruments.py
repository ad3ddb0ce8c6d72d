#!/usr/bin/env python3
"""Writes the flight HUD's instruments and the pictures and meshes they are made of.

    tools/instruments/make_instruments.py [HUD file]   (default: assets/Resources/HUD.json)

Writes, under assets/Resources/:
  Instruments/DialFace.png         a round dial face with a bezel and ticks, transparent outside
  Instruments/GaugeStrip.png       the panel over the three three-dimensional gauges, with a round window each
  Instruments/HorizonBall.mesh.json  the artificial horizon's ball (see below)
  Instruments/Unlit.mat.json       vertex colours without lighting, for the gauges' meshes
and replaces the "Instruments" and "InstrumentRig" objects of HUD.json, or puts them first among its children so
that the pause menu covers them (the rest of the file is left as it is).

The altimeter, airspeed, vertical-speed and heading dials are flat widgets whose needles turn in the screen's
plane. The horizon, turn indicator and rotor-speed gauge turn their parts about other axes, so they are small
meshes far below the city (layer 9, which only the instrument camera draws), seen by an orthographic camera
whose viewport follows the "Gauges3D" strip of the HUD; the strip's picture covers everything but a round
window over each gauge. In the rig's frame the camera looks along +z with +y up, like the screen. The horizon
hangs under a mount turned 180 degrees about x, so that its bank and pitch turns read as a real instrument's:
banking left turns the horizon clockwise, nose down raises it. Only the standard library is used.
"""

import json
import math
import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "Resources"))
HUD = os.path.join(RESOURCES, "HUD.json")

LAYER = 9                 # the gauges' meshes: drawn by the instrument camera only
DIAL = 84                 # flat dial diameter, UI units
SPACING = 100             # between two gauge centres in the strip, UI units
METRES_PER_SPACING = 1.2  # the same spacing in the rig, m
UNITS_PER_METRE = SPACING / METRES_PER_SPACING
WINDOW = 38               # radius of a gauge window, UI units
GAUGE_SCALE = WINDOW / UNITS_PER_METRE / 0.06  # the shared cockpit dial mesh has a 0.06 m bezel

PANEL = (0.08, 0.08, 0.09)
BEZEL = (0.55, 0.56, 0.58)
FACE = (0.05, 0.05, 0.06)
TICK = (0.92, 0.92, 0.9)


# ---------------------------------------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..1, y counted from the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes([int(max(0, min(1, c)) * 255 + 0.5) for c in pixel(x, y)])

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(d, edge):
    """How much of a pixel at distance d lies inside a circle of radius edge (one pixel of soft edge)."""
    return max(0.0, min(1.0, edge - d + 0.5))


def dial_face(x, y, size):
    c = size / 2
    dx, dy = x + 0.5 - c, y + 0.5 - c
    d = math.hypot(dx, dy)
    outer, bezel = c - 1, c * 0.9
    alpha = coverage(d, outer)
    if alpha == 0:
        return (0, 0, 0, 0)
    color = BEZEL if d > bezel else FACE
    angle = math.degrees(math.atan2(dx, -dy)) % 360
    major = min(angle % 30, 30 - angle % 30) < 1.6
    minor = min(angle % 10, 10 - angle % 10) < 0.9
    if (major and bezel * 0.78 < d < bezel * 0.97) or (minor and bezel * 0.88 < d < bezel * 0.97):
        color = TICK
    return color + (alpha,)


def gauge_strip(x, y, width, height, windows):
    """The strip's panel: opaque, with a round window (and a bezel ring round it) over each gauge."""
    best = min(math.hypot(x + 0.5 - wx, y + 0.5 - height / 2) for wx in windows)
    radius = height / 2 * WINDOW / (DIAL / 2)
    inside = coverage(best, radius)
    ring = coverage(best, radius + 4) - inside
    color = tuple(p * (1 - ring) + b * ring for p, b in zip(PANEL, BEZEL))
    return color + (1 - inside,)


# ---------------------------------------------------------------------------------------------------------
# The horizon's ball and the gauges' material
# ---------------------------------------------------------------------------------------------------------

def write_horizon_ball(path):
    # In the ball's own axes the face that the camera sees is +y, the sky lies towards -z and the ground
    # towards +z, as the horizon's turns (x: 270 - pitch, y: 180) need.
    parts = [
        {"primitive": "box", "size": [1, 1, 0.5], "position": [0, 0, -0.25], "color": [0.25, 0.52, 0.86]},
        {"primitive": "box", "size": [1, 1, 0.5], "position": [0, 0, 0.25], "color": [0.52, 0.34, 0.18]},
        {"primitive": "box", "size": [1, 0.01, 0.015], "position": [0, 0.505, 0], "color": [1, 1, 1]},
    ]
    for pitch in (-20, -10, 10, 20):
        z = -0.5 * math.tan(math.radians(pitch))
        parts.append({"primitive": "box", "size": [0.3 if abs(pitch) == 20 else 0.18, 0.01, 0.008],
                      "position": [0, 0.505, round(z, 4)], "color": [0.95, 0.95, 0.95]})
    with open(path, "w") as f:
        f.write('{"comment": "The HUD horizon\'s ball: its face towards the camera is +y, sky towards -z, ground '
                'towards +z, with the horizon line and pitch marks every 10 degrees.",\n "parts": [\n')
        f.write(",\n".join("  " + json.dumps(p) for p in parts))
        f.write("\n ]}\n")


# ---------------------------------------------------------------------------------------------------------
# The HUD objects
# ---------------------------------------------------------------------------------------------------------

def rect(size, pos=None, pivot=None):
    r = {"type": "UiRect", "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def widget(name, size, pos, comps, children=None, comment=None, rot=None, active=True):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if not active:
        o["active"] = False
    if pos != (0, 0):
        o["position"] = [pos[0], pos[1], 0]
    if rot is not None:
        o["rotation"] = rot
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(color):
    return {"type": "UiSprite", "color": list(color)}


def label(text, size, color=(1, 1, 1, 1), align=None):
    c = {"type": "UiLabel", "text": text, "fontSize": size, "color": list(color)}
    if align:
        c["alignment"] = align
    return c


def needle(name, length, width, color, pointing_left=False):
    pivot = (1, 0.5) if pointing_left else (0.5, 0)
    size = (length, width) if pointing_left else (width, length)
    return widget(name, size, (0, 0), [rect(size, pivot=pivot), sprite(color)])


def hub():
    return widget("Hub", (8, 8), (0, 0), [rect((8, 8)), sprite((0.3, 0.3, 0.32, 1))])


def caption(text, y):
    return widget("Caption", (60, 16), (0, y), [rect((60, 16)), label(text, 12, (0.75, 0.8, 0.85, 1))])


def dial(name, x, comps, children, comment):
    return widget(name, (DIAL, DIAL), (x, 25),
                  [rect((DIAL, DIAL)), {"type": "UiTexture", "texture": "Instruments/DialFace"}] + comps,
                  children, comment)


def instruments():
    base = "HUD/Instruments/"
    alt = dial("Altimeter", -330, [{"type": "AltimeterScript", "ponteiro1": base + "Altimeter/Needle1",
                                    "ponteiro2": base + "Altimeter/Needle2", "label": base + "Altimeter/Label"}],
               [caption("ALT", 16), widget("Label", (70, 18), (0, -20), [rect((70, 18)), label("0", 15)]),
                needle("Needle2", 22, 6, (1, 0.6, 0.15, 1)), needle("Needle1", 36, 3, (1, 1, 1, 1)), hub()],
               "Height: the long needle turns once per 100 m, the short one once per 10,000 m; metres below.")
    speed = dial("AirSpeed", -230, [{"type": "AirSpeed", "ponteiro1": base + "AirSpeed/Needle"}],
                 [caption("SPD", -18), needle("Needle", 36, 3, (1, 1, 1, 1)), hub()],
                 "Horizontal speed: 6.25 degrees per m/s, clockwise from the top.")
    climb = dial("VerticalSpeed", -130, [{"type": "VerticalSpeed", "ponteiro1": base + "VerticalSpeed/Needle"}],
                 [caption("V/S", -18), widget("Up", (30, 14), (0, 24), [rect((30, 14)), label("UP", 10)]),
                  widget("Down", (30, 14), (0, -26), [rect((30, 14)), label("DN", 10)]),
                  needle("Needle", 36, 3, (1, 1, 1, 1), pointing_left=True), hub()],
                 "Climb rate: level points left, a climb turns the needle up (clockwise), a descent down.")
    card = widget("Card", (DIAL, DIAL), (0, 0), [rect((DIAL, DIAL))], [
        widget(letter, (20, 18), (x, y), [rect((20, 18)), label(letter, 14, color)])
        for letter, x, y, color in (("N", 0, 26, (1, 0.45, 0.3, 1)), ("E", 26, 0, (1, 1, 1, 1)),
                                    ("S", 0, -26, (1, 1, 1, 1)), ("W", -26, 0, (1, 1, 1, 1)))])
    heading = dial("Heading", -30, [{"type": "HeadingScript", "ponteiro": base + "Heading/Card"}],
                   [card, widget("Lubber", (3, 10), (0, 31), [rect((3, 10), pivot=(0.5, 0)), sprite((1, 0.6, 0.15, 1))])],
                   "Compass card: it turns with the heading, which reads under the mark at the top.")
    strip_x = 20 + 1.5 * SPACING
    strip = widget("Gauges3D", (3 * SPACING, DIAL), (strip_x, 25),
                   [rect((3 * SPACING, DIAL)), {"type": "UiTexture", "texture": "Instruments/GaugeStrip"}],
                   [widget("AircraftMark", (30, 3), (-SPACING, 0), [rect((30, 3)), sprite((1, 0.6, 0.15, 1))]),
                    widget("AircraftMarkCentre", (4, 4), (-SPACING, 0), [rect((4, 4)), sprite((1, 0.6, 0.15, 1))])],
                   "Horizon, turn indicator and rotor speed: the instrument camera draws them in these windows; "
                   "the orange mark over the horizon is the aircraft.")
    lamps = [widget("Lamp%d" % (i + 1), (10, 10), (x, 52), [rect((10, 10)), sprite(color),
                                                         {"type": "EnableRandom", "time": 1 + i, "randomTime": 3}])
             for i, (x, color) in enumerate(((338, (0.3, 1, 0.4, 1)), (354, (1, 0.7, 0.2, 1))))]
    bar = widget("Bar", (8, 40), (346, 0), [rect((8, 40), pivot=(0.5, 0)), sprite((0.4, 0.8, 1, 0.9)),
                                           {"type": "RandomBar", "scaleAxis": [0, 0.8, 0], "maxScale": 1}])
    bar["scale"] = [1, 0.2, 1]
    arrows = []
    for i in range(5):
        arrows.append(widget("Down%d" % (i + 1), (11, 8), (-12 - 14 * i, 0),
                             [rect((11, 8)), sprite((1, 0.45, 0.35, 1))], active=False))
        arrows.append(widget("Up%d" % (i + 1), (11, 8), (12 + 14 * i, 0),
                             [rect((11, 8)), sprite((0.4, 1, 0.5, 1))], active=False))
    infos = widget("Infos", (700, 24), (0, -45), [rect((700, 24)), {
        "type": "InfosOnCockpit", "lblInfoSpeed": base + "Infos/LabelSpeed", "lblInfoAltitude": base + "Infos/LabelAltitude",
        "leftArrows": [base + "Infos/Down%d" % (i + 1) for i in range(5)],
        "rightArrows": [base + "Infos/Up%d" % (i + 1) for i in range(5)]}],
        [widget("LabelSpeed", (200, 24), (-200, 0), [rect((200, 24)), label("", 18, align="MiddleRight")]),
         widget("LabelAltitude", (200, 24), (200, 0), [rect((200, 24)), label("", 18, align="MiddleLeft")])] + arrows,
        "Speed in mph and km/h, height in feet, and up to five climb (green, right) or descent (red, left) lamps.")
    group = widget("Instruments", (760, 150), (130, -6),
                   [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                     "sizeDelta": [760, 150]}],
                   [alt, speed, climb, heading, strip] + lamps + [bar, infos],
                   "The flight instruments, along the top of the screen from beside the camera button to the "
                   "camera buttons on the right, at 0.8 of their size; move or scale this object to move them all.")
    group["scale"] = [0.8, 0.8, 1]
    return group


def mesh(path, scale=None, pos=None, rot=None, name=None, comps=(), children=None, comment=None):
    o = {"name": name, "layer": LAYER}
    if comment:
        o["comment"] = comment
    if pos:
        o["position"] = pos
    if rot:
        o["rotation"] = rot
    if scale:
        o["scale"] = scale
    o["components"] = [{"type": "MeshFilter", "sharedMesh": path},
                       {"type": "MeshRenderer", "sharedMaterials": ["Instruments/Unlit"]}] + list(comps)
    if children:
        o["children"] = children
    return o


def rig():
    s = round(GAUGE_SCALE, 3)
    base = "HUD/InstrumentRig/"
    half_height = DIAL / 2 / UNITS_PER_METRE
    camera = {"name": "InstrumentCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "orthographic": True, "orthographicSize": round(half_height, 4), "nearClipPlane": 1,
         "farClipPlane": 10, "depth": 50, "cullingMask": 1 << LAYER, "clearFlags": "Depth"},
        {"type": "InstrumentViewport", "screenArea": "HUD/Instruments/Gauges3D"}]}
    horizon = {"name": "HorizonMount", "position": [-METRES_PER_SPACING, 0, 0], "rotation": [180, 0, 0],
               "comment": "Seen from its back by the camera, so that the horizon banks and pitches the right way.",
               "components": [{"type": "HorizonMeter", "inclinometer": base + "HorizonMount/Bank/Ball"}],
               "children": [{"name": "Bank", "children": [mesh("Instruments/HorizonBall", [0.98, 0.98, 0.98], name="Ball")]}]}
    turn = {"name": "TurnMount", "rotation": [270, 0, 0],
            "comment": "Its y axis points at the camera: the symbol turns about it, the pointer slides along x.",
            "components": [{"type": "TurnScript", "aircraft": base + "TurnMount/Symbol", "pointer": base + "TurnMount/Pointer",
                            "maxMovementPointer": 0.28}],
            "children": [mesh("Helicopter/Cockpit/Dial", [s, s, s], name="Dial"),
                         mesh("Helicopter/Cockpit/Arrow", [36, 2, 5], [0, 0.03, 0.02], name="Symbol"),
                         mesh("Helicopter/Cockpit/Arrow", [5, 2, 5], [0, 0.03, -0.3], name="Pointer")]}
    rpm = {"name": "RpmMount", "position": [METRES_PER_SPACING, 0, 0], "rotation": [270, 0, 0],
           "comment": "Its y axis points at the camera: the needle turns clockwise about it, 200 degrees at full scale.",
           "children": [mesh("Helicopter/Cockpit/Dial", [s, s, s], name="Dial"),
                        mesh("Helicopter/Cockpit/Needle", [s, s, s], [0, 0.02, 0], name="Needle",
                             comps=[{"type": "RPMScript"}])]}
    return {"name": "InstrumentRig", "position": [0, -20000, 0], "rotation": [180, 0, 0],
            "comment": "The three-dimensional gauges, far below the city on layer 9, and the camera that shows them "
                       "in the HUD's Gauges3D strip. In this frame the camera looks along +z with +y up.",
            "children": [camera, horizon, turn, rpm]}


# ---------------------------------------------------------------------------------------------------------
# Writing into HUD.json
# ---------------------------------------------------------------------------------------------------------

def one_line(v):
    return json.dumps(v, ensure_ascii=False)


def object_text(o, depth):
    """A scene object as the HUD file writes them: short objects on one line, components one per line."""
    pad = "\t" * depth
    if "children" not in o and len(one_line(o)) + len(pad) * 4 < 150:
        return pad + one_line(o)
    lines = [pad + "{"]
    items = []
    for k, v in o.items():
        if k == "children":
            inner = ",\n".join(object_text(c, depth + 2) for c in v)
            items.append('%s\t"children": [\n%s\n%s\t]' % (pad, inner, pad))
        elif k == "components" and len(one_line(v)) + len(pad) * 4 >= 120:
            inner = ",\n".join(pad + "\t\t" + one_line(c) for c in v)
            items.append('%s\t"components": [\n%s\n%s\t]' % (pad, inner, pad))
        else:
            items.append("%s\t%s: %s" % (pad, one_line(k), one_line(v)))
    lines.append(",\n".join(items))
    lines.append(pad + "}")
    return "\n".join(lines)


def block_span(text, name):
    """Start and end of the object named name at the HUD's children depth (4 tabs), or None."""
    m = re.search(r'^\t\t\t\t\{"name": "%s"|^\t\t\t\t\{\n\t\t\t\t\t"name": "%s"' % (name, name), text, re.M)
    if not m:
        return None
    depth = 0
    in_string = False
    i = m.start() + 4
    while True:
        ch = text[i]
        if in_string:
            if ch == "\\":
                i += 1
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in "{[":
            depth += 1
        elif ch in "}]":
            depth -= 1
            if depth == 0:
                return m.start(), i + 1
        i += 1


def write_hud(objects, hud):
    with open(hud, encoding="utf-8") as f:
        text = f.read()
    before = json.loads(text)
    for o in objects:
        block = object_text(o, 4)
        span = block_span(text, o["name"])
        if span:
            text = text[:span[0]] + block + text[span[1]:]
        else:
            # First among the HUD root's children, so that the pause menu drawn later covers them.
            m = re.search(r'^\t\t\t"children": \[\n', text, re.M)
            text = text[:m.end()] + block + ",\n" + text[m.end():]
    after = json.loads(text)
    names = {o["name"] for o in objects}
    keep = lambda doc: [c for c in doc["objects"][0]["children"] if c["name"] not in names]
    assert keep(before) == keep(after), "the rest of the HUD must stay as it was"
    with open(hud, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    folder = os.path.join(RESOURCES, "Instruments")
    os.makedirs(folder, exist_ok=True)
    size = 2 * DIAL
    write_png(os.path.join(folder, "DialFace.png"), size, size, lambda x, y: dial_face(x, y, size))
    group = instruments()
    width, height = 2 * 3 * SPACING, 2 * DIAL
    centres = [2 * (SPACING / 2 + i * SPACING) for i in range(3)]
    write_png(os.path.join(folder, "GaugeStrip.png"), width, height, lambda x, y: gauge_strip(x, y, width, height, centres))
    write_horizon_ball(os.path.join(folder, "HorizonBall.mesh.json"))
    with open(os.path.join(folder, "Unlit.mat.json"), "w") as f:
        f.write('{"comment": "The HUD gauges\' meshes: their own vertex colours, no lighting.", "shader": "Unlit", '
                '"color": [1, 1, 1, 1]}\n')
    write_hud([group, rig()], sys.argv[1] if len(sys.argv) > 1 else HUD)
    print("wrote the instrument pictures, the horizon ball and the HUD's Instruments and InstrumentRig")


if __name__ == "__main__":
    main()
