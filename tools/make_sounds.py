#!/usr/bin/env python3
"""Synthesises the placeholder sounds: a WAV file for every clip asset (data/assets/audio/*.json)
and for every clip the scenes and templates name, written beside the asset, whose "file" is set
to it. The clip's length in the asset stays what it is (game code times waits by it) and the
sound is made exactly that long. Deterministic: the same assets give the same files.

    tools/make_sounds.py            (from the repository root, or anywhere)

The sound is chosen by the clip's name: click, collect/chime, laser, engine, punch, hit, fanfare,
fail, music, voice, type; anything else gets a short two-tone blip.
"""
import json
import math
import pathlib
import re
import struct
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "data" / "assets"
RATE = 22050
MUSIC_RATE = 11025  # long loops are kept small: 8-bit at 11 kHz is plenty for placeholder music


def env(t, length, attack=0.005, release=0.05):
    """A plain attack/release envelope, so no sound starts or stops with a click."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def note(f, t):
    return math.sin(2 * math.pi * f * t)


def click(t, n):
    return note(2000, t) * math.exp(-t * 80)


def collect(t, n):
    f = 880 if t < n / 2 else 1320
    return 0.6 * (note(f, t) + 0.3 * note(2 * f, t)) * math.exp(-(t % (n / 2)) * 6)


def laser(t, n):
    return 0.35 * (note(220 + 30 * note(6, t), t) + 0.5 * note(440.5, t))


def engine(t, n):
    # A rough low hum: a few harmonics of 55 Hz, so pitch changes read as revs.
    return 0.45 * sum(note(55 * k, t) / k for k in range(1, 6))


def punch(t, n):
    return 0.9 * note(90 * math.exp(-t * 12), t) * math.exp(-t * 18)


def hit(t, n):
    return 0.7 * (note(180, t) + 0.6 * note(377, t)) * math.exp(-t * 25)


def fanfare(t, n):
    steps = [523.25, 659.25, 783.99, 1046.5]
    i = min(int(t / (n / len(steps))), len(steps) - 1)
    return 0.45 * (note(steps[i], t) + 0.3 * note(steps[i] * 2, t))


def fail(t, n):
    f = 392 * math.exp(-t * 0.9)
    return 0.5 * (note(f, t) + 0.4 * note(f * 1.5, t))


def music(t, n):
    # Four bars of I-vi-IV-V, two seconds each, looping.
    chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    bar = int(t / 2) % 4
    beat = t % 0.5
    pad = sum(note(f, t) for f in chords[bar]) / 3
    bass = note(chords[bar][0] / 2, t) * math.exp(-beat * 4)
    return 0.3 * pad + 0.3 * bass


def voice(t, n):
    # Syllable-like blips at a speaking pace.
    syllable = t % 0.18
    f = 180 + 60 * note(0.7, t) + 40 * ((int(t / 0.18) * 7) % 5)
    return 0.5 * note(f, t) * note(3 * f, t) * math.exp(-syllable * 12)


def tick(t, n):
    return 0.6 * note(3200, t) * math.exp(-t * 150)


def blip(t, n):
    return 0.5 * note(660 if t < n / 2 else 990, t) * math.exp(-(t % (n / 2)) * 10)


RECIPES = [
    (r"click|button|tap", click),
    (r"collect|chime|checkpoint|coin|sparkle|power", collect),
    (r"laser|beam", laser),
    (r"engine|car|motor", engine),
    (r"punch|kick", punch),
    (r"hit|hurt|damage", hit),
    (r"fanfare|complete|win|well_?done|success", fanfare),
    (r"fail|over|lose|sting|dead", fail),
    (r"music|theme|loop", music),
    (r"voice|story|speech", voice),
    (r"type|typing|tick|key", tick),
]


def recipe(name):
    for pattern, fn in RECIPES:
        if re.search(pattern, name, re.IGNORECASE):
            return fn
    return blip


def write_wav(path, fn, length, rate, eight_bit):
    count = max(1, round(length * rate))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1 if eight_bit else 2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(count):
            t = i / rate
            x = max(-1.0, min(1.0, fn(t, length) * env(t, length)))
            frames += struct.pack("B", int(128 + x * 127)) if eight_bit else struct.pack("<h", int(x * 32767))
        w.writeframes(bytes(frames))


def named_clips():
    """Every audio/... .json path the scenes and templates name."""
    names = set(p.relative_to(ASSETS).as_posix() for p in (ASSETS / "audio").glob("*.json"))
    for data in list((ROOT / "data" / "scenes").glob("*.json")) + list((ASSETS / "templates").rglob("*.json")):
        names.update(re.findall(r'"(audio/[^"]+\.json)"', data.read_text()))
    return sorted(names)


def main():
    made = 0
    for clip in named_clips():
        asset = ASSETS / clip
        doc = json.loads(asset.read_text()) if asset.exists() else {"length": 0.3}
        length = float(doc["length"])
        stem = pathlib.PurePosixPath(clip).stem
        fn = recipe(stem)
        long_loop = fn is music
        wav = asset.with_suffix(".wav")
        write_wav(wav, fn, length, MUSIC_RATE if long_loop else RATE, long_loop)
        doc["file"] = pathlib.PurePosixPath(clip).with_suffix(".wav").as_posix()
        asset.write_text(json.dumps(doc) + "\n")
        made += 1
        print(f"{clip}: {fn.__name__}, {length} s -> {doc['file']}")
    print(f"{made} sounds")


if __name__ == "__main__":
    main()
