#!/usr/bin/env python3
"""Writes the game's synthesised sound clips as 16-bit mono WAV files.

    tools/sounds/make_sounds.py [output folder]   (default: assets/Resources/Sounds)

Every clip is made from a fixed seed, so running the tool twice gives the same bytes. Loops are built in a
circular buffer (each event's tail wraps round to the start, tones have a whole number of cycles, filters run
twice round the buffer), so they repeat without a click. Each clip is then brought to its loudness target (RMS
level, with a soft limiter holding peaks under -1 dBFS), and the tool prints the length, RMS and peak level of
every clip it wrote. Only the standard library is used.
"""

import math
import os
import random
import struct
import sys
import wave

TAU = 2 * math.pi


# Loudness targets, RMS in dBFS, set for the game's mix. The flight model plays the three engine layers at
# volumes of 0.075 to 0.3 together, which puts the running engine near -21 dBFS; the start-up plays at full
# volume and fades as the layers rise, so it sits a few dB over them. The city traffic plays at 0.8 near the
# ground and sits about 5 dB under the engine. Explosions and missiles stand well out over everything, and
# the hangar's music (at 0.6) stays in the background.
ENGINE_RMS = -12.0
START_RMS = -15.0
TRAFFIC_RMS = -24.0
BLAST_RMS = -10.0
MUSIC_RMS = -22.0
# No sample goes above this, dBFS.
PEAK_LIMIT = -1.0


def db(x):
    return 20 * math.log10(max(x, 1e-12))


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def limit(x, ceiling):
    """A soft limiter: linear up to 70 % of the ceiling, then bending smoothly towards the ceiling."""
    knee = 0.7 * ceiling
    a = abs(x)
    if a <= knee:
        return x
    return math.copysign(knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee)), x)


def master(samples, target_rms_db):
    """Scales the samples to the target RMS level, with peaks held under PEAK_LIMIT by the soft limiter. A few
    rounds, as limiting takes away a little of the level."""
    ceiling = 10 ** (PEAK_LIMIT / 20)
    target = 10 ** (target_rms_db / 20)
    gain = target / max(rms(samples), 1e-12)
    out = samples
    for _ in range(4):
        out = [limit(s * gain, ceiling) for s in samples]
        gain *= target / max(rms(out), 1e-12)
    return out


def without_dc(samples):
    """A loop less its mean, so that it sways round zero and neither starts nor stops on a step."""
    mean = sum(samples) / len(samples)
    return [s - mean for s in samples]


def write_wav(path, samples, rate):
    """Writes samples in [-1, 1] as 16-bit mono PCM at rate Hz."""
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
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


def saturate(x, drive):
    """Gentle tube-like saturation: rounds the peaks of a tone and adds the odd harmonics of a real engine."""
    return math.tanh(drive * x) / drive


def delay_loop(samples, rate, seconds, feedback, cutoff):
    """A feedback echo run round a loop (eight times, until the echo's tail at the end feeds the start with
    what it settles to): each repeat is quieter by feedback and duller through a one-pole low-pass at cutoff
    Hz."""
    n = len(samples)
    d = int(seconds * rate)
    a = 1 - math.exp(-TAU * cutoff / rate)
    out = list(samples)
    y = 0.0
    for _ in range(8):
        for i in range(n):
            y += a * (out[(i - d) % n] - y)
            out[i] = samples[i] + feedback * y
    return out


def blade_slap(rate, rng, length, body_hz, crack):
    """One rotor blade passing: a low thump that drops a little in pitch, with a burst of filtered noise (the
    blade's crack), decaying fast."""
    n = int(length * rate)
    burst = lowpass_loop(noise(n, rng), 900, rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 30) * min(1.0, t * 400)
        phase += TAU * body_hz * (1 + 0.25 * math.exp(-t * 40)) / rate
        out.append(env * (math.sin(phase) + crack * burst[i] * 3 * math.exp(-t * 25)))
    return out


