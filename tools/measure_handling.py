#!/usr/bin/env python3
"""Measures how each of the seven aircraft flies, through the headless runner, and prints the tuning table:
the hover key and the climb at it, the climb rate at full collective, and the level speed at the cruise
pitch that a full forward input asks for with the level assist (the keyboard's default).

Each aircraft is flown from 600 m up (above every tower), keys only: full collective ("0") for 14 s, then
its hover key for 47 s, then the forward key held for 35 s with the next digit key up, which holds the height
at the cruise pitch.

  python3 tools/measure_handling.py [path/to/rotorcity]     (default: build/release/app/rotorcity)
"""
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
AIRCRAFT = ["Bell47", "Bell206", "Bell407", "Apache", "Dolphin", "ORVO916", "UFO"]
GRAVITY = 9.81


def template(ident):
    with open(os.path.join(ROOT, "assets", "Resources", "Helicopter", ident + ".json")) as f:
        root = json.load(f)["objects"][0]
    comps = {c["type"]: c for c in root["components"]}
    return comps["Rigidbody"], comps["ChopperController"], comps["AircraftInfo"]


def run(binary, lines):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "measure.jsonl")
        with open(script, "w") as f:
            for d in lines:
                f.write(json.dumps(d) + "\n")
        out = subprocess.run([binary, "--headless", "--script", script, "--data-dir", data],
                             capture_output=True, text=True, check=False).stdout
    dumps = {}
    for text in out.splitlines():
        d = json.loads(text)
        if d.get("dump") == "Helicopter":
            dumps[d["at"]] = d["value"]
    return dumps


def measure(binary, ident):
    body, chopper, info = template(ident)
    hover = body["mass"] * GRAVITY / chopper["EngineTorque"]
    pitch = info["cruisePitch"]
    key = str(int(round(hover * 10)) % 10)
    cruise = str(int(round(hover * 10) + 1) % 10)
    lines = [{"at": 0, "screen": [1280, 720]},
             {"at": 1, "call": "GameController.SelectAircraft", "arg": ident},
             {"at": 2, "call": "GameController.OnButtonFlyNowClicked"},
             {"at": 3, "set": "Helicopter.position", "value": [0, 600, 0]},
             {"at": 4.2, "key": "0", "state": "down"}, {"at": 4.3, "key": "0", "state": "up"},
             {"at": 18, "key": key, "state": "down"}, {"at": 18.1, "key": key, "state": "up"},
             {"at": 65, "key": "w", "state": "down"},
             {"at": 65, "key": cruise, "state": "down"}, {"at": 65.1, "key": cruise, "state": "up"},
             {"at": 100, "key": "w", "state": "up"}]
    for at in (16, 18, 60, 65, 95, 100):
        lines.append({"at": at, "dump": "Helicopter"})
    lines.append({"at": 100, "quit": True})
    lines.sort(key=lambda d: d["at"])
    d = run(binary, lines)
    y = lambda at: d[at]["position"][1]
    climb = (y(18) - y(16)) / 2
    hover_climb = (y(65) - y(60)) / 5
    p0, p1 = d[95]["position"], d[100]["position"]
    speed = math.hypot(p1[0] - p0[0], p1[2] - p0[2]) / 5
    cruise_climb = (p1[1] - p0[1]) / 5
    return {"id": ident, "key": key, "hover": hover, "hover_climb": hover_climb, "climb": climb,
            "pitch": pitch, "cruise": cruise, "speed": speed, "cruise_climb": cruise_climb}


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "rotorcity")
    rows = [measure(binary, ident) for ident in AIRCRAFT]
    base = rows[0]["speed"]
    print("| aircraft | hover key | climb at the hover key, m/s | climb at full collective, m/s | cruise pitch, "
          "degrees | cruise key | level speed, m/s (x Bell47) | climb in that cruise, m/s |")
    print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        print("| %s | %s | %+.2f | %.1f | %g | %s | %.1f (%.2f) | %+.2f |" % (
            r["id"], r["key"], r["hover_climb"], r["climb"], r["pitch"], r["cruise"], r["speed"], r["speed"] / base,
            r["cruise_climb"]))


if __name__ == "__main__":
    main()
