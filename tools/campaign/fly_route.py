#!/usr/bin/env python3
"""Writes the input scripts that fly the hero through a mission: to its pickups, to its laser targets
or into its car, in order.

It plays the way a player does, looking at the screen between moves: every half second (less near
a goal) it runs the mission again from the start with the moves so far, reads where the hero, the
camera and the goals are from the runner's state dump, and chooses the next turn and climb of the
look axes toward the next goal. The result is a plain input script: replaying it needs nothing of
this tool. Each script written is played once more at the end and must win or lose as it claims.

    python3 tools/campaign/fly_route.py --exe build/app/ironwing [--mission 8]

A route is a list of legs, flown in order:
    ("take", NAME)        fly into a pickup of the mission's group until it is gone
    ("via", (x, y, z))    fly through a point of the air (streets and roofs stand in a straight line)
    ("land", (x, y, z))   come down on the roof or street at the point and stand there
    ("laser", NAME)       turn to face a target of the group, switch the laser on until the beam
                          has hit it, and off again
    ("board", NAME)       fly low into the car until its controls come up, then let gravity back
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Mission 1: the drive after the car set comes up, in seconds after the hero got in.
M1_WIN_DRIVE = [(0.1333, "key down W"), (8.1333, "key up W"), (9.1333, "quit")]
M1_CRASH_DRIVE = [(0.1333, "key down W"), (3.1333, "key up W"), (3.6333, "key down A"), (4.2833, "key up A"),
                  (4.2833, "key down D"), (5.1833, "key up D"), (10.7333, "key down S"), (12.1333, "key up S"),
                  (41.1333, "quit")]

ROUTES = {
    1: {"legs": [("via", (60, 10, -100)), ("via", (-50, 9, -100)), ("board", "CarBody")],
        "scripts": [
            ("mission1_win.input", True, M1_WIN_DRIVE,
             "Mission 1 won: the hero takes off in the street at (100, -100), flies west down it and turns\n"
             "# south into the avenue where the car shown on the map waits, 180 m away; he comes down into it\n"
             "# from the north, enters it through its \"CarController\" trigger and Z gives gravity back. The\n"
             "# car set takes over and W drives the car up the avenue through both checkpoints."),
            ("mission1_crash.input", False, M1_CRASH_DRIVE,
             "Mission 1 lost: the hero flies to the car and enters it as in the won run, but the driver\n"
             "# swerves into the oncoming kerb lane and stops there; the traffic car that loops round the\n"
             "# next block drives into it and the mission fails."),
        ]},
    5: {"legs": [("via", (200, 34, -258)), ("via", (160, 34, -262)), ("land", (145, 28, -275)),
                 ("laser", "Dealer1"),
                 ("via", (160, 30, -240)), ("via", (160, 12, -125)), ("land", (168, 0, -97)),
                 ("laser", "Dealer2")],
        "scripts": [
            ("mission5_laser.input", True, None,
             "Mission 5 won with the laser: the hero follows the markers to the two dealers, one on the\n"
             "# roof of the 28 m tower at (140, -280), the other on the pavement of the side street at\n"
             "# z = -100, 130 m north. He lands on the roof, turns to face the first and switches the laser\n"
             "# on until it has set him alight, flies up the avenue at x = 160, lands in the side street and\n"
             "# does the same; 5 seconds after the second is hit the group is empty."),
        ]},
    8: {"legs": [("take", "Ammo1"), ("take", "Ammo2"), ("take", "Ammo3"), ("take", "Ammo4")],
        "scripts": [
            ("mission8_win.input", True, None,
             "Mission 8 won in the air: the hero takes off and flies to the superpower ammo on the four\n"
             "# rooftops shown on the map, one after another, steering with the look axes."),
        ]},
    9: {"legs": [("land", (15, 40, 35)), ("laser", "Agent1"),
                 ("via", (80, 20, 10)), ("land", (95, 12, 5)), ("laser", "Agent2"),
                 ("via", (80, 16, -30)), ("via", (80, 9, -98)), ("land", (48, 0, -103)), ("laser", "Dealer2"),
                 ("via", (34, 12, -100)), ("via", (-40, 30, -60)), ("land", (-72, 0, -57)), ("laser", "Dealer1")],
        "scripts": [
            ("mission9_laser.input", True, None,
             "Mission 9 won in the air: the hero follows the markers to the four targets spread over the\n"
             "# city and lands within sight of each in turn: the agent on the 40 m tower at (20, 40), the\n"
             "# agent on the 12 m tower at (100, 0), the dealer on the pavement of the street at z = -100 and\n"
             "# the dealer on the pavement of the street at z = -60. Each time he turns to face the target\n"
             "# and switches the laser on until it is hit: agents drop at once, dealers burn for 5 seconds."),
        ]},
}

OK_AT, FLY_AT, GO_AT = 4.0, 5.0, 6.0
YAW_RATE, PITCH_RATE = 70.0, 200.0  # degrees a second of camera turn per unit of "Mouse X" / "Mouse Y"
ORBIT_RATE = 240.0  # ... of "Mouse X" while the hero holds still and the camera orbits him
APPROACH = 3.0      # metres above a pickup or a landing spot while still far from it
VIA_REACH = 6.0     # metres from a point of the air that count as through it
LAND_REACH = 1.5    # metres from a landing spot that count as standing on it
BOARD_HEIGHT = 1.3  # metres above the car's origin: over its chassis, inside its trigger
TURN_RATE = {True: 55.0, False: 75.0}  # degrees a second of the hero's own turn per unit, flying / on foot
AIM = 0.9           # metres above a target's feet where the beam is aimed
AIM_TOLERANCE = 0.6  # degrees off the target's bearing that still fire
FIRE_PATIENCE = 0.5  # seconds of beam without a hit before the aim is taken again
STALL = 4.0         # seconds of full stick without moving that end the attempt
CREEP = 0.3         # "Vertical" of the slow walk that lets the hero turn on foot


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        r = find(o.get("children", []), name)
        if r:
            return r
    return None


def component(obj, kind):
    return next((c for c in obj["components"] if c.get("type") == kind), None)


def run(exe, mission, lines, seconds, work):
    """Plays the mission with the script so far; the state dump and the log at the end."""
    script = os.path.join(work, "route.input")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    settings = os.path.join(work, "s.db")
    if os.path.exists(settings):
        os.remove(settings)
    dump, log = os.path.join(work, "dump.json"), os.path.join(work, "log.txt")
    subprocess.run([exe, "run", "GamePlay", "--settings", settings, "--set", f"CurrentLevel={mission}",
                    "--input", script, "--seconds", f"{seconds:.4f}", "--dump", dump, "--log", log], check=True)
    with open(dump) as f, open(log) as g:
        return json.load(f), g.read()


def signed(a):
    a = math.fmod(a, 360.0)
    if a > 180:
        a -= 360
    if a < -180:
        a += 360
    return a


def clamp(v, lo=-1.0, hi=1.0):
    return max(lo, min(hi, v))


class Pilot:
    """The moves so far and the axes as they stand."""

    def __init__(self):
        self.lines = [f"{OK_AT} click Ok", f"{FLY_AT} click Btn_Fly"]
        self.t = GO_AT
        self.axes = {"Vertical": 0.0, "Mouse X": 0.0, "Mouse Y": 0.0}
        self.last_fly = FLY_AT

    def act(self, what):
        self.lines.append(f"{round(self.t, 4)} {what}")

    def axis(self, name, value):
        if value != self.axes[name]:
            self.act(f"axis {name} {value}")
            self.axes[name] = value

    def still(self):
        for name in self.axes:
            self.axis(name, 0.0)

    def take_off(self):
        self.act("click Btn_Fly")
        self.last_fly = self.t


def fly_toward(pilot, hero, cam, flying, goal, surface, pickup=False):
    """One step of flight toward `goal`; `surface` when the goal lies on a roof or a street to come
    down on. Returns the step length and the distance left. A `pickup` is flown as mission 8's route
    was first written (its script is replayed inside the campaign, where it must stay as it is)."""
    p = hero["position"]
    flat = math.hypot(goal[0] - p[0], goal[2] - p[2])
    if not flying and (flat > 8 or p[1] < goal[1] - 3) and pilot.t - pilot.last_fly > 1.5:
        pilot.take_off()
        return 0.5, flat
    # Walls and roof edges stop a flight aimed at a goal from below its roof: come in a little above
    # it and glide down onto it over the last metres, once above it (touching the roof lands the
    # hero, who then walks the rest).
    if flying and surface:
        glide = flat <= 15 and (pickup or p[1] > goal[1])
        aim = [goal[0], goal[1] + (0.5 if glide else APPROACH), goal[2]]
    else:
        aim = list(goal)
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
    print(f"t={pilot.t:6.2f} at ({p[0]:6.1f},{p[1]:5.1f},{p[2]:6.1f}) {dist:5.1f} m"
          f" {'fly' if flying else 'foot'} yaw err {yaw_err:6.1f} pitch err {pitch_err:6.1f}", file=sys.stderr)
    pilot.axis("Vertical", nv)
    # Held still, the hero lets the camera orbit him, much faster than he turns himself.
    rate = YAW_RATE if nv or pickup else ORBIT_RATE
    pilot.axis("Mouse X", round(clamp(yaw_err / (rate * step)), 3))
    pilot.axis("Mouse Y", round(clamp(pitch_err / (PITCH_RATE * step)), 3))
    return step, dist


class Laser:
    """Aims the hero (the beam leaves along his own forward axis, level) and fires until a hit."""

    def __init__(self):
        self.fired_at = None
        self.last_yaw = None

    def step(self, pilot, hero, flying, origin, target):
        """One step of a laser leg; None once the target is hit and the beam is off again."""
        fire = find(target.get("children", []), "Fire") if target else None
        # a dealer burns (and goes 5 s later); an agent goes at once
        hit = target is None or (fire is not None and fire.get("active"))
        if self.fired_at is not None:
            if hit:
                pilot.act("click Btn_EyeOff")
                return None
            if pilot.t - self.fired_at > FIRE_PATIENCE:
                print(f"t={pilot.t:6.2f} the beam missed {target['name']}: aiming again", file=sys.stderr)
                pilot.act("click Btn_EyeOff")
                self.fired_at = None
            return 0.1
        if hit:
            return None
        o, g = origin["position"], target["position"]
        if not g[1] < o[1] < g[1] + 1.8:
            sys.exit(f"t={pilot.t:.2f}: the beam at {o[1]:.2f} m passes over or under {target['name']}"
                     f" (feet at {g[1]:.2f} m): land somewhere level with it")
        dx, dz = g[0] - o[0], g[2] - o[2]
        yaw = hero["rotation"][1]
        err = signed(math.degrees(math.atan2(dx, dz)) - yaw)
        turning = self.last_yaw is not None and abs(signed(yaw - self.last_yaw)) > 0.05
        self.last_yaw = yaw
        print(f"t={pilot.t:6.2f} aiming at {target['name']} {math.hypot(dx, dz):5.1f} m away, off by {err:6.2f}",
              file=sys.stderr)
        pilot.axis("Mouse Y", 0.0)
        if abs(err) < AIM_TOLERANCE:
            pilot.axis("Vertical", 0.0)
            pilot.axis("Mouse X", 0.0)
            if not turning:
                pilot.act("click Btn_Eye")
                self.fired_at = pilot.t
            return 0.1
        # On foot the hero turns himself only while he walks (held still, the camera orbits him):
        # a slow step forward with the turn. In the air he turns where he hangs.
        pilot.axis("Vertical", 0.0 if flying else CREEP)
        pilot.axis("Mouse X", round(clamp(err / (TURN_RATE[flying] * 0.1)), 3))
        return 0.1


def leg_step(pilot, leg, laser, d, group, mission):
    """One step of a leg at the moment `d` shows; (seconds to the next look, whether the leg is done)."""
    kind, what = leg
    hero = find(d["objects"], "Player")
    cam = find(d["objects"], "HeroCam")["rotation"]
    flying = component(hero, "HeroCtrl").get("baseState") == "Fly"
    p = hero["position"]
    if kind == "take":
        goal = find(group, what)
        if goal is None:
            return 0, True
        return fly_toward(pilot, hero, cam, flying, goal["position"], True, pickup=True)[0], False
    if kind == "via":
        step, dist = fly_toward(pilot, hero, cam, flying, what, False)
        return step, flying and dist < VIA_REACH
    if kind == "land":
        if not flying and math.hypot(what[0] - p[0], what[2] - p[2]) < LAND_REACH:
            pilot.axis("Vertical", 0.0)
            return 0, True
        return fly_toward(pilot, hero, cam, flying, what, True)[0], False
    if kind == "laser":
        step = laser.step(pilot, hero, flying, find(d["objects"], "origin"), find(group, what))
        return (0, True) if step is None else (step, False)
    if kind == "board":
        if find(d["objects"], "CarControls").get("active"):
            pilot.still()
            pilot.act("key tap Z")  # gravity back: he drops behind the car instead of flying on
            return 0, True
        car = find(d["objects"], what)["position"]
        return fly_toward(pilot, hero, cam, flying, [car[0], car[1] + BOARD_HEIGHT, car[2]], False)[0], False
    sys.exit(f"mission {mission}: unknown leg {kind}")


def hero_at(d):
    return find(d["objects"], "Player")["position"]


def fly(exe, mission, legs, limit, work):
    """Flies the legs; returns the pilot (the moves, the time reached) and the last log."""
    pilot = Pilot()
    leg, laser = 0, Laser()
    # the last target of a laser leg burns a while; a pickup or the car ends the route at once
    wait = legs[-1][0] == "laser"
    completed = False
    stalled = []  # (time, where the hero was) over the last STALL seconds
    while pilot.t < limit:
        d, log = run(exe, mission, pilot.lines, pilot.t + 1e-3, work)
        if find(d["objects"], "FailedPanel").get("active"):
            sys.exit(f"the mission failed by {pilot.t:.2f} s, at leg {leg} {legs[leg]}")
        completed = find(d["objects"], "CompletePanel").get("active")
        if completed:
            break
        group = find(d["objects"], f"Mission{mission}")["children"]
        stalled.append((pilot.t, hero_at(d)))
        while stalled[0][0] < pilot.t - STALL:
            stalled.pop(0)
        if pilot.t - stalled[0][0] > STALL - 1 and pilot.axes["Vertical"] == 1.0 and \
                math.dist(stalled[0][1], stalled[-1][1]) < 0.5:
            sys.exit(f"t={pilot.t:.2f}: the hero has hung at {stalled[-1][1]} for {STALL} s, at leg {leg}"
                     f" {legs[leg]}: a wall stands in the way")
        step = 0
        while step == 0 and leg < len(legs):
            step, done = leg_step(pilot, legs[leg], laser, d, group, mission)
            if done:
                print(f"t={pilot.t:6.2f} leg {leg} {legs[leg]} done", file=sys.stderr)
                leg, laser = leg + 1, Laser()
        if leg == len(legs):
            if not wait:
                break
            pilot.still()
            step = step or 0.5
        pilot.t = round(pilot.t + step, 4)
    else:
        sys.exit(f"the route was not flown within {limit} s")
    if leg < len(legs) and not completed:
        sys.exit(f"the mission ended at {pilot.t:.2f} s before leg {leg} {legs[leg]}")
    return pilot, log


def frame_of(log, text):
    m = re.search(r"^\[(\d+)\] " + re.escape(text) + "$", log, re.M)
    return int(m.group(1)) if m else None


def write_script(path, mission, header, lines):
    with open(path, "w") as f:
        f.write(f"# {header}\n")
        f.write("# Written by tools/campaign/fly_route.py (run it again when the city or the flight changes):\n")
        f.write(f"#   ironwing run GamePlay --set CurrentLevel={mission} --input data/demo/{os.path.basename(path)}\n")
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--mission", type=int, default=8, choices=sorted(ROUTES))
    ap.add_argument("--out", help="folder to write the scripts to (default: data/demo)")
    ap.add_argument("--limit", type=float, default=240.0, help="give up after this many seconds of play")
    args = ap.parse_args()
    route = ROUTES[args.mission]
    out = args.out or os.path.join(ROOT, "data", "demo")
    with tempfile.TemporaryDirectory() as work:
        pilot, log = fly(args.exe, args.mission, route["legs"], args.limit, work)
        for name, wins, tail, header in route["scripts"]:
            lines = list(pilot.lines)
            if tail is None:
                t = pilot.t
                t1 = round(t + 1.0, 4)
                lines += [f"{t1} axis Mouse X 0", f"{t1} axis Mouse Y 0", f"{t1} axis Vertical 0",
                          f"{round(t + 3, 4)} quit"]
            else:
                # the drive starts from the frame the hero got in, as a player reacts to the car set
                got_in = frame_of(log, "Sit into the car boy")
                if got_in is None:
                    sys.exit("the hero never got into the car")
                lines += [f"{round(got_in / 60 + dt, 4)} {a}" for dt, a in tail]
            path = os.path.join(out, name)
            write_script(path, args.mission, header, lines)
            end = max(float(line.split()[0]) for line in lines)
            _, played = run(args.exe, args.mission, lines, end + 0.1, work)
            won = frame_of(played, "completion panel shown")
            lost = frame_of(played, "failure panel shown")
            outcome = f"won on frame {won}" if won is not None else f"lost on frame {lost}" if lost else "undecided"
            print(f"wrote {path}: {outcome}", file=sys.stderr)
            if (won is not None) != wins or (won is None and lost is None):
                sys.exit(f"{name} should {'win' if wins else 'lose'} its mission")


if __name__ == "__main__":
    main()
