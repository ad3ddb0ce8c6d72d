#!/usr/bin/env python3
"""Writes the game's synthesised sound clips as 16-bit mono WAV files.

    tools/sounds/make_sounds.py [output folder]   (default: assets/Resources/Sounds)

Every clip is made from a fixed seed, so running the tool twice gives the same bytes. Loops are built in a
circular buffer (each event's tail wraps round to the start, tones have a whole number of cycles, filters run
twice round the buffer), so they repeat without a click. Only the standard library is used.
"""

import math
import os
import random
import struct
import sys
import wave

TAU = 2 * math.pi


def write_wav(path, samples, rate, peak=0.85):
    """Scales the samples to the given peak and writes them as 16-bit mono PCM at rate Hz."""
    top = max(1e-9, max(abs(s) for s in samples))
    gain = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * gain)) * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def lowpass_loop(samples, cutoff, rate):
    """One-pole low-pass run twice round a loop, so that its state at the end matches the start."""
    a = 1 - math.exp(-TAU * cutoff / rate)
    y = 0.0
    out = list(samples)
    for _ in range(2):
        for i, x in enumerate(samples):
            y += a * (x - y)
            out[i] = y
    return out


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def add_circular(buf, start, event):
    """Adds an event into a loop buffer from sample start on, wrapping its tail round to the beginning."""
    n = len(buf)
    for i, v in enumerate(event):
        buf[(start + i) % n] += v


def loop_tone(n, rate, hz, amp):
    """A sine with a whole number of cycles in n samples (hz rounded to fit), so it loops cleanly."""
    cycles = max(1, round(hz * n / rate))
    return [amp * math.sin(TAU * cycles * i / n) for i in range(n)]


def blade_slap(rate, rng, length, body_hz, crack):
    """One rotor blade passing: a low thump with a burst of filtered noise, decaying fast."""
    n = int(length * rate)
    burst = lowpass_loop(noise(n, rng), 900, rate)
    out = []
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 28) * min(1.0, t * 400)
        out.append(env * (math.sin(TAU * body_hz * t) + crack * burst[i] * 3))
    return out


def rotor_loop(rate, seconds, slaps_per_second, body_hz, crack, hum_hz, hum, whine_hz, whine, rumble, seed):
    """A looping rotor sound: blade slaps at an even rate, the engine's hum and harmonics, a turbine whine
    and a bed of low noise."""
    rng = random.Random(seed)
    n = int(seconds * rate)
    buf = [0.0] * n
    count = round(slaps_per_second * seconds)
    for k in range(count):
        start = int(k * n / count) + rng.randint(-40, 40)
        gain = 0.85 + rng.uniform(0, 0.3)
        add_circular(buf, start % n, [gain * v for v in blade_slap(rate, rng, 0.18, body_hz, crack)])
    layers = [loop_tone(n, rate, hum_hz, hum), loop_tone(n, rate, hum_hz * 2, hum * 0.5),
              loop_tone(n, rate, hum_hz * 3, hum * 0.25), loop_tone(n, rate, whine_hz, whine)]
    bed = lowpass_loop(noise(n, rng), 300, rate)
    for i in range(n):
        buf[i] += sum(layer[i] for layer in layers) + rumble * bed[i] * 4
    return buf


def engine_start(rate, seed):
    """The start-up: a starter whine rising in pitch while the rotor slaps come in and speed up."""
    rng = random.Random(seed)
    seconds = 3.5
    n = int(seconds * rate)
    buf = [0.0] * (n + rate)
    phase = 0.0
    for i in range(n):
        t = i / rate
        hz = 1300 - 1100 * math.exp(-t * 0.9)
        phase += TAU * hz / rate
        swell = min(1.0, t / 0.4)
        buf[i] += swell * (0.25 * math.sin(phase) + 0.08 * math.sin(2 * phase))
    t = 0.6
    while t < seconds:
        rate_now = 1 + 4 * min(1.0, (t - 0.6) / 2.4)
        gain = min(1.0, (t - 0.6) / 1.5 + 0.2)
        add_circular(buf, int(t * rate), [gain * v for v in blade_slap(rate, rng, 0.18, 70, 0.35)])
        t += 1 / rate_now
    out = buf[:n]
    fade = int(0.3 * rate)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def note_hz(semitones_from_a4):
    return 440 * 2 ** (semitones_from_a4 / 12)


