#!/usr/bin/env python3
"""Writes assets/timedemo.jsonl, the route `rotorcity --timedemo` flies.

Fly Now from the hangar, then the helicopter is carried round a 750 m circle about downtown (the origin) at
300 m and 40 m/s, its position, heading and velocity set every frame of the runner's 1/30 s, for 30 s timed
from the first frame of the route. The route is the one the main-scene benchmark flies (bench/
MainSceneBench.cpp), so the two figures compare. Re-run after changing the figures below:

  python3 tools/make_timedemo.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "timedemo.jsonl")
FRAME = 1 / 30   # the runner's frame, s
FLY_NOW = 2.0    # the hangar is up and answering by then, s
START = 5.0      # the main scene is built and the helicopter on its pad by then, s
DURATION = 30.0  # timed flight, s
RADIUS = 750     # m about the origin
HEIGHT = 300     # m
SPEED = 40       # m/s along the circle


def line(at, **action):
    return json.dumps({"at": round(at, 6), **action}, separators=(",", ":"))


def main():
    lines = [line(FLY_NOW, call="GameController.OnButtonFlyNowClicked",
                  comment="Fly Now: the default aircraft on the first mission")]
    lines.append(line(START, measure=True, comment="timed from the next frame on"))
    frames = round(DURATION / FRAME)
    for k in range(frames + 1):
        at = START + k * FRAME
        t = (k + 1) * FRAME
        a = t * SPEED / RADIUS
        position = [round(RADIUS * math.cos(a), 3), HEIGHT, round(RADIUS * math.sin(a), 3)]
        velocity = [round(-math.sin(a) * SPEED, 3), 0, round(math.cos(a) * SPEED, 3)]
        lines.append(line(at, set="Helicopter.position", value=position))
        lines.append(line(at, set="Helicopter.rotation", value=[0, round(-math.degrees(a), 3), 0]))
        lines.append(line(at, set="Helicopter:Rigidbody.velocity", value=velocity))
    lines.append(line(START + (frames + 1) * FRAME, quit=True))
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
