#!/usr/bin/env python3
"""Writes data/demo/campaign.input: the whole campaign played from a fresh install.

From the splash through the menu into the mission selection, then missions 0 to 9 in order, each
won by its own demo script (data/demo/missionN_*.input, written to start in "GamePlay"), with the
completion panel's Next back to the selection between them. Mission by mission the tool plays the
campaign so far through the runner and reads its log, the way a player watches the screen: it waits
for the mission's completion panel, lets go of every stick, key and finger still held, and taps
Next a moment later. Each mission is chosen so that "GamePlay" loads on a whole second, so its
script's times move by a whole number of seconds and land on the same frames as when it is played
on its own.

    python3 tools/campaign/make_campaign.py --exe build/app/ironwing
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEMO = os.path.join(ROOT, "data", "demo")
FPS = 60
MISSIONS = ["mission0_touch.input", "mission1_win.input", "mission2_win.input", "mission3_win.input",
            "mission4_complete.input", "mission5_laser.input", "mission6_win.input", "mission7_win.input",
            "mission8_win.input", "mission9_laser.input"]
LOAD_DELAY = 151        # frames from the mission button's click to "GamePlay" loaded (2.5 s + a frame)
PANEL_READ = 1.0        # seconds the completion panel is read before letting go of the controls
NEXT_AFTER = 0.5        # ... and before Next is tapped
CHOOSE_AFTER = 0.5      # seconds in the selection before the next mission is chosen


def actions(path):
    """(time, rest of the line) for every action of a script, comments dropped."""
    out = []
    with open(path) as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            t, rest = line.split(None, 1)
            out.append((float(t), rest))
    return out


class Held:
    """What a script still holds down: axes off zero, keys, named buttons, fingers."""

    def __init__(self):
        self.axes, self.keys, self.buttons, self.fingers = {}, set(), set(), {}

    def see(self, rest):
        w = rest.split()
        if w[0] == "axis":
            name, value = " ".join(w[1:-1]), float(w[-1])
            if value == 0:
                self.axes.pop(name, None)
            else:
                self.axes[name] = value
        elif w[0] in ("key", "button") and w[1] in ("down", "up"):
            held = self.keys if w[0] == "key" else self.buttons
            (held.add if w[1] == "down" else held.discard)(w[2])
        elif w[0] == "pointer" and len(w) == 5:
            if w[1] == "up":
                self.fingers.pop(w[2], None)
            else:
                self.fingers[w[2]] = (w[3], w[4])

    def release(self):
        out = [f"axis {a} 0" for a in sorted(self.axes)]
        out += [f"key up {k}" for k in sorted(self.keys)]
        out += [f"button up {b}" for b in sorted(self.buttons)]
        out += [f"pointer up {i} {x} {y}" for i, (x, y) in sorted(self.fingers.items())]
        self.__init__()
        return out


def fmt(t):
    return f"{t:.4f}".rstrip("0").rstrip(".")


def run(exe, lines, seconds, work):
    script = os.path.join(work, "campaign.input")
    with open(script, "w") as f:
        f.write("\n".join(f"{fmt(t)} {a}" for t, a in lines) + "\n")
    settings = os.path.join(work, "fresh.db")
    if os.path.exists(settings):
        os.remove(settings)
    log = os.path.join(work, "log.txt")
    subprocess.run([exe, "run", "--settings", settings, "--input", script, "--seconds", fmt(seconds),
                    "--log", log], check=True)
    with open(log) as f:
        return f.read()


def frames_of(log, text):
    return [int(m.group(1)) for m in re.finditer(r"^\[(\d+)\] " + re.escape(text) + "$", log, re.M)]


def play_mission(exe, lines, selection_at, n, name, work):
    """The campaign so far with mission n chosen and won by its script: (lines up to its completion
    and the controls let go, the frame GamePlay loaded, the time won, the time Next is due); None
    when the mission is not won."""
    # choose the mission so that "GamePlay" loads on a whole second
    load = math.ceil((selection_at + CHOOSE_AFTER * FPS + LOAD_DELAY) / FPS) * FPS
    lines = lines + [((load - LOAD_DELAY) / FPS, f"click Mission{n}")]
    offset = load // FPS
    script = actions(os.path.join(DEMO, name))
    # a script ends with its quit, after the mission is decided; without one, allow a minute
    end = max((t for t, a in script if a == "quit"), default=max(t for t, a in script) + 60)
    mission = [(t + offset, a) for t, a in script if a != "quit"]
    log = run(exe, lines + mission, offset + end, work)
    if load not in frames_of(log, 'scene "GamePlay" loaded'):
        sys.exit(f"mission {n}: GamePlay did not load on frame {load}")
    done = [f for f in frames_of(log, "completion panel shown") if f >= load]
    if not done:
        return None
    won = done[0] / FPS
    held = Held()
    for t, a in mission:
        if t <= won:
            lines.append((t, a))
            held.see(a)
    let_go = won + PANEL_READ
    lines += [(let_go, a) for a in held.release()]
    return lines, load, won, math.ceil((let_go + NEXT_AFTER) * FPS) / FPS


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--out", default=os.path.join(DEMO, "campaign.input"))
    ap.add_argument("--work", help="keep the runs' scripts and logs in this folder")
    args = ap.parse_args()

    lines = [(4.0, "click Btn_Play")]       # the splash hands over at 3 s; the selection opens at 7 s
    selection_at = 422                       # frame "LevelsSelection" loads after that Play
    notes = []
    with tempfile.TemporaryDirectory() as temp:
        work = args.work or temp
        os.makedirs(work, exist_ok=True)
        tap = None  # the previous completion panel's Next, not yet in `lines`
        for n, name in enumerate(MISSIONS):
            # Physics steps carry their leftover time across scenes, and a panel holds scaled time
            # still: tapped a frame or two later, Next shifts the steps of the next mission against
            # its frames, as a player's hesitation does. The first delay that wins is kept.
            for wait in range(6) if tap is not None else [0]:
                tried = list(lines)
                at = selection_at
                if tap is not None:
                    tried.append((tap + wait / FPS, "click Btn_Next"))
                    at = round((tap + wait / FPS) * FPS) + 1
                result = play_mission(args.exe, tried, at, n, name, work)
                if result:
                    break
                print(f"mission {n}: not won with Next {wait} frames later", file=sys.stderr)
            if not result:
                sys.exit(f"mission {n}: {name} did not complete the mission in the campaign")
            lines, load, won, tap = result
            notes.append(f"mission {n}: {name}, GamePlay at {load / FPS:.0f} s, won at {won:.2f} s")
            print(notes[-1], file=sys.stderr)
        lines.append((tap, "click Btn_Next"))
        selection_at = round(tap * FPS) + 1
    lines.append(((selection_at + FPS) / FPS, "quit"))
    with open(args.out, "w") as f:
        f.write("# The whole campaign from a fresh install: the splash, the menu, the mission selection, then\n"
                "# missions 0 to 9 in order, each won by play, each completion panel's Next back to the\n"
                "# selection; the run ends in the selection with every mission open.\n"
                "#   ironwing run --settings fresh.db --input data/demo/campaign.input --dump campaign.json\n"
                "# Written by tools/campaign/make_campaign.py from the mission scripts; run it again when\n"
                "# one of them changes. Where each mission is played:\n")
        for note in notes:
            f.write(f"#   {note}\n")
        f.write("screen 1920x1080\n")  # pointer positions are scaled from it to the screen played on
        f.write("\n".join(f"{fmt(t)} {a}" for t, a in lines) + "\n")


if __name__ == "__main__":
    main()