def rotor_loop(rate, seconds, slaps_per_second, body_hz, crack, hum_hz, hum, whine_hz, whine, rumble, tail,
               timing_seed, seed):
    """A looping rotor sound: blade slaps at an even rate, a noise bed that swells with each blade's pass (the
    whoosh), the engine's hum with its harmonics through a soft saturation, a turbine whine of two slightly
    detuned partials that beat slowly, and the tail rotor's buzz. The slap times come from timing_seed, so
    layers that share it (idle and hard, heard together) thump as one rotor."""
    timing = random.Random(timing_seed)
    rng = random.Random(seed)
    n = int(seconds * rate)
    buf = [0.0] * n
    whoosh = [0.0] * n
    count = round(slaps_per_second * seconds)
    for k in range(count):
        start = (int(k * n / count) + timing.randint(-30, 30)) % n
        gain = 0.9 + timing.uniform(0, 0.2)
        add_circular(buf, start, [gain * v for v in blade_slap(rate, rng, 0.16, body_hz, crack)])
        swell_len = int(rate / slaps_per_second)
        add_circular(whoosh, start, [math.sin(math.pi * i / swell_len) ** 2 for i in range(swell_len)])
    hum_layers = [loop_tone(n, rate, hum_hz * k, hum / k) for k in (1, 2, 3, 4)]
    whine_layers = [loop_tone(n, rate, whine_hz, whine), loop_tone(n, rate, whine_hz + 1.5, whine * 0.7),
                    loop_tone(n, rate, whine_hz * 2, whine * 0.2)]
    # Tail rotor: a buzz of odd harmonics, trembling at five times the blade rate.
    tail_hz = slaps_per_second * 5
    tail_layers = [loop_tone(n, rate, tail_hz * k, tail / k) for k in (1, 3, 5, 7)]
    bed = lowpass_loop(noise(n, rng), 300, rate)
    for i in range(n):
        engine = saturate(sum(layer[i] for layer in hum_layers), 2.0)
        buzz = sum(layer[i] for layer in tail_layers)
        buf[i] += (engine + sum(layer[i] for layer in whine_layers) + buzz
                   + rumble * bed[i] * 4 * (0.55 + 0.9 * whoosh[i]))
    # The thumps' single half-waves leave an offset.
    return without_dc(buf)


def engine_start(rate, seed, blades_at_speed):
    """The start-up: a starter whine rising in pitch, the turbine lighting with a soft whoomph, and the rotor
    slaps coming in and speeding up to the idle loop's rate, fading out at the end where the loops take
    over."""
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
        buf[i] += swell * (0.18 * math.sin(phase) + 0.06 * math.sin(2 * phase) + 0.05 * math.sin(phase * 0.5))
    light_len = int(0.8 * rate)
    roar = lowpass_loop(noise(light_len, rng), 400, rate)
    add_circular(buf, int(0.5 * rate),
                 [1.2 * roar[i] * math.sin(math.pi * i / light_len) ** 2 for i in range(light_len)])
    t = 0.6
    while t < seconds:
        rate_now = 1 + (blades_at_speed - 1) * min(1.0, (t - 0.6) / 2.4)
        gain = min(1.0, (t - 0.6) / 1.5 + 0.2)
        add_circular(buf, int(t * rate), [gain * v for v in blade_slap(rate, rng, 0.16, 70, 0.35)])
        t += 1 / rate_now
    out = buf[:n]
    fade = int(0.3 * rate)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


def note_hz(semitones_from_a4):
    return 440 * 2 ** (semitones_from_a4 / 12)


def pluck(rate, hz, seconds, amp):
    """A soft plucked note: a short attack, a bright partial that dies first and a warm one that rings on."""
    out = []
    for i in range(int(seconds * rate)):
        t = i / rate
        attack = min(1.0, t / 0.004)
        out.append(amp * attack * (math.exp(-t * 5) * math.sin(TAU * hz * t)
                                   + 0.3 * math.exp(-t * 12) * math.sin(TAU * 2 * hz * t)))
    return out


