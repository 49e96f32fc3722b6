#!/usr/bin/env python3
"""Synthesises the program's factory kit: 32 short drum and instrument sounds written as 16-bit
stereo WAV files. Everything is computed from fixed seeds, so running it again gives the same
bytes. Standard library only.

    python3 tools/stockkit/make_stock_kit.py [output folder]

The default output folder is src/resources/stockkit next to this script's repository root.
"""

import math
import os
import random
import struct
import sys
import wave

TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(n):
    return [0.0] * n


def seconds(rate, s):
    return int(round(rate * s))


def exp_env(n, rate, decay_s, attack_s=0.0005):
    """Fast linear attack, exponential decay with the given time constant."""
    a = max(1, seconds(rate, attack_s))
    out = []
    k = math.exp(-1.0 / (decay_s * rate))
    level = 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            level *= k
            out.append(level)
    return out


def adsr(n, rate, attack, decay, sustain, release_at, release):
    out = []
    a = max(1, seconds(rate, attack))
    d = max(1, seconds(rate, decay))
    r0 = seconds(rate, release_at)
    r = max(1, seconds(rate, release))
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        if i >= r0:
            v *= max(0.0, 1.0 - (i - r0) / r)
        out.append(v)
    return out


def sweep_sine(n, rate, f_start, f_end, sweep_s, phase=0.0):
    out = []
    k = math.exp(-1.0 / (sweep_s * rate))
    f = f_start
    for _ in range(n):
        out.append(math.sin(phase))
        phase += TAU * f / rate
        f = f_end + (f - f_end) * k
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def one_pole_lp(x, rate, cutoff):
    a = math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for v in x:
        y = (1.0 - a) * v + a * y
        out.append(y)
    return out


def one_pole_hp(x, rate, cutoff):
    lp = one_pole_lp(x, rate, cutoff)
    return [a - b for a, b in zip(x, lp)]


def svf(x, rate, cutoff, q, mode="lp", cutoff_env=None):
    """Chamberlin state-variable filter; cutoff_env multiplies the cutoff per sample."""
    low = band = 0.0
    out = []
    damp = 1.0 / q
    for i, v in enumerate(x):
        fc = cutoff * (cutoff_env[i] if cutoff_env else 1.0)
        f = 2.0 * math.sin(math.pi * min(fc, rate * 0.2) / rate)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out.append(low if mode == "lp" else band if mode == "bp" else high)
    return out


def saw(n, rate, freq, phase=0.0):
    out = []
    for _ in range(n):
        out.append(2.0 * (phase - math.floor(phase + 0.5)))
        phase += freq / rate
    return out


def square(n, rate, freq, duty=0.5, phase=0.0):
    out = []
    for _ in range(n):
        p = phase - math.floor(phase)
        out.append(1.0 if p < duty else -1.0)
        phase += freq / rate
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(*parts):
    n = max(len(p[1]) for p in parts)
    out = [0.0] * n
    for gain, sig in parts:
        for i, v in enumerate(sig):
            out[i] += gain * v
    return out


def soft_clip(x, drive=1.0):
    return [math.tanh(drive * v) / math.tanh(drive) for v in x]


def crush(x, bits, hold):
    """Bit and rate reduction for the lo-fi sounds."""
    step = 2.0 ** (bits - 1)
    out, held = [], 0.0
    for i, v in enumerate(x):
        if i % hold == 0:
            held = round(v * step) / step
        out.append(held)
    return out


def fade_out(x, rate, s=0.004):
    n = min(len(x), seconds(rate, s))
    for i in range(n):
        x[len(x) - n + i] *= (n - i) / n
    return x