def menu_music(rate):
    """A calm eight-second loop: four chords (C, G, A minor, F), a bass on every beat and a plucked
    arpeggio on the eighths."""
    beat = 0.5
    n = int(16 * beat * rate)
    buf = [0.0] * n
    chords = [[-9, -5, -2], [-14, -10, -7], [-12, -9, -5], [-16, -12, -9]]
    for bar, chord in enumerate(chords):
        bar_start = bar * 4 * beat
        pad_len = int(4 * beat * rate)
        for root in chord:
            hz = note_hz(root)
            pad = []
            for i in range(pad_len):
                t = i / rate
                env = min(1.0, t / 0.3) * min(1.0, (4 * beat - t) / 0.3)
                pad.append(0.10 * env * (math.sin(TAU * hz * t) + 0.3 * math.sin(TAU * 2 * hz * t)))
            add_circular(buf, int(bar_start * rate), pad)
        for b in range(4):
            hz = note_hz(chord[0] - 12)
            bass = [0.35 * math.exp(-i / rate * 5) * math.sin(TAU * hz * i / rate) for i in range(int(beat * rate))]
            add_circular(buf, int((bar_start + b * beat) * rate), bass)
        for e in range(8):
            hz = note_hz(chord[e % 3] + 12 * (1 + (e // 3) % 2))
            pluck_len = int(0.6 * rate)
            pluck = [0.18 * math.exp(-i / rate * 7) * math.sin(TAU * hz * i / rate) for i in range(pluck_len)]
            add_circular(buf, int((bar_start + e * beat / 2) * rate), pluck)
    return buf


def city_traffic(rate, seed):
    """A four-second loop of distant traffic: a rumbling bed that swells slowly, cars passing by and a far-off
    horn."""
    rng = random.Random(seed)
    seconds = 4
    n = seconds * rate
    bed = lowpass_loop(noise(n, rng), 250, rate)
    swell = loop_tone(n, rate, 0.5, 0.3)
    buf = [bed[i] * 3 * (1 + swell[i]) for i in range(n)]
    for k in range(3):
        length = int(1.6 * rate)
        hiss = lowpass_loop(noise(length, rng), 1200, rate)
        car = [0.6 * math.sin(math.pi * i / length) ** 2 * hiss[i] for i in range(length)]
        add_circular(buf, int((0.3 + k * 1.35) * rate), car)
    horn_len = int(0.35 * rate)
    horn = []
    for i in range(horn_len):
        t = i / rate
        env = min(1.0, t / 0.02) * min(1.0, (0.35 - t) / 0.05)
        horn.append(0.05 * env * (math.sin(TAU * 415 * t) + math.sin(TAU * 523 * t)))
    add_circular(buf, int(2.7 * rate), horn)
    return buf


def explosion(rate, seed):
    """A blast: a noise burst whose brightness falls away, over a low boom that drops in pitch."""
    rng = random.Random(seed)
    n = int(2.0 * rate)
    out = []
    y = 0.0
    phase = 0.0
    for i in range(n):
        t = i / rate
        cutoff = 200 + 4000 * math.exp(-t * 4)
        a = 1 - math.exp(-TAU * cutoff / rate)
        y += a * (rng.uniform(-1, 1) - y)
        phase += TAU * (40 + 30 * math.exp(-t * 3)) / rate
        env = min(1.0, t / 0.005) * math.exp(-t * 2.2)
        out.append(env * (1.5 * y + 0.8 * math.sin(phase)))
    return out


def missile_launch(rate, seed):
    """A rocket motor lighting: a sharp ignition crack, then a roaring hiss that brightens as the motor burns
    and fades over 2.5 s as the missile flies off."""
    rng = random.Random(seed)
    n = int(2.5 * rate)
    out = []
    y = 0.0
    low = 0.0
    for i in range(n):
        t = i / rate
        cutoff = 900 + 2500 * min(1.0, t / 0.4)
        a = 1 - math.exp(-TAU * cutoff / rate)
        x = rng.uniform(-1, 1)
        y += a * (x - y)
        low += (1 - math.exp(-TAU * 120 / rate)) * (x - low)
        crack = math.exp(-t * 60) * x
        env = min(1.0, t / 0.01) * math.exp(-t * 1.1)
        out.append(env * (y + 2.5 * low) + 0.8 * crack)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, "..", "..", "assets", "Resources", "Sounds"))
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    engine_rate = 22050
    ambience_rate = 16000
    clips = {
        "EngineStart": (engine_start(engine_rate, 1), engine_rate),
        "EngineIdle": (rotor_loop(engine_rate, 2.0, 5, 60, 0.25, 110, 0.10, 1250, 0.02, 0.10, 2), engine_rate),
        "EngineHard": (rotor_loop(engine_rate, 2.0, 6, 75, 0.45, 120, 0.16, 1500, 0.04, 0.20, 3), engine_rate),
        "EngineHardG": (rotor_loop(engine_rate, 2.0, 6, 45, 0.15, 55, 0.20, 800, 0.0, 0.45, 4), engine_rate),
        "MenuMusic": (menu_music(ambience_rate), ambience_rate),
        "CityTraffic": (city_traffic(ambience_rate, 5), ambience_rate),
        "Explosion": (explosion(ambience_rate, 6), ambience_rate),
        "Missil": (missile_launch(ambience_rate, 7), ambience_rate),
    }
    for name, (samples, rate) in clips.items():
        path = os.path.join(folder, name + ".wav")
        write_wav(path, samples, rate)
        print(f"{path}: {len(samples) / rate:.2f} s at {rate} Hz")


if __name__ == "__main__":
    main()
