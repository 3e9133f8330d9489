#!/usr/bin/env python3
"""Turns a mission script played with axes and clicks into the same play with fingers only.

The stick axes ("Horizontal", "Vertical") become a thumb held on the flying stick at the matching
offset; the look axes ("Mouse X", "Mouse Y") become a second finger dragging over the look pad,
one move every frame, so that the pad reads the same axis values in the same frames; clicks become
taps (down one frame, up the next, which is when a button clicks). The run starts in "GamePlay"
instead of the front end: every time is shifted by the moment the city loads in the source script.

    tools/touch_demo/from_axes.py data/demo/play.input data/demo/mission0_touch.input

The screen points below are the layout of "GamePlay" on its 1920 x 1080 reference canvas (the
runner's default screen); change them with the scene.
"""
import argparse
import math
import os
import sys

FPS = 60
SCENE_LOADED = 11.0          # source script: "GamePlay" loads here (after the front end)
STICK_CENTRE = (260, 260)    # FlyJoystick
STICK_RADIUS = 150
PAD_HOME = (1000, 780)       # where the look finger lands: inside LookPad, clear of every button
PAD_SENSITIVITY = 0.2        # LookPad.sensitivity, axis units per reference pixel a frame
TAPS = {                     # clickable objects by name: their centre on screen
    "Ok": (960, 320),
    "Btn_Fly": (1660, 200),
    "Btn_Next": (960, 540),
}
STICK_FINGER, LOOK_FINGER, TAP_FINGER = 0, 1, 2


def frame_of(t):
    return int(round(t * FPS))


def stamp(frame):
    # Rounded down so the line is due in its own frame and not the next (the runner allows 1e-6).
    return f"{math.floor(frame / FPS * 10000) / 10000:.4f}"


def read(path):
    events = []  # (frame, kind, a, b)
    header = []
    for number, line in enumerate(open(path), 1):
        body = line.split("#", 1)[0].split()
        if not body:
            continue
        t = float(body[0]) - SCENE_LOADED
        verb = body[1]
        if verb == "click" and body[2] in ("Btn_Play", "Mission0"):
            continue  # the front end, which this run skips
        if t < 0:
            sys.exit(f"{path}:{number}: an action before the city loads")
        if verb == "axis":
            events.append((frame_of(t), "axis", " ".join(body[2:-1]), float(body[-1])))
        elif verb == "click":
            if body[2] not in TAPS:
                sys.exit(f"{path}:{number}: no screen point for \"{body[2]}\"")
            events.append((frame_of(t), "tap", body[2], None))
        elif verb == "quit":
            events.append((frame_of(t), "quit", None, None))
        else:
            sys.exit(f"{path}:{number}: \"{verb}\" has no touch form here")
    return events


def convert(events):
    lines = []  # (frame, order, text)
    axes = {"Horizontal": 0.0, "Vertical": 0.0, "Mouse X": 0.0, "Mouse Y": 0.0}
    by_frame = {}
    for e in events:
        by_frame.setdefault(e[0], []).append(e)
    last = max(by_frame)
    stick_down = look_down = False
    stick_at = None
    look_at = list(PAD_HOME)
    for frame in range(0, last + 1):
        for _, kind, a, b in by_frame.get(frame, []):
            if kind == "axis":
                if a not in axes:
                    sys.exit(f"axis \"{a}\" has no touch control in this layout")
                axes[a] = b
            elif kind == "tap":
                x, y = TAPS[a]
                lines.append((frame - 1, 0, f"pointer down {TAP_FINGER} {x} {y}"))
                lines.append((frame, 0, f"pointer up {TAP_FINGER} {x} {y}   # {a}"))
            elif kind == "quit":
                lines.append((frame, 9, "quit"))
        # The thumb on the stick.
        h, v = axes["Horizontal"], axes["Vertical"]
        at = (STICK_CENTRE[0] + h * STICK_RADIUS, STICK_CENTRE[1] + v * STICK_RADIUS)
        if h or v:
            if at != stick_at:
                verb = "move" if stick_down else "down"
                lines.append((frame, 1, f"pointer {verb} {STICK_FINGER} {at[0]:g} {at[1]:g}"))
            stick_down, stick_at = True, at
        elif stick_down:
            lines.append((frame, 1, f"pointer up {STICK_FINGER} {stick_at[0]:g} {stick_at[1]:g}"))
            stick_down, stick_at = False, None
        # The look finger: it lands a frame early (a finger reads no motion in the frame it lands).
        mx, my = axes["Mouse X"], axes["Mouse Y"]
        if mx or my:
            if not look_down:
                look_at = list(PAD_HOME)
                lines.append((frame - 1, 2, f"pointer down {LOOK_FINGER} {look_at[0]:g} {look_at[1]:g}"))
                look_down = True
            look_at[0] += mx / PAD_SENSITIVITY
            look_at[1] += my / PAD_SENSITIVITY
            lines.append((frame, 2, f"pointer move {LOOK_FINGER} {look_at[0]:.3f} {look_at[1]:.3f}"))
        elif look_down:
            lines.append((frame, 2, f"pointer up {LOOK_FINGER} {look_at[0]:.3f} {look_at[1]:.3f}"))
            look_down = False
    lines.sort(key=lambda l: (l[0], l[1]))
    return [f"{stamp(f)} {text}" for f, _, text in lines]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("source")
    ap.add_argument("output")
    args = ap.parse_args()
    body = convert(read(args.source))
    with open(args.output, "w") as out:
        out.write(
            "# Mission 0 flown with fingers only (written by tools/touch_demo/from_axes.py from\n"
            f"# data/demo/{os.path.basename(args.source)}; regenerate it when that script changes):\n"
            "#   ironwing run GamePlay --settings fresh.db --input data/demo/mission0_touch.input --dump touch.json\n"
            "# Finger 2 taps OK and the fly button, finger 0 holds the stick pushed up, finger 1 drags\n"
            "# over the look pad for the turns and the climbs, a frame at a time; at the end finger 2\n"
            "# taps Next on the completion panel.\n"
            "screen 1920x1080\n")
        out.write("\n".join(body) + "\n")


if __name__ == "__main__":
    main()
