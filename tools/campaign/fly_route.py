#!/usr/bin/env python3
"""Writes the input script that flies the hero through a mission's pickups in order.

It plays the way a player does, looking at the screen between moves: every half second (a quarter
near a pickup) it runs the mission again from the start with the moves so far, reads where the hero
and the camera are from the runner's state dump, and chooses the next turn and climb of the look
axes toward the next pickup still in the scene. The result is a plain input script: replaying it
needs nothing of this tool.

    python3 tools/campaign/fly_route.py --exe build/app/ironwing [--mission 8] [--out FILE]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

ROUTES = {
    # mission: (target object names in the order flown, the header comment)
    8: (["Ammo1", "Ammo2", "Ammo3", "Ammo4"],
        "Mission 8 won in the air: the hero takes off and flies to the superpower ammo on the four\n"
        "# rooftops shown on the map, one after another, steering with the look axes."),
}

OK_AT, FLY_AT, GO_AT = 4.0, 5.0, 6.0
YAW_RATE, PITCH_RATE = 70.0, 200.0
APPROACH = 3.0  # metres above a pickup while still far from it  # degrees a second of camera turn per unit of "Mouse X" / "Mouse Y"


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        r = find(o.get("children", []), name)
        if r:
            return r
    return None


def run(exe, mission, lines, seconds, work):
    script = os.path.join(work, "route.input")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    settings = os.path.join(work, "s.db")
    if os.path.exists(settings):
        os.remove(settings)
    dump = os.path.join(work, "dump.json")
    subprocess.run([exe, "run", "GamePlay", "--settings", settings, "--set", f"CurrentLevel={mission}",
                    "--input", script, "--seconds", f"{seconds:.4f}", "--dump", dump,
                    "--log", os.path.join(work, "log.txt")], check=True)
    with open(dump) as f:
        return json.load(f)


def signed(a):
    a = math.fmod(a, 360.0)
    if a > 180:
        a -= 360
    if a < -180:
        a += 360
    return a


def clamp(v, lo=-1.0, hi=1.0):
    return max(lo, min(hi, v))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--mission", type=int, default=8)
    ap.add_argument("--out")
    ap.add_argument("--limit", type=float, default=120.0, help="give up after this many seconds of play")
    args = ap.parse_args()
    targets, header = ROUTES[args.mission]
    out = args.out or os.path.join(os.path.dirname(__file__), "..", "..", "data", "demo",
                                   f"mission{args.mission}_win.input")
    lines = [f"{OK_AT} click Ok", f"{FLY_AT} click Btn_Fly"]
    t = GO_AT
    mx = my = mv = 0.0
    last_fly = FLY_AT
    step = 0.5

    def axis(name, value, current):
        if value != current:
            lines.append(f"{round(t, 4)} axis {name} {value}")
        return value

    with tempfile.TemporaryDirectory() as work:
        while t < args.limit:
            d = run(args.exe, args.mission, lines, t + 1e-3, work)
            if find(d["objects"], "CompletePanel").get("active"):
                break
            left = [o for o in (find(d["objects"], n) for n in targets) if o]
            if not left:
                break
            hero = find(d["objects"], "Player")
            p = hero["position"]
            cam = find(d["objects"], "HeroCam")["rotation"]
            ctrl = next(c for c in hero["components"] if c.get("type") == "HeroCtrl")
            flying = ctrl.get("baseState") == "Fly"
            goal = left[0]["position"]
            flat = math.hypot(goal[0] - p[0], goal[2] - p[2])
            if not flying and (flat > 8 or p[1] < goal[1] - 3) and t - last_fly > 1.5:
                lines.append(f"{round(t, 4)} click Btn_Fly")     # take off for the next roof
                last_fly = t
                t += 0.5
                continue
            # Walls and roof edges stop a flight aimed at a pickup from below its roof: come in a
            # little above it and glide down onto it over the last metres (touching the roof lands
            # the hero, who then walks the rest).
            aim = [goal[0], goal[1] + (APPROACH if flat > 15 else 0.5), goal[2]] if flying else list(goal)
            dx, dy, dz = aim[0] - p[0], aim[1] - p[1], aim[2] - p[2]
            dist = math.sqrt(dx * dx + dy * dy + dz * dz)
            step = 0.1 if dist < 8 else 0.25 if dist < 25 else 0.5
            want_yaw = math.degrees(math.atan2(dx, dz))
            want_pitch = -math.degrees(math.atan2(dy, max(math.hypot(dx, dz), 4.0))) if flying else 0.0
            yaw_err = signed(want_yaw - cam[1])
            pitch_err = signed(cam[0]) - want_pitch
            if flying:
                nv = 1.0 if abs(yaw_err) < (20 if dist < 15 else 60) else 0.0
            else:
                nv = 0.5 if abs(yaw_err) < 45 else 0.0
            print(f"t={t:6.2f} at ({p[0]:6.1f},{p[1]:5.1f},{p[2]:6.1f}) to {left[0]['name']} {dist:5.1f} m"
                  f" {'fly' if flying else 'foot'} yaw err {yaw_err:6.1f} pitch err {pitch_err:6.1f}", file=sys.stderr)
            mv = axis("Vertical", nv, mv)
            mx = axis("Mouse X", round(clamp(yaw_err / (YAW_RATE * step)), 3), mx)
            my = axis("Mouse Y", round(clamp(pitch_err / (PITCH_RATE * step)), 3), my)
            t = round(t + step, 4)
        else:
            sys.exit(f"the route was not flown within {args.limit} s")
    t1 = round(t + 1.0, 4)
    lines += [f"{t1} axis Mouse X 0", f"{t1} axis Mouse Y 0", f"{t1} axis Vertical 0", f"{round(t + 3, 4)} quit"]
    with open(out, "w") as f:
        f.write(f"# {header}\n")
        f.write(f"# Written by tools/campaign/fly_route.py (run it again when the city or the flight changes):\n")
        f.write(f"#   ironwing run GamePlay --set CurrentLevel={args.mission} --input data/demo/{os.path.basename(out)}\n")
        f.write("\n".join(lines) + "\n")
    print(f"wrote {out}: the last pickup taken by {t:.2f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
