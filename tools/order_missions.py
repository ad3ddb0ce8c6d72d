#!/usr/bin/env python3
"""Orders each aircraft's mission series by flight distance, shortest first.

createMissions() writes eleven missions per aircraft between random helipads. This puts each series in order
of the straight-line distance between start and target helipad (taken from the helipads of the main scene),
so that a series starts with short hops and grows; the longest becomes the eleventh mission. The files' text
is kept; only their numbers change. Prints each series as it now stands.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets"
MISSIONS = ASSETS / "Resources" / "Mission"


def helipads(scene):
    """World positions of every object with a PivotHelipad child, by name (positions under unrotated parents)."""
    pads = {}

    def walk(entries, origin):
        for entry in entries:
            p = [a + b for a, b in zip(origin, entry.get("position", [0, 0, 0]))]
            children = entry.get("children", [])
            if any(c.get("name") == "PivotHelipad" for c in children):
                pads[entry["name"]] = p
            walk(children, p)

    walk(scene["objects"], [0, 0, 0])
    return pads


def field(lines, key):
    for line in lines:
        if line.strip().startswith(key + "="):
            return line.split("=")[1].strip()
    raise ValueError(f"no {key}")


def main():
    pads = helipads(json.loads((ASSETS / "Scenes" / "Main.json").read_text()))
    for folder in sorted(p for p in MISSIONS.iterdir() if p.is_dir()):
        files = sorted(folder.glob("Mission_*.txt"))
        texts = [f.read_text() for f in files]

        def distance(text):
            lines = text.split("\n")
            return math.dist(pads[field(lines, "FROM")], pads[field(lines, "TO")])

        ordered = sorted(texts, key=distance)
        for f, text in zip(files, ordered):
            f.write_text(text)
        print(folder.name)
        for i, text in enumerate(ordered):
            lines = text.split("\n")
            print(f"  {i:2d} {field(lines, 'FROM')} -> {field(lines, 'TO')} {distance(text):7.0f} m")


if __name__ == "__main__":
    main()