def menu_music(rate):
    """A calm eight-second loop: four chords (C, G, A minor, F) as soft pads, a round bass on every beat and a
    plucked arpeggio on the eighths, in a gentle echo of a dotted eighth."""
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
                env = min(1.0, t / 0.4) * min(1.0, (4 * beat - t) / 0.4)
                # Two voices a few cents apart for a slow chorus.
                pad.append(0.08 * env * (math.sin(TAU * hz * t) + math.sin(TAU * hz * 1.003 * t)
                                         + 0.3 * math.sin(TAU * 2 * hz * t)))
            add_circular(buf, int(bar_start * rate), pad)
        for b in range(4):
            hz = note_hz(chord[0] - 12)
            bass = []
            for i in range(int(beat * rate)):
                t = i / rate
                env = min(1.0, t / 0.01) * math.exp(-t * 4)
                bass.append(0.3 * env * (math.sin(TAU * hz * t) + 0.2 * math.sin(TAU * 2 * hz * t)))
            add_circular(buf, int((bar_start + b * beat) * rate), bass)
        for e in range(8):
            hz = note_hz(chord[e % 3] + 12 * (1 + (e // 3) % 2))
            add_circular(buf, int((bar_start + e * beat / 2) * rate), pluck(rate, hz, 0.6, 0.16))
    return delay_loop(buf, rate, 0.75 * beat, 0.3, 2500)


def car_pass(rate, rng, seconds, engine_hz, amp):
    """One car driving past: tyre hiss and an engine hum whose pitch falls as it goes by, swelling and
    fading."""
    n = int(seconds * rate)
    hiss = lowpass_loop(noise(n, rng), 1200, rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        env = math.sin(math.pi * t) ** 2
        phase += TAU * engine_hz * (1 + 0.05 * math.cos(math.pi * t)) / rate
        out.append(amp * env * (hiss[i] + 0.25 * saturate(math.sin(phase), 1.5)))
    return out


def city_traffic(rate, seed):
    """An eight-second loop of distant traffic: a rumbling bed that swells slowly, cars passing at uneven
    intervals and one far-off horn."""
    rng = random.Random(seed)
    seconds = 8
    n = seconds * rate
    bed = lowpass_loop(noise(n, rng), 250, rate)
    swell = loop_tone(n, rate, 0.25, 0.3)
    buf = [bed[i] * 3 * (1 + swell[i]) for i in range(n)]
    for start, length, hz, amp in ((0.3, 1.8, 95, 0.6), (1.9, 1.3, 120, 0.45), (3.4, 2.2, 80, 0.7),
                                   (5.1, 1.5, 105, 0.5), (6.6, 1.9, 90, 0.55)):
        add_circular(buf, int(start * rate), car_pass(rate, rng, length, hz, amp))
    horn_len = int(0.35 * rate)
    horn = []
    for i in range(horn_len):
        t = i / rate
        env = min(1.0, t / 0.02) * min(1.0, (0.35 - t) / 0.05)
        horn.append(0.04 * env * (math.sin(TAU * 415 * t) + math.sin(TAU * 523 * t)))
    add_circular(buf, int(4.6 * rate), horn)
    return buf


def explosion(rate, seed):
    """A blast: a noise burst whose brightness falls away over a low boom that drops in pitch, with debris
    crackling on as it dies."""
    rng = random.Random(seed)
    n = int(2.0 * rate)
    out = []
    y = 0.0
    phase = 0.0
    crackle = 0.0
    for i in range(n):
        t = i / rate
        cutoff = 200 + 4000 * math.exp(-t * 4)
        a = 1 - math.exp(-TAU * cutoff / rate)
        y += a * (rng.uniform(-1, 1) - y)
        phase += TAU * (40 + 30 * math.exp(-t * 3)) / rate
        env = min(1.0, t / 0.005) * math.exp(-t * 2.2)
        # Sparse clicks, more of them early, each ringing a few samples.
        if rng.random() < 0.004 * math.exp(-t * 1.5) and t > 0.05:
            crackle += rng.uniform(-1, 1)
        crackle *= 0.8
        out.append(env * (1.5 * y + 0.8 * math.sin(phase)) + 0.5 * math.exp(-t * 1.2) * crackle)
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
    # The first milliseconds fade in, so the crack starts from silence.
    for i in range(int(0.002 * rate)):
        out[i] *= i / (0.002 * rate)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, "..", "..", "assets", "Resources", "Sounds"))
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    engine_rate = 22050
    ambience_rate = 16000
    traffic_rate = 11025
    blades = 8  # rotor blade passes per second at idle speed
    # name: samples, rate, loudness target
    clips = {
        "EngineStart": (engine_start(engine_rate, 1, blades), engine_rate, START_RMS),
        "EngineIdle": (rotor_loop(engine_rate, 2.0, blades, 60, 0.25, 110, 0.10, 1250, 0.012, 0.10, 0.02, 10, 2),
                       engine_rate, ENGINE_RMS),
        "EngineHard": (rotor_loop(engine_rate, 2.0, blades, 72, 0.5, 120, 0.14, 1500, 0.02, 0.20, 0.035, 10, 3),
                       engine_rate, ENGINE_RMS),
        "EngineHardG": (rotor_loop(engine_rate, 2.0, blades, 45, 0.15, 55, 0.20, 800, 0.0, 0.45, 0.01, 11, 4),
                        engine_rate, ENGINE_RMS),
        "MenuMusic": (menu_music(ambience_rate), ambience_rate, MUSIC_RMS),
        "CityTraffic": (city_traffic(traffic_rate, 5), traffic_rate, TRAFFIC_RMS),
        "Explosion": (explosion(ambience_rate, 6), ambience_rate, BLAST_RMS),
        "Missil": (missile_launch(ambience_rate, 7), ambience_rate, BLAST_RMS),
    }
    print(f"{'clip':12} {'length s':>8} {'RMS dBFS':>9} {'peak dBFS':>10}")
    for name, (samples, rate, target) in clips.items():
        out = master(samples, target)
        write_wav(os.path.join(folder, name + ".wav"), out, rate)
        print(f"{name:12} {len(out) / rate:8.2f} {db(rms(out)):9.1f} {db(max(abs(s) for s in out)):10.1f}")


if __name__ == "__main__":
    main()
