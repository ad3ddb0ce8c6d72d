#!/usr/bin/env python3
"""Writes the content of six of the seven aircraft and the hangar's shared files.

For Bell206, Bell407, Apache, Dolphin, ORVO916 and UFO it writes, under assets/Resources/Helicopter/:
  <Id>.json                   the flight template: body, flight model, colliders, COM and CenterOfGravity
                              markers, the intact "model" with rotors, exhausts and a cockpit with instruments,
                              the inactive "crashed" wreck of loose parts, the rotor trigger volume and one
                              empty rig object for every camera view
  <Id>/Body.mesh.json ...     the low-poly meshes, made of primitives
  <Id>/<Id>_Livery.mat.json   the painted shell's material (its name holds the identifier)
  <Id>/<Id>_<Livery>.png      livery textures, and <Id>/Icons/<Id>_<Livery>.png their icons
  <Id>/<Id>-Textures.txt      the livery file
For all seven aircraft (Bell47 included, whose flight template and meshes live elsewhere):
  Hangar/<ID>.json            the hangar display model, named by the upper-case identifier
  Bell47/...                  the Bell47's liveries and its painted shell (Shell.mesh.json)
And once:
  AircraftList.txt            the aircraft of the hangar's main bar, in order
  Cockpit/*.mesh.json         the instrument dials and needles shared by every cockpit
  Effects/Explosion.json      the explosion of a destroyed aircraft, and Effects/GroundSmoke.json the dust puff

Tuning: each aircraft hovers where lift equals weight, EngineTorque x collective = mass x 9.81, at a collective
of whole tenths so that one digit key hovers it ("5" for 0.5); EngineTorque is worked out from the mass. The
feel follows the real types: the best climb at full collective is MaxRaisingSpeed ("climb", m/s; twice the
published figures, for play: Bell47 9, Bell206 13, Bell407 13.8, Dolphin 17.8, Apache 25.4), and the level
speed at the cruise pitch a full forward input asks for with the level assist ("pitch", degrees) is "speed"
times the Bell47's (BELL47_SPEED at its 15 degrees). In level flight at pitch p the lift holds the weight and
the pitch penalty, L cos p = m g + StallMultiplier p, and its forward part L sin p is spent on the body's drag,
which takes drag x v per second off the speed, so drag = (g + StallMultiplier p / m) tan p / v. The pitch
penalty is chosen so that the next digit key above the hover key holds the height in that cruise:
(hover + 0.1) EngineTorque cos p = m g + StallMultiplier p.

Run from anywhere: python3 tools/make_aircraft.py. Only the standard library is used.
"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Helicopter")
GRAVITY = 9.81
# The Bell47's level speed at its cruise pitch of 15 degrees, m/s; the others' are multiples of it.
BELL47_SPEED = 12.0

GLASS = [0.55, 0.75, 0.88]
DARK = [0.16, 0.16, 0.17]
METAL = [0.42, 0.43, 0.45]
BLADE = [0.14, 0.14, 0.15]
RED_LIGHT = [0.9, 0.12, 0.1]
GREEN_LIGHT = [0.15, 0.85, 0.25]
SKIN = [0.86, 0.68, 0.55]
SUIT = [0.25, 0.32, 0.22]


# ---------------------------------------------------------------------------------------------------------
# Primitives of the mesh files
# ---------------------------------------------------------------------------------------------------------

def box(size, pos, color=None, rot=None):
    p = {"primitive": "box", "size": size, "position": pos}
    if rot:
        p["rotation"] = rot
    if color:
        p["color"] = color
    return p


def cyl(radius, height, pos, color=None, rot=None, segments=12):
    p = {"primitive": "cylinder", "radius": radius, "height": height, "segments": segments, "position": pos}
    if rot:
        p["rotation"] = rot
    if color:
        p["color"] = color
    return p


def sph(radius, pos, scale=None, color=None, segments=16, rings=10):
    p = {"primitive": "sphere", "radius": radius, "segments": segments, "rings": rings, "position": pos}
    if scale:
        p["scale"] = scale
    if color:
        p["color"] = color
    return p


def disc(radius, pos, color=None, rot=None, segments=24):
    p = {"primitive": "disc", "radius": radius, "segments": segments, "position": pos}
    if rot:
        p["rotation"] = rot
    if color:
        p["color"] = color
    return p


def skids(half_width, length, z, strut_z, height):
    """Two skid tubes on the ground and the cross tubes that carry the cabin."""
    parts = []
    for s in (-1, 1):
        parts.append(cyl(0.06, length, [s * half_width, 0.06, z], DARK, [90, 0, 0], 8))
        for sz in strut_z:
            parts.append(box([0.08, height, 0.08], [s * half_width, height / 2, sz], DARK))
    for sz in strut_z:
        parts.append(box([2 * half_width, 0.08, 0.08], [0, height, sz], DARK))
    return parts


def wheel(x, z, radius):
    return cyl(radius, 0.22, [x, radius, z], DARK, [0, 0, 90], 10)


def blades(count, length, chord, hub=0.16):
    """Rotor blades in the x-y plane of the rotor object, which spins about its own z axis."""
    parts = []
    for i in range(count):
        a = 180.0 / count * i
        parts.append(box([length, chord, 0.05], [0, 0, 0], BLADE, [0, 0, a]))
    parts.append(cyl(hub, 0.25, [0, 0, 0], METAL, [90, 0, 0], 10))
    return parts


def write_mesh(path, comment, parts):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('{"comment": %s,\n "parts": [\n' % json.dumps(comment))
        f.write(",\n".join("  " + json.dumps(p) for p in parts))
        f.write("\n ]}\n")


# ---------------------------------------------------------------------------------------------------------
# PNG images (liveries and their icons)
# ---------------------------------------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) in 0..1, y counted from the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes([int(max(0, min(1, c)) * 255 + 0.5) for c in (r, g, b)])
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def livery_pixel(scheme):
    """A paint scheme across each face of the shell (v runs bottom to top of each face): base colour, a
    belly colour below, a stripe, and an optional pattern."""
    base, belly, stripe, pattern = scheme["base"], scheme["belly"], scheme["stripe"], scheme.get("pattern")

    def pixel(x, y):
        v = 1 - y / 127.0
        u = x / 127.0
        c = belly if v < 0.32 else base
        if 0.46 < v < 0.56:
            c = stripe
        if pattern == "camo":
            n = math.sin(u * 13.0 + math.sin(v * 7.0) * 2.0) + math.sin(v * 11.0 + math.cos(u * 9.0) * 1.7)
            if n > 0.6:
                c = [k * 0.7 for k in base]
            elif n < -0.7:
                c = [k * 0.85 + 0.05 for k in belly]
        elif pattern == "check" and v > 0.78:
            c = stripe if (int(u * 8) + int(v * 16)) % 2 else base
        elif pattern == "glow":
            d = abs(v - 0.51)
            glow = max(0.0, 1 - d * 6)
            c = [k + (s - k) * glow for k, s in zip(c, stripe)]
        return c

    return pixel


def icon_pixel(scheme):
    """A round swatch of the scheme for the livery buttons."""
    paint = livery_pixel(scheme)

    def pixel(x, y):
        dx, dy = x - 31.5, y - 31.5
        r = math.hypot(dx, dy)
        if r > 30:
            return (0.12, 0.12, 0.14)
        if r > 27:
            return (0.92, 0.92, 0.92)
        return paint(int(x * 2), int(y * 2))

    return pixel


def write_liveries(ident, schemes):
    """Textures, icons, the livery file and the painted material of one aircraft."""
    folder = os.path.join(ROOT, ident)
    fields = []
    for name, scheme in schemes:
        tex = "%s_%s" % (ident, name)
        write_png(os.path.join(folder, tex + ".png"), 128, 128, livery_pixel(scheme))
        write_png(os.path.join(folder, "Icons", tex + ".png"), 64, 64, icon_pixel(scheme))
        fields.append("%s.png;%s.png;%s" % (tex, tex, scheme["label"]))
    with open(os.path.join(folder, "%s-Textures.txt" % ident), "w") as f:
        f.write(";\n".join(fields) + "\n")
    material = {"comment": "The painted shell of the %s; a livery replaces its texture." % ident,
                "shader": "Lit", "texture": "Helicopter/%s/%s_%s" % (ident, ident, schemes[0][0])}
    with open(os.path.join(folder, "%s_Livery.mat.json" % ident), "w") as f:
        f.write(json.dumps(material, indent="\t") + "\n")


# ---------------------------------------------------------------------------------------------------------
# Cockpits
# ---------------------------------------------------------------------------------------------------------

def write_cockpit_meshes():
    folder = os.path.join(ROOT, "Cockpit")
    write_mesh(os.path.join(folder, "Dial.mesh.json"),
               "An instrument dial facing +y (the pilot) in the panel's frame, with a bezel.",
               [disc(0.055, [0, 0, 0], [0.06, 0.06, 0.07]), cyl(0.06, 0.01, [0, -0.006, 0], METAL, None, 16)]
               + [box([0.004, 0.002, 0.012], [0.045 * math.sin(a), 0.002, 0.045 * math.cos(a)], [0.9, 0.9, 0.9],
                      [0, math.degrees(a), 0]) for a in [i * math.pi / 6 for i in range(12)]])
    write_mesh(os.path.join(folder, "Needle.mesh.json"),
               "A needle from the dial's centre along +z, turned about its own y axis (the dial's normal).",
               [box([0.006, 0.004, 0.046], [0, 0.004, 0.021], [0.95, 0.95, 0.92])])
    write_mesh(os.path.join(folder, "NeedleZ.mesh.json"),
               "A needle from its pivot along +y, turned about its own z axis (the dial's normal).",
               [box([0.006, 0.046, 0.004], [0, 0.021, 0.004], [0.95, 0.95, 0.92])])
    write_mesh(os.path.join(folder, "Horizon.mesh.json"),
               "The ball of an artificial horizon: sky above, earth below, a white line between.",
               [box([0.09, 0.006, 0.045], [0, 0.003, 0.0225], [0.25, 0.5, 0.85]),
                box([0.09, 0.006, 0.045], [0, 0.003, -0.0225], [0.5, 0.33, 0.18]),
                box([0.09, 0.008, 0.004], [0, 0.004, 0], [1, 1, 1])])
    write_mesh(os.path.join(folder, "Arrow.mesh.json"),
               "A climb or descent arrow lamp.", [box([0.02, 0.006, 0.012], [0, 0.003, 0], [0.3, 0.95, 0.35])])
    write_mesh(os.path.join(folder, "Pilot.mesh.json"),
               "The pilot: helmet, head and torso, seen from outside and left out of the cockpit view.",
               [sph(0.13, [0, 0.62, 0], None, [0.9, 0.9, 0.9], 10, 6), sph(0.1, [0, 0.58, 0.06], None, SKIN, 8, 6),
                box([0.42, 0.5, 0.28], [0, 0.24, 0], SUIT)])


def cockpit(ident, panel_pos, panel_width, eye):
    """The cockpit: a panel whose frame has +y towards the pilot and +z up its face, the instruments on it,
    the information labels and arrows, and the pilot's figure (layer 8, which the cockpit view leaves out).
    Every needle rests at identity in the panel frame and turns about the panel's normal; the instruments are
    in their cockpit form."""
    at = ident + "/model/Cockpit/"
    def ref(mesh):
        return [{"type": "MeshFilter", "sharedMesh": "Helicopter/Cockpit/" + mesh},
                {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]

    w = panel_width
    dials = [("Altimeter", -0.28 * w), ("AirSpeed", -0.1 * w), ("Horizon", 0.1 * w), ("Heading", 0.28 * w)]
    children = [{"name": "Panel", "components": [
        {"type": "MeshFilter", "sharedMesh": "Helicopter/%s/Panel" % ident},
        {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]}]
    for name, x in dials:
        children.append({"name": name + "Dial", "position": [x, 0.02, 0.05], "components": ref("Dial")})
    children += [
        {"name": "AltimeterNeedle1", "comment": "Long needle: one turn per 100 m.", "position": [-0.28 * w, 0.03, 0.05],
         "components": ref("Needle")},
        {"name": "AltimeterNeedle2", "comment": "Short needle: one turn per 10,000 m.",
         "position": [-0.28 * w, 0.032, 0.05], "scale": [1.4, 1, 0.6], "components": ref("Needle")},
        {"name": "Altimeter", "comment": "Carries the altimeter; its needles are the two above.",
         "position": [-0.28 * w, 0.02, 0.05], "components": [
             {"type": "AltimeterScript", "ponteiro1": at + "AltimeterNeedle1", "ponteiro2": at + "AltimeterNeedle2",
              "isCockpit": True}]},
        {"name": "AirSpeed", "comment": "The airspeed needle itself.", "position": [-0.1 * w, 0.03, 0.05],
         "components": ref("Needle") + [{"type": "AirSpeed", "isCockpit": True}]},
        {"name": "HorizonMeter", "comment": "Carries the artificial horizon; its ball slides with pitch.",
         "position": [0.1 * w, 0.02, 0.05], "components": [
             {"type": "HorizonMeter", "inclinometer": at + "HorizonFrame/Horizon", "isCockpit": True,
              "isNotRotation": True, "maxDeslocY": 0.2}]},
        {"name": "HorizonFrame", "comment": "Turned over (180 degrees about x) so that the horizon turns clockwise in a "
                                            "left bank and rises when the nose goes down; the ball inside is turned "
                                            "back upright.",
         "position": [0.1 * w, 0.036, 0.05], "rotation": [180, 0, 0], "children": [
             {"name": "Horizon", "comment": "The horizon ball, turned by bank and pitch.", "rotation": [0, 180, 0],
              "components": ref("Horizon")}]},
        {"name": "Heading", "comment": "The heading card needle itself.", "position": [0.28 * w, 0.03, 0.05],
         "components": ref("Needle") + [{"type": "HeadingScript", "isCockpit": True}]},
        {"name": "RPM", "comment": "The rotor-speed needle itself.", "position": [-0.19 * w, 0.03, -0.09],
         "components": ref("Needle") + [{"type": "RPMScript"}]},
        {"name": "RPMDial", "position": [-0.19 * w, 0.02, -0.09], "scale": [0.8, 1, 0.8], "components": ref("Dial")},
        {"name": "VerticalSpeed", "comment": "The climb dial, its z axis into the panel: the needle rests pointing left "
                                             "and a climb turns it clockwise.",
         "position": [0.19 * w, 0.02, -0.09], "rotation": [90, 270, 0],
         "components": [{"type": "VerticalSpeed", "ponteiro1": at + "VerticalSpeed/Needle"}], "children": [
             {"name": "Needle", "position": [0, 0, -0.012], "components": ref("NeedleZ")}]},
        {"name": "VerticalSpeedDial", "position": [0.19 * w, 0.02, -0.09], "scale": [0.8, 1, 0.8],
         "components": ref("Dial")},
        {"name": "Turn", "comment": "Turn indicator: the aircraft symbol turns, the pointer slides along x.",
         "position": [0, 0.02, -0.1], "components": [
             {"type": "TurnScript", "aircraft": at + "Turn/AircraftSymbol", "pointer": at + "Turn/Pointer",
              "maxMovementPointer": 0.03}], "children": [
             {"name": "AircraftSymbol", "position": [0, 0.012, 0.01], "scale": [1.6, 1, 0.3], "components": ref("Arrow")},
             {"name": "Pointer", "position": [0, 0.012, -0.03], "scale": [0.4, 1, 0.8], "components": ref("Arrow")}]},
    ]
    for side, x0 in (("Left", -0.42 * w), ("Right", 0.34 * w)):
        for i in range(5):
            children.append({"name": "Arrow%s%d" % (side, i + 1), "position": [x0 + 0.018 * i, 0.02, -0.16],
                             "components": ref("Arrow")})
    children += [
        {"name": "LabelSpeed", "position": [-0.2 * w, 0.03, 0.16], "rotation": [90, 0, 0],
         "components": [{"type": "TextMesh", "text": "", "characterSize": 0.015, "color": [0.4, 1, 0.5]}]},
        {"name": "LabelAltitude", "position": [0.12 * w, 0.03, 0.16], "rotation": [90, 0, 0],
         "components": [{"type": "TextMesh", "text": "", "characterSize": 0.015, "color": [0.4, 1, 0.5]}]},
    ]
    pilot = {"name": "Pilot", "layer": 8, "comment": "Layer 8: left out of the cockpit view.",
             "position": [eye[0], eye[1] - 0.65, eye[2] - 0.1], "components": ref("Pilot")}
    infos = {"type": "InfosOnCockpit", "lblInfoSpeed": at + "LabelSpeed", "lblInfoAltitude": at + "LabelAltitude",
             "leftArrows": [at + "ArrowLeft%d" % (i + 1) for i in range(5)],
             "rightArrows": [at + "ArrowRight%d" % (i + 1) for i in range(5)]}
    return [{"name": "Cockpit", "comment": "Panel frame: +y towards the pilot, +z up the panel face.",
             "position": panel_pos, "rotation": [290, 0, 0], "components": [infos], "children": children}, pilot]


def write_panel(ident, width):
    write_mesh(os.path.join(ROOT, ident, "Panel.mesh.json"),
               "The %s's instrument panel in the cockpit frame (+y towards the pilot)." % ident,
               [box([width, 0.04, 0.42], [0, -0.02, 0], [0.2, 0.21, 0.23]),
                box([width, 0.18, 0.04], [0, -0.09, 0.21], [0.15, 0.15, 0.16])])


# ---------------------------------------------------------------------------------------------------------
# Aircraft
# ---------------------------------------------------------------------------------------------------------

# The look-around views return to their rig's own rotation when re-centred.
LOOK_AROUND = ("ClearviewCam", "CockpitCam")
# Near clip plane of each view, m: the views from the airframe draw from 5 cm so that they never slice the hull
# beside them, the cockpit from 35 cm (the panel is further), the distant views from 1 m, which keeps the depth
# precise over the city.
NEAR_PLANE = {"OrbitCam": 1, "ClearviewCam": 0.05, "CockpitCam": 0.35, "FixedEngineCamera": 0.05,
              "FixedWingCamera": 0.05, "VelocityCam": 1, "TowerCam": 1}


def cam(name, pos, rot, comment):
    rig = {"type": name}
    if name in LOOK_AROUND:
        rig["resetQuaternion"] = rot
    return {"name": name, "comment": comment, "position": pos, "rotation": rot,
            "components": [{"type": "Camera", "enabled": False, "fieldOfView": 60,
                            "nearClipPlane": NEAR_PLANE[name], "farClipPlane": 2100}, rig]}


def rigs(a):
    l = a["length"]
    h = a["rotor_height"]
    eye = a["eye"]
    return [
        cam("OrbitCam", [0, h + 1.5, -(l * 0.9 + 5)], [10, 0, 0], "Chase view: behind and above, turned by dragging."),
        cam("ClearviewCam", a["clearview"], [6, 0, 0], "Looks forward from beside the cabin; looked around by dragging."),
        cam("CockpitCam", eye, [8, 0, 0], "The pilot's eye."),
        cam("FixedEngineCamera", [0, h - 0.2, a["engine_z"]], [10, 0, 0], "On the engine cowling, looking over the nose."),
        cam("FixedWingCamera", a["wing_cam"], [4, 0, 0], "Low on the side of the airframe, looking forward."),
        cam("VelocityCam", [0, 2, 45], [0, 180, 0], "Fly-by: ahead of the aircraft, looking back at it."),
        cam("TowerCam", [0, 60, 0], [90, 0, 0], "Straight above, looking down."),
    ]


def mesh_ref(ident, mesh, material):
    return [{"type": "MeshFilter", "sharedMesh": "Helicopter/%s/%s" % (ident, mesh)},
            {"type": "MeshRenderer", "sharedMaterials": [material]}]


def livery(ident):
    return "Helicopter/%s/%s_Livery" % (ident, ident)


def exhaust(name, pos, heavy):
    """An exhaust plume emitter, pointing back and up out of the engine."""
    c = [0.35, 0.35, 0.37, 0.55] if heavy else [0.75, 0.75, 0.78, 0.3]
    return {"name": name, "position": pos, "components": [{
        "type": "ParticleSystem", "emit": not heavy, "minParticleSize": 0.2, "maxParticleSize": 0.6 if heavy else 0.4,
        "rate": 30 if heavy else 15, "minLifetime": 0.6, "maxLifetime": 1.4, "startVelocity": [0, 1.2, -3],
        "randomVelocity": [0.4, 0.4, 0.4], "sizeGrow": 1.5, "colorOverLife": [c, c[:3] + [0]],
        "maxParticles": 120}]}


def wreck_part(ident, name, mesh, material, center, size, mass):
    return {"name": name, "components": [
        {"type": "Rigidbody", "mass": mass, "drag": 0.1, "angularDrag": 0.5},
        {"type": "BoxCollider", "center": center, "size": size}] + mesh_ref(ident, mesh, material or livery(ident))}


# The blob shadow under every aircraft; rays for it see every layer but the one rays pass through.
SHADOW_MANAGER = {"type": "ShadowManager", "shadowMaterial": "World/Materials/Shadow", "MaskForHeli": -5}


def stall(t):
    """The pitch penalty (N per degree) with which one digit key above the hover key holds the height at the
    cruise pitch."""
    weight = t["mass"] * GRAVITY
    return weight / t["pitch"] * ((t["hover"] + 0.1) / t["hover"] * math.cos(math.radians(t["pitch"])) - 1)


def body_drag(t):
    """The linear drag (1/s) that makes the aircraft fly level at its speed at its cruise pitch."""
    p = math.radians(t["pitch"])
    return (GRAVITY + stall(t) * t["pitch"] / t["mass"]) * math.tan(p) / (t["speed"] * BELL47_SPEED)


def template(a):
    ident = a["id"]
    t = a["tuning"]
    lift = t["mass"] * GRAVITY / t["hover"]
    h = a["rotor_height"]
    model_children = [
        {"name": "Body", "comment": "The painted shell.", "components": mesh_ref(ident, "Body", livery(ident))},
        {"name": "Trim", "comment": "Glass, gear, mast and other unpainted parts.",
         "components": mesh_ref(ident, "Trim", "Materials/VertexLit")},
        {"name": "MainRotor", "comment": a["main_comment"], "position": [0, h, a.get("rotor_z", 0)],
         "rotation": a.get("main_rotation", [270, 0, 0]),
         "components": mesh_ref(ident, "MainRotor", "Materials/VertexLit")},
        {"name": "TailRotor", "comment": a["tail_comment"], "position": a["tail_pos"],
         "rotation": a.get("tail_rotation", [0, 90, 0]),
         "components": mesh_ref(ident, "TailRotor", "Materials/VertexLit")},
    ]
    for i, p in enumerate(a["exhausts"]):
        tag = "" if len(a["exhausts"]) == 1 else str(i + 1)
        model_children.append(exhaust("Exhaust" + tag, p, False))
        model_children.append(exhaust("ExhaustHeavy" + tag, p, True))
    model_children += a.get("extra_model", [])
    model_children += cockpit(ident, a["panel"], a["panel_width"], a["eye"])

    plumes = ["Exhaust" + ("" if len(a["exhausts"]) == 1 else str(i + 1)) for i in range(len(a["exhausts"]))]
    light = ["%s/model/%s" % (ident, n) for n in plumes]
    heavy = ["%s/model/%s" % (ident, n.replace("Exhaust", "ExhaustHeavy")) for n in plumes]
    colliders = [{"name": n, "components": [c]} for n, c in a["colliders"]]
    r = a["rotor_radius"]
    root = {
        "name": ident, "tag": "Helicopter",
        "components": [
            {"type": "Rigidbody", "mass": t["mass"], "drag": round(body_drag(t), 4), "angularDrag": 2},
            {"type": "ChopperController", "COM": ident + "/COM", "EngineTorque": round(lift, 1),
             "idleEngineTorque": round(lift * 0.1, 1), "StallMultiplier": round(stall(t), 1),
             "MaxRaisingSpeed": t["climb"], "engineBootTime": 2,
             "MainPropeller": ident + "/model/MainRotor", "TailPropeller": ident + "/model/TailRotor",
             "EngineStartSound": "Sounds/EngineStart", "EngineIdleSound": "Sounds/EngineIdle",
             "EngineHardSound": "Sounds/EngineHard", "EngineHardGSound": "Sounds/EngineHardG",
             "GroundSmoke": {"template": "Helicopter/Effects/GroundSmoke"}, "partExaust": light + heavy},
            {"type": "Aircraft"},
            {"type": "ChopperHealth", "model": ident + "/model", "crashed": ident + "/crashed",
             "detonationPrefab": {"template": "Helicopter/Effects/Explosion"}},
            {"type": "ExhaustGasses", "normalExhaustGas": light, "heavyExhaustGas": heavy},
            {"type": "AircraftInfo", "cruisePitch": t["pitch"]},
            SHADOW_MANAGER] + a.get("extra_components", []),
        "children": [
            {"name": "COM", "comment": "Centre of mass.", "position": a["com"]},
            {"name": "CenterOfGravity", "comment": "Where the chase cameras aim.", "position": a["cog"],
             "components": [{"type": "CenterOfGravity"}]},
        ] + colliders + [
            {"name": "RotorTrigger", "comment": "The main rotor's disc: anything entering it destroys the aircraft.",
             "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, h, a.get("rotor_z", 0)],
                             "size": [r * 1.8, 0.3, r * 1.8]},
                            {"type": "RotorTRigger", "chopperHealth": ident}]},
            {"name": "model", "comment": "The intact aircraft, removed when it is destroyed.", "children": model_children},
            {"name": "crashed", "active": False,
             "comment": "The wreck: loose parts with bodies of their own, shown when the aircraft is destroyed.",
             "children": [wreck_part(ident, *w) for w in a["wreck"]]},
        ] + rigs(a) + a.get("extra_root", []),
    }
    comment = ("%s Hovers at collective %.1f (digit key %d): mass x 9.81 = EngineTorque x %.1f. Climbs at up to %g m/s "
               "and cruises at %.1f m/s at %g degrees nose down, where key %d holds the height. %s") % (
        a["what"], t["hover"], round(t["hover"] * 10), t["hover"], t["climb"], t["speed"] * BELL47_SPEED, t["pitch"],
        round(t["hover"] * 10) + 1, t["feel"])
    return {"comment": comment, "objects": [root]}


def hangar(ident, body_mesh, body_material, trim_mesh, rotor_mesh, rotor_pos, rotor_rot, tail_mesh, tail_pos,
           tail_rot, extra=()):
    """The display model of the hangar: the meshes only, named by the identifier in upper case."""
    children = [
        {"name": "Body", "components": [{"type": "MeshFilter", "sharedMesh": body_mesh},
                                        {"type": "MeshRenderer", "sharedMaterials": [body_material]}]},
        {"name": "MainRotor", "position": rotor_pos, "rotation": rotor_rot,
         "components": [{"type": "MeshFilter", "sharedMesh": rotor_mesh},
                        {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]},
        {"name": "TailRotor", "position": tail_pos, "rotation": tail_rot,
         "components": [{"type": "MeshFilter", "sharedMesh": tail_mesh},
                        {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]},
    ]
    if trim_mesh:
        children.insert(1, {"name": "Trim", "components": [
            {"type": "MeshFilter", "sharedMesh": trim_mesh},
            {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]})
    children += list(extra)
    return {"comment": "The hangar's %s on display: the model only, standing with its origin on the pad." % ident,
            "objects": [{"name": ident.upper(), "children": children}]}


def json_text(doc):
    """Tabs for structure, one line per component and per short list."""
    def dump(v, depth):
        pad = "\t" * depth
        if isinstance(v, dict):
            flat = all(not isinstance(x, (dict, list)) or
                       (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x)) for x in v.values())
            if "type" in v or (flat and len(json.dumps(v)) < 100):
                return json.dumps(v)
            items = ["%s\t%s: %s" % (pad, json.dumps(k), dump(x, depth + 1)) for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list):
            if all(not isinstance(x, (dict, list)) for x in v):
                return json.dumps(v)
            items = ["%s\t%s" % (pad, dump(x, depth + 1)) for x in v]
            return "[\n" + ",\n".join(items) + "\n" + pad + "]"
        return json.dumps(v)
    return dump(doc, 0) + "\n"


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json_text(doc))


# The six aircraft. Metres; nose towards +z; skids or wheels on y = 0.
AIRCRAFT = []

AIRCRAFT.append({
    "id": "Bell206", "what": "The Bell206 light utility helicopter: a teardrop cabin on skids, two blades.",
    "tuning": {"mass": 1450, "hover": 0.5, "climb": 13, "speed": 1.3, "pitch": 17,
               "feel": "Light and quick to climb."},
    "length": 9.5, "rotor_height": 3.05, "rotor_radius": 5.1, "engine_z": -1.2,
    "eye": [0.4, 1.75, 1.0], "panel": [0, 1.45, 1.65], "panel_width": 1.5,
    "clearview": [1.5, 1.6, 0.6], "wing_cam": [1.25, 0.55, -0.4],
    "com": [0, 1.2, 0.1], "cog": [0, 1.5, 0],
    "body": [sph(1, [0, 1.45, 0.35], [1.2, 1.05, 1.85]), box([1.0, 0.7, 1.9], [0, 2.25, -0.6]),
             box([0.34, 0.34, 5.0], [0, 1.75, -3.7]), box([0.08, 1.2, 0.75], [0, 2.25, -6.05], None, [340, 0, 0]),
             box([1.8, 0.06, 0.5], [0, 1.75, -4.9])],
    "trim": [sph(1, [0, 1.72, 1.1], [1.1, 0.7, 1.15], GLASS), cyl(0.1, 0.55, [0, 2.75, 0], METAL),
             cyl(0.15, 0.4, [0, 2.45, -1.6], DARK, [90, 0, 0]),
             box([0.1, 0.1, 0.1], [0.12, 2.85, -6.3], RED_LIGHT)] + skids(1.0, 3.2, 0.3, [1.0, -0.6], 0.5),
    "main": blades(2, 10.2, 0.3), "main_comment": "Two blades; spun about its own z axis, which points up.",
    "tail": blades(2, 1.5, 0.12, 0.06), "tail_pos": [0.25, 1.95, -6.1],
    "tail_comment": "Spun about its own z axis, which points to the right.",
    "exhausts": [[0, 2.45, -1.8]],
    "colliders": [("Cabin", {"type": "BoxCollider", "center": [0, 1.45, 0.35], "size": [2.3, 2.0, 3.6]}),
                  ("TailBoom", {"type": "BoxCollider", "center": [0, 1.85, -3.9], "size": [0.4, 0.6, 5.2]}),
                  ("SkidLeft", {"type": "BoxCollider", "center": [-1.0, 0.06, 0.3], "size": [0.12, 0.12, 3.2]}),
                  ("SkidRight", {"type": "BoxCollider", "center": [1.0, 0.06, 0.3], "size": [0.12, 0.12, 3.2]})],
    "wreck": [("Cabin", "Body", None, [0, 1.45, -1.0], [2.2, 2.0, 6.0], 120),
              ("Gear", "Trim", "Materials/VertexLit", [0, 0.6, 0.3], [2.0, 1.0, 3.0], 120),
              ("Blades", "MainRotor", "Materials/VertexLit", [0, 0, 0], [10.2, 0.3, 0.3], 120)],
    "liveries": [("Police", {"label": "Police", "base": [0.95, 0.95, 0.95], "belly": [0.1, 0.2, 0.55],
                             "stripe": [0.1, 0.35, 0.85], "pattern": "check"}),
                 ("Sky", {"label": "Sky Blue", "base": [0.45, 0.7, 0.92], "belly": [0.92, 0.92, 0.92],
                          "stripe": [0.95, 0.75, 0.1]})],
})

AIRCRAFT.append({
    "id": "Bell407", "what": "The Bell407 light utility helicopter: a longer cabin on skids, four blades.",
    "tuning": {"mass": 2100, "hover": 0.5, "climb": 13.8, "speed": 1.5, "pitch": 19,
               "feel": "Steady, a touch heavier than the Bell206."},
    "length": 10.5, "rotor_height": 3.2, "rotor_radius": 5.4, "engine_z": -1.4,
    "eye": [0.42, 1.8, 1.2], "panel": [0, 1.5, 1.85], "panel_width": 1.6,
    "clearview": [1.6, 1.7, 0.8], "wing_cam": [1.3, 0.55, -0.6],
    "com": [0, 1.25, 0.0], "cog": [0, 1.55, 0],
    "body": [sph(1, [0, 1.5, 0.6], [1.25, 1.1, 1.5]), box([2.2, 1.9, 2.6], [0, 1.5, -0.6]),
             box([1.2, 0.75, 2.2], [0, 2.7, -0.9]), box([0.4, 0.4, 5.4], [0, 1.85, -4.4]),
             box([0.09, 1.4, 0.8], [0, 2.45, -6.95], None, [340, 0, 0]), box([2.0, 0.07, 0.55], [0, 1.85, -5.6])],
    "trim": [sph(1, [0, 1.8, 1.35], [1.1, 0.72, 1.0], GLASS), box([2.24, 0.7, 1.6], [0, 1.85, -0.2], GLASS),
             cyl(0.11, 0.5, [0, 3.0, 0], METAL), cyl(0.16, 0.45, [0, 2.85, -2.05], DARK, [90, 0, 0]),
             box([0.1, 0.1, 0.1], [0.13, 3.1, -7.25], RED_LIGHT)] + skids(1.1, 3.6, 0.2, [1.0, -0.9], 0.5),
    "main": blades(4, 10.8, 0.3), "main_comment": "Four blades; spun about its own z axis, which points up.",
    "tail": blades(2, 1.7, 0.14, 0.07), "tail_pos": [0.3, 2.1, -7.0],
    "tail_comment": "Spun about its own z axis, which points to the right.",
    "exhausts": [[0, 2.85, -2.3]],
    "colliders": [("Cabin", {"type": "BoxCollider", "center": [0, 1.55, 0.1], "size": [2.4, 2.2, 4.4]}),
                  ("TailBoom", {"type": "BoxCollider", "center": [0, 2.0, -4.6], "size": [0.45, 0.7, 5.6]}),
                  ("SkidLeft", {"type": "BoxCollider", "center": [-1.1, 0.06, 0.2], "size": [0.12, 0.12, 3.6]}),
                  ("SkidRight", {"type": "BoxCollider", "center": [1.1, 0.06, 0.2], "size": [0.12, 0.12, 3.6]})],
    "wreck": [("Cabin", "Body", None, [0, 1.6, -1.2], [2.3, 2.4, 7.0], 120),
              ("Gear", "Trim", "Materials/VertexLit", [0, 0.6, 0.2], [2.2, 1.0, 3.4], 120),
              ("Blades", "MainRotor", "Materials/VertexLit", [0, 0, 0], [10.8, 10.8, 0.3], 120)],
    "liveries": [("Medic", {"label": "Air Ambulance", "base": [0.96, 0.96, 0.94], "belly": [0.85, 0.1, 0.1],
                            "stripe": [0.95, 0.8, 0.05], "pattern": "check"}),
                 ("Executive", {"label": "Executive", "base": [0.12, 0.13, 0.16], "belly": [0.55, 0.56, 0.58],
                                "stripe": [0.85, 0.7, 0.3]}),
                 ("News", {"label": "News", "base": [0.95, 0.5, 0.1], "belly": [0.95, 0.95, 0.95],
                           "stripe": [0.1, 0.1, 0.1]})],
})

AIRCRAFT.append({
    "id": "Apache", "what": "The Apache attack helicopter: a narrow tandem cockpit, stub wings with two missile "
                            "launchers, fixed wheels (the tail wheel 6.4 m back, on every 14 m pad), four blades.",
    "tuning": {"mass": 5200, "hover": 0.5, "climb": 25.4, "speed": 1.7, "pitch": 21,
               "feel": "Heavy but powerful: the best climber of the helicopters and fast in the cruise."},
    "length": 15.5, "rotor_height": 3.9, "rotor_radius": 7.3, "engine_z": -1.2,
    "eye": [0, 2.45, 1.2], "panel": [0, 2.05, 1.9], "panel_width": 0.9,
    "clearview": [1.8, 2.2, 1.5], "wing_cam": [2.6, 1.6, 0.3],
    "com": [0, 1.7, 0.0], "cog": [0, 2.0, 0],
    "body": [box([1.3, 1.6, 5.0], [0, 1.75, 0.6]), box([1.1, 0.9, 1.6], [0, 1.45, 3.8], None, [12, 0, 0]),
             box([2.4, 1.2, 2.6], [0, 2.2, -0.8]), box([0.5, 0.7, 7.0], [0, 2.0, -5.5]),
             box([0.12, 2.2, 1.2], [0, 2.9, -8.9], None, [345, 0, 0]), box([3.0, 0.1, 0.8], [0, 2.0, -8.2]),
             box([4.6, 0.14, 1.0], [0, 1.7, 0.0])],
    "trim": [box([1.0, 0.7, 1.2], [0, 2.65, 2.2], GLASS), box([1.0, 0.7, 1.2], [0, 2.85, 0.9], GLASS),
             cyl(0.14, 0.7, [0, 3.45, 0], METAL), cyl(0.25, 0.6, [-1.3, 2.6, -1.8], DARK, [90, 0, 0]),
             cyl(0.25, 0.6, [1.3, 2.6, -1.8], DARK, [90, 0, 0]), cyl(0.12, 1.2, [0, 0.9, 3.6], DARK, [90, 0, 0]),
             wheel(-1.4, 1.2, 0.42), wheel(1.4, 1.2, 0.42), wheel(0, -6.4, 0.25), box([0.08, 1.3, 0.08], [0, 0.95, -6.4], DARK),
             box([0.1, 1.0, 0.1], [-1.4, 0.9, 1.2], DARK), box([0.1, 1.0, 0.1], [1.4, 0.9, 1.2], DARK),
             box([0.1, 0.1, 0.1], [0.1, 4.05, -9.3], RED_LIGHT)],
    "main": blades(4, 14.6, 0.5), "main_comment": "Four blades; spun about its own z axis, which points up.",
    "tail": blades(4, 2.8, 0.25, 0.1), "tail_pos": [0.35, 3.3, -9.0],
    "tail_comment": "Four blades; spun about its own z axis, which points to the right.",
    "exhausts": [[-1.3, 2.6, -2.1], [1.3, 2.6, -2.1]],
    "extra_model": [{"name": "Pods", "comment": "The launcher pods under the stub wings.", "components": [
        {"type": "MeshFilter", "sharedMesh": "Helicopter/Apache/Pods"},
        {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]}],
    "extra_root": [
        {"name": "MissileLauncherLeft", "comment": "Launches along its own x axis once turned 15 degrees about z: forward.",
         "position": [-2.1, 1.45, 0.9], "rotation": [0, 270, 345], "components": [{"type": "MisselFiring"}]},
        {"name": "MissileLauncherRight", "comment": "Launches along its own x axis once turned 15 degrees about z: forward.",
         "position": [2.1, 1.45, 0.9], "rotation": [0, 270, 345], "components": [{"type": "MisselFiring"}]}],
    "colliders": [("Fuselage", {"type": "BoxCollider", "center": [0, 1.9, 0.8], "size": [2.4, 2.0, 6.8]}),
                  ("Wings", {"type": "BoxCollider", "center": [0, 1.6, 0.3], "size": [4.8, 0.5, 1.2]}),
                  ("TailBoom", {"type": "BoxCollider", "center": [0, 2.2, -5.8], "size": [0.6, 1.2, 7.4]}),
                  ("GearLeft", {"type": "SphereCollider", "center": [-1.4, 0.42, 1.2], "radius": 0.42}),
                  ("GearRight", {"type": "SphereCollider", "center": [1.4, 0.42, 1.2], "radius": 0.42}),
                  ("TailWheel", {"type": "SphereCollider", "center": [0, 0.25, -6.4], "radius": 0.25})],
    "wreck": [("Fuselage", "Body", None, [0, 2.0, -1.5], [2.4, 2.4, 10.0], 120),
              ("Gear", "Trim", "Materials/VertexLit", [0, 1.2, 0], [2.8, 2.4, 3.0], 120),
              ("Blades", "MainRotor", "Materials/VertexLit", [0, 0, 0], [14.6, 14.6, 0.3], 120)],
    "liveries": [("Olive", {"label": "Army Olive", "base": [0.3, 0.34, 0.2], "belly": [0.22, 0.25, 0.16],
                            "stripe": [0.15, 0.15, 0.12]}),
                 ("Desert", {"label": "Desert Camo", "base": [0.78, 0.66, 0.45], "belly": [0.55, 0.45, 0.3],
                             "stripe": [0.45, 0.38, 0.26], "pattern": "camo"}),
                 ("Night", {"label": "Night Ops", "base": [0.14, 0.15, 0.17], "belly": [0.08, 0.08, 0.1],
                            "stripe": [0.55, 0.1, 0.08]})],
})

AIRCRAFT.append({
    "id": "Dolphin", "what": "The Dolphin twin-engine medium helicopter: a rounded cabin, a shrouded tail fan, "
                             "wheels, four blades.",
    "tuning": {"mass": 3900, "hover": 0.6, "climb": 17.8, "speed": 1.8, "pitch": 22,
               "feel": "Roomy and smooth; two engines, two plumes."},
    "length": 13.7, "rotor_height": 3.7, "rotor_radius": 6.0, "engine_z": -1.0,
    "eye": [0.5, 1.95, 2.0], "panel": [0, 1.6, 2.75], "panel_width": 1.7,
    "clearview": [1.9, 1.8, 1.2], "wing_cam": [1.6, 0.8, -0.8],
    "com": [0, 1.4, 0.2], "cog": [0, 1.7, 0],
    "body": [sph(1, [0, 1.6, 2.2], [1.3, 1.1, 1.4]), box([2.6, 2.1, 3.6], [0, 1.65, 0.0]),
             box([2.0, 0.8, 3.0], [0, 3.0, -0.6]), box([0.9, 0.9, 4.2], [0, 2.0, -3.8], None, [-4, 0, 0]),
             box([0.5, 0.6, 2.6], [0, 2.35, -6.5]), box([0.14, 1.8, 1.2], [0, 3.4, -7.5], None, [345, 0, 0]),
             box([2.4, 0.08, 0.6], [0, 2.4, -6.2])],
    "trim": [sph(1, [0, 1.95, 2.75], [1.15, 0.7, 0.9], GLASS), box([2.64, 0.7, 2.4], [0, 2.05, 0.4], GLASS),
             cyl(0.12, 0.5, [0, 3.55, 0], METAL), cyl(0.78, 0.55, [0, 2.5, -7.4], DARK, [0, 0, 90], 16),
             cyl(0.2, 0.5, [-0.7, 3.2, -2.2], DARK, [90, 0, 0]), cyl(0.2, 0.5, [0.7, 3.2, -2.2], DARK, [90, 0, 0]),
             wheel(-1.3, -0.6, 0.36), wheel(1.3, -0.6, 0.36), wheel(0, 2.6, 0.3),
             box([0.1, 0.1, 0.1], [0.1, 4.3, -7.9], RED_LIGHT)],
    "main": blades(4, 11.9, 0.38), "main_comment": "Four blades; spun about its own z axis, which points up.",
    "tail": blades(6, 1.3, 0.16, 0.12), "tail_pos": [0, 2.5, -7.4],
    "tail_comment": "The fan in its shroud: spun about its own z axis, which points to the right.",
    "exhausts": [[-0.7, 3.2, -2.5], [0.7, 3.2, -2.5]],
    "colliders": [("Cabin", {"type": "BoxCollider", "center": [0, 1.7, 0.8], "size": [2.7, 2.4, 5.6]}),
                  ("TailBoom", {"type": "BoxCollider", "center": [0, 2.3, -5.0], "size": [1.0, 1.2, 5.8]}),
                  ("GearLeft", {"type": "SphereCollider", "center": [-1.3, 0.36, -0.6], "radius": 0.36}),
                  ("GearRight", {"type": "SphereCollider", "center": [1.3, 0.36, -0.6], "radius": 0.36}),
                  ("NoseWheel", {"type": "SphereCollider", "center": [0, 0.3, 2.6], "radius": 0.3})],
    "wreck": [("Cabin", "Body", None, [0, 2.0, -1.5], [2.7, 2.8, 10.0], 120),
              ("Gear", "Trim", "Materials/VertexLit", [0, 1.5, -1.0], [2.8, 2.5, 4.0], 120),
              ("Blades", "MainRotor", "Materials/VertexLit", [0, 0, 0], [11.9, 11.9, 0.3], 120)],
    "liveries": [("Rescue", {"label": "Coast Rescue", "base": [0.92, 0.3, 0.1], "belly": [0.95, 0.95, 0.95],
                             "stripe": [0.1, 0.1, 0.1]}),
                 ("Offshore", {"label": "Offshore", "base": [0.95, 0.95, 0.92], "belly": [0.1, 0.3, 0.6],
                               "stripe": [0.1, 0.6, 0.7]})],
})

AIRCRAFT.append({
    "id": "ORVO916", "what": "The ORVO916 sport helicopter: a pointed two-seat cabin, a T-tail, skids, three blades.",
    "tuning": {"mass": 1150, "hover": 0.4, "climb": 16, "speed": 1.4, "pitch": 18,
               "feel": "Nimble and eager to climb."},
    "length": 8.6, "rotor_height": 2.75, "rotor_radius": 4.4, "engine_z": -1.0,
    "eye": [0, 1.65, 0.9], "panel": [0, 1.35, 1.55], "panel_width": 0.9,
    "clearview": [1.3, 1.5, 0.5], "wing_cam": [1.1, 0.5, -0.4],
    "com": [0, 1.1, 0.1], "cog": [0, 1.4, 0],
    "body": [sph(1, [0, 1.35, 0.4], [0.95, 0.95, 1.9]), box([0.8, 0.6, 1.6], [0, 2.05, -0.7]),
             box([0.3, 0.3, 4.2], [0, 1.55, -3.3], None, [-3, 0, 0]),
             box([0.08, 1.3, 0.6], [0, 2.1, -5.3], None, [335, 0, 0]), box([1.6, 0.06, 0.45], [0, 2.72, -5.55])],
    "trim": [sph(1, [0, 1.6, 1.0], [0.9, 0.7, 1.3], GLASS), cyl(0.09, 0.45, [0, 2.5, 0], METAL),
             cyl(0.13, 0.35, [0, 2.15, -1.55], DARK, [90, 0, 0]),
             box([0.08, 0.08, 0.08], [0, 2.78, -5.8], GREEN_LIGHT)] + skids(0.85, 2.8, 0.3, [0.9, -0.5], 0.45),
    "main": blades(3, 8.8, 0.26), "main_comment": "Three blades; spun about its own z axis, which points up.",
    "tail": blades(2, 1.3, 0.1, 0.05), "tail_pos": [0.22, 1.75, -5.2],
    "tail_comment": "Spun about its own z axis, which points to the right.",
    "exhausts": [[0, 2.15, -1.75]],
    "colliders": [("Cabin", {"type": "SphereCollider", "center": [0, 1.35, 0.4], "radius": 1.0}),
                  ("Engine", {"type": "BoxCollider", "center": [0, 1.9, -0.7], "size": [0.9, 0.9, 1.6]}),
                  ("TailBoom", {"type": "BoxCollider", "center": [0, 1.7, -3.6], "size": [0.35, 0.5, 4.6]}),
                  ("SkidLeft", {"type": "BoxCollider", "center": [-0.85, 0.06, 0.3], "size": [0.12, 0.12, 2.8]}),
                  ("SkidRight", {"type": "BoxCollider", "center": [0.85, 0.06, 0.3], "size": [0.12, 0.12, 2.8]})],
    "wreck": [("Cabin", "Body", None, [0, 1.5, -1.0], [1.9, 2.0, 5.8], 120),
              ("Gear", "Trim", "Materials/VertexLit", [0, 0.6, 0.3], [1.8, 1.0, 2.8], 120),
              ("Blades", "MainRotor", "Materials/VertexLit", [0, 0, 0], [8.8, 8.8, 0.3], 120)],
    "liveries": [("Racing", {"label": "Racing Red", "base": [0.85, 0.08, 0.08], "belly": [0.1, 0.1, 0.1],
                             "stripe": [0.95, 0.95, 0.95]}),
                 ("Carbon", {"label": "Carbon", "base": [0.2, 0.21, 0.23], "belly": [0.12, 0.12, 0.13],
                             "stripe": [0.2, 0.85, 0.4], "pattern": "check"})],
})

AIRCRAFT.append({
    "id": "UFO", "what": "The flying saucer: a disc with a glass dome, a spinning ring of lights standing in for the "
                         "main rotor, a small beacon ring underneath for the tail rotor, three legs.",
    "tuning": {"mass": 2600, "hover": 0.4, "climb": 30, "speed": 2.2, "pitch": 22,
               "feel": "The fastest: out-climbs and out-runs every helicopter and barely slows when pitched."},
    "length": 10.0, "rotor_height": 1.55, "rotor_radius": 5.0, "engine_z": -3.5,
    "eye": [0, 2.6, 0.6], "panel": [0, 2.25, 1.45], "panel_width": 1.2,
    "clearview": [5.6, 1.8, 0.0], "wing_cam": [4.2, 1.2, 2.0],
    "com": [0, 1.3, 0], "cog": [0, 1.6, 0],
    "body": [sph(1, [0, 1.5, 0], [5.0, 0.7, 5.0], None, 24, 12), sph(1, [0, 1.2, 0], [3.2, 0.6, 3.2], None, 20, 10)],
    "trim": [sph(1, [0, 2.1, 0], [1.8, 1.25, 1.8], GLASS, 20, 10), cyl(0.9, 0.3, [0, 0.85, 0], METAL, None, 16)]
            + [x for a in (0, 120, 240) for x in (
                box([0.18, 1.2, 0.18], [1.9 * math.sin(math.radians(a)), 0.6, 1.9 * math.cos(math.radians(a))], METAL),
                cyl(0.35, 0.1, [1.9 * math.sin(math.radians(a)), 0.05, 1.9 * math.cos(math.radians(a))], DARK))],
    "main": [box([0.4, 0.4, 0.25], [4.9 * math.cos(math.radians(a)), 4.9 * math.sin(math.radians(a)), 0],
                 [0.3, 1.0, 0.9] if i % 2 else [1.0, 0.85, 0.3], [0, 0, a]) for i, a in enumerate(range(0, 360, 30))]
            + [cyl(4.95, 0.12, [0, 0, 0], [0.5, 0.52, 0.56], [90, 0, 0], 24)],
    "main_comment": "The ring of lights round the rim; spun about its own z axis, which points up.",
    "main_rotation": [270, 0, 0],
    "tail": [box([0.3, 0.3, 0.15], [1.0 * math.cos(math.radians(a)), 1.0 * math.sin(math.radians(a)), 0],
                 [1.0, 0.3, 0.3], [0, 0, a]) for a in range(0, 360, 45)],
    "tail_pos": [0, 0.72, 0], "tail_rotation": [270, 0, 0],
    "tail_comment": "The beacon ring underneath; spun about its own z axis, which points up.",
    "exhausts": [[0, 0.7, -2.5]],
    "colliders": [("Disc", {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.7, "height": 10,
                            "direction": 0}),
                  ("DiscCross", {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 0.7, "height": 10,
                                 "direction": 2}),
                  ("Dome", {"type": "SphereCollider", "center": [0, 2.0, 0], "radius": 1.6}),
                  ("Legs", {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [3.6, 1.2, 3.6]})],
    "rotor_z": 0,
    "extra_components": [{"type": "UfoPosCorrection"}],
    "wreck": [("Disc", "Body", None, [0, 1.4, 0], [9.6, 1.4, 9.6], 120),
              ("Dome", "Trim", "Materials/VertexLit", [0, 1.6, 0], [3.6, 2.4, 3.6], 120),
              ("Ring", "MainRotor", "Materials/VertexLit", [0, 0, 0], [10, 10, 0.4], 120)],
    "liveries": [("Chrome", {"label": "Chrome", "base": [0.78, 0.8, 0.84], "belly": [0.5, 0.52, 0.56],
                             "stripe": [0.3, 1.0, 0.9], "pattern": "glow"}),
                 ("Martian", {"label": "Martian", "base": [0.35, 0.6, 0.25], "belly": [0.2, 0.3, 0.15],
                              "stripe": [0.9, 0.95, 0.3], "pattern": "glow"})],
})

# The Bell47's liveries, for a painted Bell47 shell (its flight template and meshes are kept elsewhere).
BELL47_LIVERIES = [("Trainer", {"label": "Trainer", "base": [0.88, 0.56, 0.12], "belly": [0.3, 0.3, 0.3],
                                "stripe": [0.95, 0.95, 0.9]}),
                   ("Classic", {"label": "Classic", "base": [0.2, 0.45, 0.25], "belly": [0.9, 0.9, 0.85],
                                "stripe": [0.9, 0.8, 0.2]})]


# The Bell47's painted shell: the engine block, tail boom and fin of its airframe, 1 cm proud of them, white
# under the livery. The flight template carries the same shell over the same airframe.
BELL47_SHELL_COMMENT = ("The Bell47's painted shell over its engine block, tail boom and fin, white under its "
                        "livery. Metres, nose towards +z.")
BELL47_SHELL = [box([1.02, 0.92, 1.02], [0, 1.1, -0.7], [1, 1, 1]),
                box([0.32, 0.32, 4.02], [0, 1.4, -3.2], [1, 1, 1]),
                box([0.08, 0.82, 0.52], [0, 1.7, -5.0], [1, 1, 1])]


def bell47_shell():
    return {"name": "Shell", "components": [{"type": "MeshFilter", "sharedMesh": "Helicopter/Bell47/Shell"},
                                            {"type": "MeshRenderer", "sharedMaterials": [livery("Bell47")]}]}


def write_effects():
    """The explosion of a destroyed aircraft and the dust puff its downwash raises; both play once by
    themselves and remove themselves."""
    fire = [[1, 0.85, 0.4, 1], [1, 0.45, 0.1, 0.9], [0.25, 0.22, 0.2, 0.6], [0.2, 0.2, 0.2, 0]]
    explosion = {"comment": "A fireball, a smoke cloud and the bang; removes itself when the smoke is gone.",
                 "objects": [{"name": "Explosion", "components": [
                     {"type": "ParticleSystem", "rate": 0, "burst": 60, "duration": 0.05, "minParticleSize": 2,
                      "maxParticleSize": 5, "minLifetime": 0.6, "maxLifetime": 1.6, "startVelocity": [0, 4, 0],
                      "randomVelocity": [9, 7, 9], "sizeGrow": 1.2, "colorOverLife": fire, "maxParticles": 60,
                      "autoDestruct": True},
                     {"type": "AudioSource", "clip": "Sounds/Explosion", "playOnAwake": True, "minDistance": 100}],
                     "children": [{"name": "Smoke", "components": [
                         {"type": "ParticleSystem", "rate": 0, "burst": 30, "duration": 0.05, "minParticleSize": 3,
                          "maxParticleSize": 7, "minLifetime": 2, "maxLifetime": 3.5, "startVelocity": [0, 3, 0],
                          "randomVelocity": [3, 2, 3], "acceleration": [0, 1, 0], "sizeGrow": 0.8,
                          "colorOverLife": [[0.3, 0.3, 0.3, 0.8], [0.25, 0.25, 0.25, 0]], "maxParticles": 30}]}]}]}
    dust = {"comment": "One puff of dust blown up from the ground under the rotor; its size is set before each copy.",
            "objects": [{"name": "GroundSmoke", "components": [
                {"type": "ParticleSystem", "rate": 0, "burst": 3, "duration": 0.05, "minParticleSize": 1,
                 "maxParticleSize": 4, "minLifetime": 0.8, "maxLifetime": 1.6, "startVelocity": [0, 0.6, 0],
                 "randomVelocity": [5, 0.5, 5], "sizeGrow": 1.0,
                 "colorOverLife": [[0.62, 0.58, 0.5, 0.45], [0.62, 0.58, 0.5, 0]], "maxParticles": 3,
                 "autoDestruct": True}]}]}
    write_json(os.path.join(ROOT, "Effects", "Explosion.json"), explosion)
    write_json(os.path.join(ROOT, "Effects", "GroundSmoke.json"), dust)


def main():
    write_cockpit_meshes()
    write_effects()
    for a in AIRCRAFT:
        ident = a["id"]
        folder = os.path.join(ROOT, ident)
        write_mesh(os.path.join(folder, "Body.mesh.json"),
                   "The %s's painted shell, white under its livery. Metres, nose towards +z, standing on y = 0." % ident,
                   a["body"])
        write_mesh(os.path.join(folder, "Trim.mesh.json"), "The %s's unpainted parts." % ident, a["trim"])
        write_mesh(os.path.join(folder, "MainRotor.mesh.json"), a["main_comment"], a["main"])
        write_mesh(os.path.join(folder, "TailRotor.mesh.json"), a["tail_comment"], a["tail"])
        write_panel(ident, a["panel_width"])
        if ident == "Apache":
            write_mesh(os.path.join(folder, "Pods.mesh.json"), "Two launcher pods of four tubes under the stub wings.",
                       [cyl(0.38, 2.0, [s * 2.1, 1.45, 0.9], [0.25, 0.27, 0.22], [90, 0, 0], 10) for s in (-1, 1)]
                       + [cyl(0.1, 0.05, [s * 2.1 + dx, 1.45 + dy, 1.91], DARK, [90, 0, 0], 6)
                          for s in (-1, 1) for dx in (-0.15, 0.15) for dy in (-0.15, 0.15)])
        write_liveries(ident, a["liveries"])
        write_json(os.path.join(ROOT, ident + ".json"), template(a))
        extra = []
        if ident == "Apache":
            extra.append({"name": "Pods", "components": [
                {"type": "MeshFilter", "sharedMesh": "Helicopter/Apache/Pods"},
                {"type": "MeshRenderer", "sharedMaterials": ["Materials/VertexLit"]}]})
        write_json(os.path.join(ROOT, "Hangar", ident.upper() + ".json"),
                   hangar(ident, "Helicopter/%s/Body" % ident, livery(ident), "Helicopter/%s/Trim" % ident,
                          "Helicopter/%s/MainRotor" % ident, [0, a["rotor_height"], a.get("rotor_z", 0)],
                          a.get("main_rotation", [270, 0, 0]), "Helicopter/%s/TailRotor" % ident, a["tail_pos"],
                          a.get("tail_rotation", [0, 90, 0]), extra))
    write_liveries("Bell47", BELL47_LIVERIES)
    write_mesh(os.path.join(ROOT, "Bell47", "Shell.mesh.json"), BELL47_SHELL_COMMENT, BELL47_SHELL)
    write_json(os.path.join(ROOT, "Hangar", "BELL47.json"),
               hangar("Bell47", "Models/Bell47/Body", "Materials/VertexLit", None, "Models/Bell47/MainRotor",
                      [0, 2.5, 0], [270, 0, 0], "Models/Bell47/TailRotor", [0.2, 1.5, -5.1], [0, 90, 0],
                      [bell47_shell()]))
    with open(os.path.join(ROOT, "AircraftList.txt"), "w") as f:
        f.write("Bell47;Bell206;Bell407;Apache;Dolphin;ORVO916;UFO\n")
    print("tuning:")
    for a in AIRCRAFT:
        t = a["tuning"]
        print("  %-8s mass %5d kg  EngineTorque %8.1f N  hover %.1f (key %d)  climb %4.1f m/s  %4.1f m/s at %g deg"
              "  stall %5.1f  drag %.4f" % (a["id"], t["mass"], t["mass"] * GRAVITY / t["hover"], t["hover"],
                                               round(t["hover"] * 10), t["climb"], t["speed"] * BELL47_SPEED,
                                               t["pitch"], stall(t), body_drag(t)))


if __name__ == "__main__":
    main()
