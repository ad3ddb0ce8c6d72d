#!/usr/bin/env python3
"""Lists every include in game/ that goes against the layer order of docs/architecture.md and fails on one.

A folder includes only folders below it: never a folder on its own level, never one above. The build enforces
the same rule (each folder's library sees only the headers of the folders it names); this check names every
offending line at once, and also catches a folder missing from the order.
"""
import pathlib
import re
import sys

# Bottom to top; folders on one line share a level.
LAYERS = [
    ["common"],
    ["world", "catalogue"],
    ["flight"],
    ["controls", "instruments", "cameras"],
    ["missions"],
    ["flow"],
    ["toolkit"],
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]game/([^/">]+)/')


def main() -> int:
    game = pathlib.Path(__file__).resolve().parent.parent / "game"
    problems = []
    for folder in sorted(p for p in game.iterdir() if p.is_dir()):
        if folder.name not in LEVEL:
            problems.append(f"game/{folder.name}/: not in the layer order (tools/check_layers.py, docs/architecture.md)")
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            lines = source.read_text(encoding="utf-8").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) == folder.name:
                    continue
                target = match.group(1)
                where = f"{source.relative_to(game.parent)}:{number}"
                if target not in LEVEL:
                    problems.append(f"{where}: includes game/{target}/, which is not in the layer order")
                elif LEVEL[target] >= LEVEL[folder.name]:
                    side = "on its own level" if LEVEL[target] == LEVEL[folder.name] else "above it"
                    problems.append(f"{where}: game/{folder.name}/ includes game/{target}/, {side}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