def normalise(x, peak=0.89):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def stereo(mono, width_delay=0, pan=0.0):
    """Left/right pair from a mono sound: equal-power pan and an optional short delay."""
    left_gain = math.cos((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
    right_gain = math.sin((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
    right = ([0.0] * width_delay + mono)[: len(mono)] if width_delay else mono
    return [v * left_gain for v in mono], [v * right_gain for v in right]


# ---------------------------------------------------------------- the instruments

def kick(rate, seed, length=0.5, f0=150.0, f1=48.0, sweep=0.03, decay=0.16, click=0.4, drive=1.6):
    rng = random.Random(seed)
    n = seconds(rate, length)
    body = mul(sweep_sine(n, rate, f0, f1, sweep), exp_env(n, rate, decay))
    tick = mul(one_pole_lp(noise(n, rng), rate, 3500.0), exp_env(n, rate, 0.004))
    return fade_out(normalise(soft_clip(mix((1.0, body), (click, tick)), drive)), rate)


def snare(rate, seed, length=0.35, tone=190.0, tone_decay=0.05, noise_decay=0.11, bright=5200.0, q=0.8):
    rng = random.Random(seed)
    n = seconds(rate, length)
    body = mul(sweep_sine(n, rate, tone * 1.6, tone, 0.01), exp_env(n, rate, tone_decay))
    rattle = svf(noise(n, rng), rate, bright, q, "bp")
    rattle = mul(rattle, exp_env(n, rate, noise_decay))
    return fade_out(normalise(soft_clip(mix((0.8, body), (1.6, rattle)), 1.3)), rate)


def hat(rate, seed, length=0.12, decay=0.03, cutoff=7000.0):
    rng = random.Random(seed)
    n = seconds(rate, length)
    metal = mix(*[(0.25, square(n, rate, f)) for f in (317.0, 421.0, 563.0, 781.0)])
    hiss = noise(n, rng)
    body = one_pole_hp(one_pole_hp(mix((0.6, hiss), (0.5, metal)), rate, cutoff), rate, cutoff)
    return fade_out(normalise(mul(body, exp_env(n, rate, decay))), rate)


def keys(rate, notes, length=1.1, seed=0):
    n = seconds(rate, length)
    out = silence(n)
    for j, midi in enumerate(notes):
        f = 440.0 * 2.0 ** ((midi - 69) / 12.0)
        for h, (amp, dec) in enumerate(((1.0, 0.6), (0.45, 0.35), (0.25, 0.2), (0.12, 0.12), (0.06, 0.08))):
            partial = sweep_sine(n, rate, f * (h + 1) * 1.0007, f * (h + 1), 1.0, phase=0.3 * j + h)
            env = exp_env(n, rate, dec, attack_s=0.002)
            for i in range(n):
                out[i] += amp * partial[i] * env[i]
    return fade_out(normalise(out), rate)


def bass(rate, midi, length=0.8, cutoff=600.0, env_amount=3.0, q=2.5, decay=0.35, sub=0.5):
    n = seconds(rate, length)
    f = 440.0 * 2.0 ** ((midi - 69) / 12.0)
    osc = mix((0.7, saw(n, rate, f)), (0.5, saw(n, rate, f * 1.004)), (sub, sweep_sine(n, rate, f / 2, f / 2, 1.0)))
    fenv = [1.0 + env_amount * v for v in exp_env(n, rate, 0.08)]
    body = svf(osc, rate, cutoff, q, "lp", fenv)
    amp = adsr(n, rate, 0.003, decay, 0.5, length - 0.12, 0.1)
    return fade_out(normalise(soft_clip(mul(body, amp), 1.4)), rate)


def pad_chord(rate, notes, length, detune, cutoff, seed):
    rng = random.Random(seed)
    n = seconds(rate, length)
    out = silence(n)
    for midi in notes:
        f = 440.0 * 2.0 ** ((midi - 69) / 12.0)
        for d in (-detune, 0.0, detune):
            s = saw(n, rate, f * (1.0 + d), phase=rng.random())
            for i in range(n):
                out[i] += s[i]
    lfo = [1.0 + 0.4 * math.sin(TAU * 0.7 * i / rate) for i in range(n)]
    out = svf(out, rate, cutoff, 1.2, "lp", lfo)
    env = adsr(n, rate, 0.25, 0.3, 0.8, length - 0.5, 0.45)
    return fade_out(normalise(mul(out, env)), rate)


def formant_stab(rate, midi, formants, length, buzz="pulse", vibrato=0.0):
    n = seconds(rate, length)
    f = 440.0 * 2.0 ** ((midi - 69) / 12.0)
    phase, src = 0.0, []
    for i in range(n):
        p = phase - math.floor(phase)
        src.append((1.0 if p < 0.12 else -0.14) if buzz == "pulse" else 2.0 * p - 1.0)
        phase += f * (1.0 + vibrato * math.sin(TAU * 5.5 * i / rate)) / rate
    out = mix(*[(g, svf(src, rate, fc, 9.0, "bp")) for fc, g in formants])
    env = adsr(n, rate, 0.012, 0.12, 0.6, length - 0.1, 0.09)
    return fade_out(normalise(soft_clip(mul(out, env), 1.5)), rate)


def synth_chord(rate, notes, length):
    n = seconds(rate, length)
    out = silence(n)
    for midi in notes:
        f = 440.0 * 2.0 ** ((midi - 69) / 12.0)
        for s in (saw(n, rate, f * 0.997), square(n, rate, f * 1.003, 0.4)):
            for i in range(n):
                out[i] += s[i]
    fenv = [0.3 + 5.0 * v for v in exp_env(n, rate, 0.18)]
    out = svf(out, rate, 900.0, 3.0, "lp", fenv)
    env = adsr(n, rate, 0.004, 0.2, 0.55, length - 0.15, 0.14)
    return fade_out(normalise(mul(out, env)), rate)


def fx_zap(rate, seed, length, f0, f1, sweep, noise_amount):
    rng = random.Random(seed)
    n = seconds(rate, length)
    tone = sweep_sine(n, rate, f0, f1, sweep)
    grit = svf(noise(n, rng), rate, 2500.0, 4.0, "bp", [0.2 + 2.0 * v for v in exp_env(n, rate, length / 2)])
    ring = [math.sin(TAU * 53.0 * i / rate) for i in range(n)]
    out = mix((1.0, mul(tone, ring)), (noise_amount, grit))
    return fade_out(normalise(mul(out, exp_env(n, rate, length / 3, attack_s=0.005))), rate)


def drum_break(rate, pattern, bpm, bars_steps, kick_s, snare_s, hat_s, swing=0.0):
    """A one-bar pattern of sixteenth steps: k kick, s snare, h hat, g ghost snare, o open hat."""
    step = 60.0 / bpm / 4.0
    n = seconds(rate, step * bars_steps) + seconds(rate, 0.15)
    left, right = silence(n), silence(n)
    for i, ch in enumerate(pattern):
        if ch == ".":
            continue
        t = i * step + (swing * step if i % 2 else 0.0)
        start = seconds(rate, t)
        sound, gain, pan = {
            "k": (kick_s, 1.0, 0.0), "s": (snare_s, 0.85, 0.05), "g": (snare_s, 0.3, 0.1),
            "h": (hat_s, 0.35, 0.3), "o": (hat_s, 0.5, 0.3)}[ch]
        lg = math.cos((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        rg = math.sin((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        for j, v in enumerate(sound):
            if start + j >= n:
                break
            left[start + j] += v * gain * lg
            right[start + j] += v * gain * rg
    m = max(max(abs(v) for v in left), max(abs(v) for v in right), 1e-9)
    return fade_out([v * 0.89 / m for v in left], rate), fade_out([v * 0.89 / m for v in right], rate)


def lofi(x, bits=9, hold=3, cutoff=6000.0, rate=48000):
    return normalise(one_pole_lp(crush(x, bits, hold), rate, cutoff))


# ---------------------------------------------------------------- the kit

def build_kit():
    """(file name, rate, (left, right)) for every pad, in pad order."""
    kit = []

    def add(name, rate, pair):
        kit.append((name, rate, pair))

    r48, r44 = 48000, 44100
    add("GhostKick1.wav", r48, stereo([0.55 * v for v in kick(r48, 1, length=0.3, decay=0.07, click=0.15)]))
    add("Kick1.wav", r48, stereo(kick(r48, 2)))
    add("Hat1.wav", r48, stereo(hat(r48, 3), pan=0.15))
    add("Snare1.wav", r48, stereo(snare(r48, 4), width_delay=12))
    add("BBFx.wav", r44, stereo(fx_zap(r44, 5, 0.7, 2400.0, 90.0, 0.12, 0.4), width_delay=220))
    add("BB2Piano1.wav", r44, stereo(keys(r44, [57, 60, 64, 67], length=0.8), width_delay=18))
    add("BB2Piano2.wav", r44, stereo(keys(r44, [53, 57, 60, 64], length=0.75), width_delay=18))
    add("CatBass.wav", r44, stereo(bass(r44, 33)))
    add("GhostKick2.wav", r44, stereo([0.5 * v for v in kick(r44, 9, length=0.28, f0=120.0, decay=0.06, click=0.1)]))
    add("Kick2.wav", r48, stereo(kick(r48, 10, length=0.6, f0=180.0, f1=52.0, decay=0.22, click=0.6, drive=2.4)))
    add("Hat2.wav", r44, stereo(hat(r44, 11, length=0.25, decay=0.08, cutoff=6000.0), pan=-0.15))
    add("Snare2.wav", r48, stereo(snare(r48, 12, tone=230.0, noise_decay=0.16, bright=4200.0, q=0.6), width_delay=20))
    add("CatKick1.wav", r44, stereo([0.6 * v for v in kick(r44, 13, length=0.32, f0=110.0, f1=55.0, decay=0.08)]))
    add("CatKick2.wav", r44, stereo(kick(r44, 14, length=0.45, f0=130.0, f1=45.0, decay=0.14, click=0.25, drive=1.2)))
    add("CatHat.wav", r44, stereo(hat(r44, 15, length=0.1, decay=0.02, cutoff=8500.0), pan=0.2))
    add("CatSnare.wav", r44, stereo(snare(r44, 16, tone=170.0, tone_decay=0.07, noise_decay=0.09, bright=3600.0), width_delay=15))
    add("lofiGhostKick1.wav", r48, stereo(lofi([0.6 * v for v in kick(r48, 17, length=0.3, decay=0.07)], 8, 4, 4500.0)))
    add("lofiKick1.wav", r48, stereo(lofi(kick(r48, 18, length=0.5, decay=0.18, drive=2.0), 8, 4, 4500.0)))
    add("lofiHat1.wav", r48, stereo(lofi(hat(r48, 19, length=0.14, decay=0.035), 7, 3, 9000.0), pan=0.1))
    add("lofiSnare1.wav", r48, stereo(lofi(snare(r48, 20, noise_decay=0.13), 8, 4, 5000.0), width_delay=10))
    add("CatDreamy.wav", r44, stereo(pad_chord(r44, [60, 64, 67, 71], 1.3, 0.004, 1800.0, 21), width_delay=300))
    add("CatDreamy2.wav", r44, stereo(pad_chord(r44, [57, 60, 64, 69], 1.3, 0.006, 1400.0, 22), width_delay=420))
    add("lofiBass1.wav", r44, stereo(lofi(bass(r44, 36, cutoff=450.0, q=1.5), 9, 2, 3000.0, r44)))
    add("lofiBass2.wav", r44, stereo(lofi(bass(r44, 31, length=0.8, cutoff=350.0, env_amount=5.0), 9, 2, 2500.0, r44)))
    add("Stab.wav", r44, stereo(formant_stab(r44, 57, [(730.0, 1.0), (1090.0, 0.5), (2440.0, 0.25)], 0.6), width_delay=40))
    add("BPSaxStab.wav", r44, stereo(formant_stab(r44, 62, [(550.0, 1.0), (1500.0, 0.6), (2600.0, 0.3)], 0.55, "saw", 0.006), width_delay=60))
    add("BPSynth.wav", r44, stereo(synth_chord(r44, [48, 55, 60, 63], 0.9), width_delay=90))

    k, s, h = kick(r44, 27), snare(r44, 28), hat(r44, 29)
    add("BPBreak.wav", r44, drum_break(r44, "k.h.s.hgk.k.s.ho", 100.0, 16, k, s, h, swing=0.12))
    k2, s2, h2 = kick(r44, 30, f0=140.0, decay=0.12), snare(r44, 31, tone=210.0), hat(r44, 32, decay=0.02)
    add("BPBreak2.wav", r44, drum_break(r44, "k.hkshg.khk.shgo", 104.0, 16, k2, s2, h2, swing=0.08))

    add("BPBass.wav", r44, stereo(bass(r44, 38, length=0.7, cutoff=800.0, q=4.0, decay=0.2)))
    big = sweep_sine(seconds(r44, 1.0), r44, 110.0, 41.2, 0.04)
    big = soft_clip(mul(big, exp_env(len(big), r44, 0.55)), 2.5)
    add("BPBass2.wav", r44, stereo(fade_out(normalise(big), r44)))
    add("BPFx.wav", r44, stereo(fx_zap(r44, 33, 0.7, 120.0, 3200.0, 0.25, 0.7), width_delay=500))
    return kit


def write_wav(path, rate, left, right):
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack("<hh", max(-32768, min(32767, int(round(l * 32767.0)))),
                              max(-32768, min(32767, int(round(r * 32767.0)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "resources", "stockkit")
    os.makedirs(out_dir, exist_ok=True)
    for name, rate, (left, right) in build_kit():
        write_wav(os.path.join(out_dir, name), rate, left, right)
        print(f"{name}: {len(left)} frames at {rate} Hz")


if __name__ == "__main__":
    main()
