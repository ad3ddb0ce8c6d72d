#!/usr/bin/env python3
"""Writes the two demo flights, fly_mission0_desktop.jsonl and fly_mission0_phone.jsonl, beside this file.

Bell47 mission 0, the plaza (Helipad01) to the hospital roof (Helipad03), 761 m, flown with the HUD controls
alone: straight up the start pad's clear column to about 350 m (above the tallest tower the city builds, 330 m),
a turn to the target's bearing, a cruise nose down, a stop over the target and straight down the target's clear
column. On the desktop the level assist is on: the forward key held asks for the Bell47's cruise pitch (15
degrees) and letting it go levels the helicopter, which coasts to a stop; in phone mode tilt steers directly,
so the device is tipped forward for the cruise and back as far to level again. The flight is open loop: the times
below were measured on the headless runner (dump "Helicopter" every second to re-measure them if the flight
model, the aircraft or the mission changes). C is when the climb ends, F when the cruise starts, B when it
ends (the helicopter then coasts to a stop over the target) and D when the descent starts.

  python3 tests/scripts/make_demo_flights.py
"""
import json
import os

# The throttle slider on a 1280 x 720 screen: its centre line and the heights of values 0 and 1, pixels.
SLIDER_X, SLIDER_Y0, SLIDER_H = 90, 67.5, 360
PEDAL_RIGHT = [775, 76.5]  # centre of the right pedal button, pixels
PEDAL_LEFT = [505, 76.5]   # centre of the left pedal button, pixels
# Device tilts in g: held at a comfortable angle (the calibration 2 s after the spawn takes it as level), and
# tipped forward or back for a pitch of 0.4 degree per physics step.
NEUTRAL = [0, -0.6, -0.8]
DOWN = [0, -0.1, -0.8]
UP = [0, -0.8, -0.8]


def line(at, comment=None, **action):
    d = {"at": round(at, 4)}
    d.update(action)
    if comment:
        d["comment"] = comment
    return d


def start(mobile):
    out = [line(0, "a 16:9 screen" + (", phone mode, the device held at a comfortable angle" if mobile else ""),
                screen=[1280, 720])]
    if mobile:
        out += [line(0, mobile=True), line(0, tilt=NEUTRAL)]
    return out + [line(1.5, "the hangar menu", dump="GameController"),
                  line(2, "Fly Now: Bell47, mission 0, from the plaza (Helipad01) to the hospital roof (Helipad03), "
                       "761 m", call="GameController.OnButtonFlyNowClicked"),
                  line(3.5, "on the start pad", dump="Helicopter")]


def end(landed, final):
    return [line(55, "cruising above every tower of the city", dump="Helicopter"),
            line(landed, "down on the roof", dump="Helicopter"),
            line(landed, "the target pad", dump="Helipad03"),
            line(final, "back in the hangar with the mission stored", dump="GameController"),
            line(final, "what the player has stored", dump="settings"),
            line(final, quit=True)]


def key(at, k, length, comment=None):
    return [line(at, comment, key=k, state="down"), line(at + length, key=k, state="up")]


def throttle(at, value, comment=None):
    p = [SLIDER_X, round(SLIDER_Y0 + SLIDER_H * value, 2)]
    return [line(at, comment, touch=0, position=p, phase="began"), line(at + 0.1, touch=0, position=p, phase="ended")]


def hold(at, length, where, comment=None):
    return [line(at, comment, touch=1, position=where, phase="began"),
            line(at + length, touch=1, position=where, phase="ended")]


def desktop():
    C, D = 40.5, 118
    out = start(False)
    out += key(4.2, "0", 0.1, "full collective once the engine has booted: straight up the pad's clear column")
    out += key(6.0, "e", 4.61, "yaw right to the target's bearing, 170.5 degrees")
    out += key(C, "5", 0.1, "hover collective: it coasts up to about 350 m, above every tower")
    out += key(C + 4, "w", 63.5, "the cruise: the level assist holds 15 degrees nose down while w is held")
    out += key(C + 4, "6", 0.1, "collective 0.6 holds the height at that pitch")
    out += key(C + 4 + 63.5, "5", 0.1, "let go over the target: level again, coasting to a stop")
    out += key(D, "4", 0.1, "down the target's clear column")
    return out + end(165, 172)


def phone():
    C, F, B, D = 40.5, 44.5, 111.9, 124
    out = start(True)
    out += throttle(4.2, 0.995, "a finger at the top of the throttle slider: full collective, straight up")
    out += hold(6.0, 6.74, PEDAL_RIGHT, "the right pedal held: yaw right to the target's bearing")
    out += hold(14.0, 0.4, PEDAL_LEFT, "a touch of left pedal: the bearing to the tenth of a degree")
    out += throttle(C, 0.5, "hover collective: it coasts up to about 350 m, above every tower")
    out += [line(F, "tipped forward: nose down 15 degrees", tilt=DOWN), line(F + 0.7, tilt=NEUTRAL)]
    out += throttle(F, 0.6, "collective 0.6 holds the height at that pitch")
    out += [line(B, "tipped back to level", tilt=UP), line(B + 0.7, tilt=NEUTRAL)]
    out += throttle(B, 0.5, "hover, coasting to a stop over the target")
    out += throttle(D, 0.4, "down the target's clear column")
    return out + end(176, 183)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, lines in (("desktop", desktop()), ("phone", phone())):
        lines.sort(key=lambda d: d["at"])
        with open(os.path.join(here, "fly_mission0_" + name + ".jsonl"), "w") as f:
            for d in lines:
                f.write(json.dumps(d, separators=(",", ":")) + "\n")
