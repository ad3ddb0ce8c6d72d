#!/usr/bin/env python3
"""Writes the seven keyboard circuits, circuit_<Id>.jsonl beside this file, one per aircraft.

Each is a first flight as a new player flies it, with the keyboard alone and the level assist on (the
desktop's default): from the Northwest Airfield pad (Helipad06), nose towards the south-east where nothing
stands higher than 14 m for 600 m, lift off to about 45 m, hold the forward key with the cruise key (one
above the hover key) until 520 m out, let go and coast to a stop at the hover key, turn 180 degrees on the
rudder key alone, fly the same leg back, coast to a stop over the start and go down on the key below the
hover key. The flight is open loop: the times follow from each aircraft's template (its hover collective,
climb limit, drag, cruise pitch and level speed, the same figures tools/make_aircraft.py tunes them by), so
re-run this after a change of the tuning:

  python3 tests/scripts/make_circuits.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "..", "assets", "Resources", "Helicopter")
AIRCRAFT = ["Bell47", "Bell206", "Bell407", "Apache", "Dolphin", "ORVO916", "UFO"]
GRAVITY = 9.81
PAD = [-2687.5, 0.55, 2687.5]  # the airfield pad's surface, m
HEADING = 135                  # the clear way out, degrees
CRUISE_HEIGHT = 45             # m above the pad
LEG = 520                      # m flown with the forward key held, out and back
YAW_RATE = 40                  # the rudder key's full rate, degrees per second
FRAME = 1 / 30                 # the runner's frame, s
STEP = 0.02                    # the physics step, s


def template(ident):
    with open(os.path.join(TEMPLATES, ident + ".json")) as f:
        root = json.load(f)["objects"][0]
    comps = {c["type"]: c for c in root["components"]}
    return comps["Rigidbody"], comps["ChopperController"], comps["AircraftInfo"]


def climb_time(body, chopper, key_collective, hover):
    """Seconds to hold the climb key from the ground so that the aircraft coasts to CRUISE_HEIGHT once the
    hover key is pressed: the vertical motion of the flight model (collective ramp per frame, lift cut at the
    climb limit, linear drag), stepped as the engine steps it."""
    m, drag = body["mass"], body["drag"]
    torque, cap = chopper["EngineTorque"], chopper["MaxRaisingSpeed"]
    best = None
    for tenth in range(10, 400):
        hold = tenth / 10
        t, stepped, y, v, c, target = 0.0, 0.0, 0.0, 0.0, 0.0, key_collective
        while t < hold + 40:
            if t >= hold:
                target = hover
            t += FRAME
            while stepped + STEP <= t:
                stepped += STEP
                lift = torque * c if v < cap else 0
                v = (v + (lift / m - GRAVITY) * STEP) / (1 + drag * STEP)
                y = max(0.0, y + v * STEP)
                if y == 0:
                    v = max(v, 0.0)
            c = min(c + 0.3 * FRAME, target) if c < target else max(c - 0.3 * FRAME, target)
        if y >= CRUISE_HEIGHT:
            best = hold
            break
    return best


def line(at, comment=None, **action):
    d = {"at": round(at, 3)}
    d.update(action)
    if comment:
        d["comment"] = comment
    return d


def tap(at, key, comment=None):
    return [line(at, comment, key=key, state="down"), line(at + 0.1, key=key, state="up")]


def hold(at, key, length, comment=None):
    return [line(at, comment, key=key, state="down"), line(at + length, key=key, state="up")]


def circuit(ident):
    body, chopper, info = template(ident)
    hover = round(body["mass"] * GRAVITY / chopper["EngineTorque"], 1)
    key = round(hover * 10)
    drag = body["drag"]
    pitch = math.radians(info["cruisePitch"])
    speed = (GRAVITY + chopper["StallMultiplier"] * info["cruisePitch"] / body["mass"]) * math.tan(pitch) / drag
    forward = LEG / speed + 1 / drag + 1.5  # the speed builds up over about 1 / drag seconds
    settle = 3 / drag                        # coasting to a near stop, s
    turn = 180 / YAW_RATE + 0.5 - 0.125      # the key grows to full in a second and falls back in a quarter
    climb_key = key + 2
    out = [line(0, "a 16:9 screen", screen=[1280, 720]),
           line(1, "the hangar: the %s" % ident, call="GameController.SelectAircraft", arg=ident),
           line(2, "Fly Now", call="GameController.OnButtonFlyNowClicked"),
           line(2.5, "on the airfield pad, nose to the south-east", set="Helicopter.position", value=PAD),
           line(2.5, set="Helicopter.rotation", value=[0, HEADING, 0]),
           line(4, "on the pad", dump="Helicopter")]
    t = 4.2
    up = climb_time(body, chopper, climb_key / 10, hover)
    out += tap(t, str(climb_key % 10), "lift off on key %d" % climb_key)
    t += up
    out += tap(t, str(key), "hover key %d: it coasts up to about %d m" % (key, CRUISE_HEIGHT))
    t += 6
    out += hold(t, "w", forward, "forward with the cruise key %d: %.1f m/s at %g degrees nose down" % (
        key + 1, speed, info["cruisePitch"]))
    out += tap(t, str(key + 1))
    t += forward
    out += tap(t, str(key), "let go at the hover key and coast to a stop")
    t += settle
    out += [line(t, "out at the far end", dump="Helicopter")]
    out += hold(t, "e", turn, "rudder alone: 180 degrees")
    t += turn + 3
    out += [line(t, "turned round", dump="Helicopter")]
    out += hold(t, "w", forward, "and back")
    out += tap(t, str(key + 1))
    t += forward
    out += tap(t, str(key), "coast to a stop over the start")
    t += settle
    out += tap(t, str(key - 1), "down on key %d" % (key - 1))
    t += CRUISE_HEIGHT / (0.1 / hover * GRAVITY / drag) + 10
    out += [line(t, "down again", dump="Helicopter"), line(t, "the flight goes on", dump="GameController"),
            line(t, quit=True)]
    out.sort(key=lambda d: d["at"])
    return out


if __name__ == "__main__":
    for ident in AIRCRAFT:
        with open(os.path.join(HERE, "circuit_%s.jsonl" % ident), "w") as f:
            for d in circuit(ident):
                f.write(json.dumps(d, separators=(",", ":")) + "\n")
