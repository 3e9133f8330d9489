#!/usr/bin/env python3
"""The city of the gameplay scene, generated from a seed.

Writes two templates that data/scenes/GamePlay.json instantiates:
  city.json     the ground, the roads, the pavements and the buildings (with their roofs)
  traffic.json  the traffic root: the routes, "Trafic_Path", "TraficOff", the cars and the people

    python3 tools/citygen.py                     # the shipped city (seed 19) into data/assets/templates
    python3 tools/citygen.py --seed 7 --out DIR  # another city somewhere else

The same seed always writes the same bytes. Run it again after changing anything here, and commit
its output with it.

The grid: avenues run north-south at x = -160, -120, ..., 240 and streets east-west at
z = -300, -260, ..., 100, so the city covers 400 x 400 m. Between them lie 10 x 10 blocks 22 m
square (a 16 m lot inside a 3 m pavement, raised 0.15 m); each road is 18 m wide with two lanes
each way, traffic driving on the right.

Routes never cross, so no car ever has to wait for another:
  - block loops go clockwise round one block in the kerb lanes, turning only inside the corner
    between two kerb lanes;
  - column loops go clockwise round a whole column of blocks in the inner lanes, north up one
    avenue and south down the next, turning only on the edge streets, whose kerb lanes the block
    loops of the edge blocks use;
  - every car of a loop drives at the loop's speed, so cars of one loop keep their spacing;
  - people walk round the middle of a pavement, two a block at one pace, some blocks clockwise and
    some the other way.
"""

import argparse
import json
import math
import os
import random
import sys

AVENUES = [-160 + 40 * i for i in range(11)]  # x of the north-south roads
STREETS = [-300 + 40 * j for j in range(11)]  # z of the east-west roads
BLOCK = 20        # from a road's centre line to the next block's centre
LOT = 8           # from a block's centre to its house fronts
ROAD_HALF = 8
KERB = 12
KERB_LANE = 6     # lane centres from the road's centre line
INNER_LANE = 2
CAR_TURN = (3.0, 0.8)    # lead and swing of a car's corner (see rectangle_loop)
WALK_TURN = (2.2, 1.0)
WALK_RING = 10.2         # from a block's centre: the middle of its pavement
PAVEMENT = 0.15   # height of the pavements

# Blocks that mission content rests on keep the height it was laid out for: the checkpoints of
# mission 0 fly down the streets between them and its landing pad lies on the roof of (180, 80),
# and the power-ups of mission 8 lie on their roofs.
LANDMARKS = {
    (-20, -80): 16, (-20, -40): 36, (-20, 0): 24, (-20, 40): 12, (-20, 80): 32,
    (20, -80): 12, (20, -40): 32, (20, 0): 20, (20, 40): 40, (20, 80): 28,
    (60, -80): 40, (60, -40): 28, (60, 0): 16, (60, 40): 36, (60, 80): 24,
    (100, -80): 36, (100, -40): 24, (100, 0): 12, (100, 40): 32, (100, 80): 20,
    (60, -280): 36, (60, -240): 24, (60, -200): 12, (60, -160): 32,
    (100, -280): 32, (100, -240): 20, (100, -200): 40, (100, -160): 28,
    (140, -280): 28, (140, -240): 16, (140, -200): 36, (140, -160): 24,
    (180, 80): 12,
}

# Open squares without buildings, at street level, left for the missions that play on foot or
# start by car (see the closing note of the traffic work for what each is for).
PLAZAS = {
    (-100, -120): "CarPark",      # mission 2: the player's car waits here
    (220, -80): "TrainingYard",   # mission 3: fighting practice
    (-140, -240): "PrisonYard",   # mission 4: the escaped prisoner
    (220, 40): "EnemyZone",       # mission 7
    (-140, 80): "EnemyHouse",     # mission 6: the house the player drives to
}

DEFAULT_SEED = 19

BLOCK_LOOP_SPEED = 6.0    # m/s: half a loop in 10 s
COLUMN_LOOP_SPEED = 10.0
WALK_SPEED = 1.4


def r(v):
    """Rounded for the file: short, and the same on every machine."""
    v = round(v, 3)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def vec(*xs):
    return [r(x) for x in xs]


def box(name, at, size, color, tag=None, collider=True):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = vec(*at)
    o["scale"] = vec(*size)
    comps = [{"type": "BoxCollider"}] if collider else []
    comps.append({"type": "Renderer", "shape": "box", "color": vec(*color)})
    o["components"] = comps
    return o


def blocks():
    for x in AVENUES[:-1]:
        for z in STREETS[:-1]:
            yield (x + BLOCK, z + BLOCK)


# --- the city --------------------------------------------------------------------------------

def building(name, cx, cz, w, d, h, shade):
    """A house: walls up to just under its height, a roof slab tagged "Ground" to land on."""
    roof = 0.2
    wall = box(name, (cx, (h - roof) / 2, cz), (w, h - roof, d), (shade, shade, shade + 0.05, 1))
    top = box(name + "_Roof", (cx, h - roof / 2, cz), (w, roof, d), (0.3, 0.3, 0.32, 1), tag="Ground")
    return [wall, top]


def block_objects(rng, cx, cz):
    name = "Block_%d_%d" % (cx, cz)
    children = []
    if (cx, cz) in PLAZAS:
        # Flush with the road, so a car or a fighter crosses its edge freely.
        children.append(box(PLAZAS[(cx, cz)], (0, 0.005, 0), (2 * KERB, 0.01, 2 * KERB),
                            (0.42, 0.4, 0.36, 1), collider=False))
        if PLAZAS[(cx, cz)] == "EnemyHouse":
            children += building("House", 0, 0, 10, 8, 6, 0.55)
        return {"name": name, "position": vec(cx, 0, cz), "children": children}

    children.append(box("Pavement", (0, PAVEMENT / 2, 0), (2 * KERB, PAVEMENT, 2 * KERB),
                        (0.62, 0.62, 0.6, 1), tag="Ground"))
    shade = lambda: rng.choice((0.45, 0.5, 0.55, 0.6))
    if (cx, cz) in LANDMARKS:
        children += building("Tower", 0, 0, 2 * LOT, 2 * LOT, LANDMARKS[(cx, cz)], shade())
        return {"name": name, "position": vec(cx, 0, cz), "children": children}

    kind = rng.choice(("tower", "pair", "pair", "quad", "quad"))
    if kind == "tower":
        children += building("Tower", 0, 0, 2 * LOT, 2 * LOT, rng.randrange(20, 61, 4), shade())
    elif kind == "pair":
        along_x = rng.random() < 0.5
        for k, off in enumerate((-LOT / 2, LOT / 2)):
            h = rng.randrange(8, 41, 4)
            at = (off, 0) if along_x else (0, off)
            size = (LOT - 0.5, 2 * LOT) if along_x else (2 * LOT, LOT - 0.5)
            children += building("House%d" % (k + 1), at[0], at[1], size[0], size[1], h, shade())
    else:
        k = 0
        for ox in (-LOT / 2, LOT / 2):
            for oz in (-LOT / 2, LOT / 2):
                k += 1
                children += building("House%d" % k, ox, oz, LOT - 0.5, LOT - 0.5, rng.randrange(6, 33, 2), shade())
    return {"name": name, "position": vec(cx, 0, cz), "children": children}


def city(rng):
    span_x = AVENUES[-1] - AVENUES[0] + 2 * ROAD_HALF
    span_z = STREETS[-1] - STREETS[0] + 2 * ROAD_HALF
    mid_x = (AVENUES[0] + AVENUES[-1]) / 2
    mid_z = (STREETS[0] + STREETS[-1]) / 2
    roads = []
    for x in AVENUES:
        roads.append(box("Avenue_%d" % x, (x, 0.002, mid_z), (2 * ROAD_HALF, 0.004, span_z),
                         (0.2, 0.2, 0.22, 1), collider=False))
        roads.append(box("Avenue_%d_Line" % x, (x, 0.005, mid_z), (0.2, 0.004, span_z),
                         (0.9, 0.85, 0.5, 1), collider=False))
    for z in STREETS:
        roads.append(box("Street_%d" % z, (mid_x, 0.003, z), (span_x, 0.004, 2 * ROAD_HALF),
                         (0.2, 0.2, 0.22, 1), collider=False))
        roads.append(box("Street_%d_Line" % z, (mid_x, 0.006, z), (span_x, 0.004, 0.2),
                         (0.9, 0.85, 0.5, 1), collider=False))
    return {
        "name": "City",
        "children": [
            box("Ground", (0, -0.5, 0), (2000, 1, 2000), (0.3, 0.35, 0.3, 1), tag="Ground"),
            {"name": "Roads", "children": roads},
            {"name": "Blocks", "children": [block_objects(rng, cx, cz) for cx, cz in blocks()]},
        ],
    }


# --- routes ------------------------------------------------------------------------------------

def rectangle_loop(x0, z0, x1, z1, lead, swing, clockwise=True):
    """Waypoints round a rectangle (x east, z north), three at each corner: `lead` metres before it
    on the side that arrives, one pushed `swing` metres out of the corner, and `lead` metres after
    it. A follower heads for the next point as soon as it is within 2 m of the current one, which
    cuts every corner; pushing the middle point out keeps the turn on its lane."""
    nw, ne, se, sw = (x0, z1), (x1, z1), (x1, z0), (x0, z0)
    north, east, south, west = (0, 1), (1, 0), (0, -1), (-1, 0)
    if clockwise:
        corners = [(nw, north, east), (ne, east, south), (se, south, west), (sw, west, north)]
    else:
        corners = [(nw, west, south), (sw, south, east), (se, east, north), (ne, north, west)]
    pts = []
    for (cx, cz), (ix, iz), (ox, oz) in corners:
        pts.append((cx - ix * lead, cz - iz * lead))
        pts.append((cx + (ix - ox) * swing, cz + (iz - oz) * swing))
        pts.append((cx + ox * lead, cz + oz * lead))
    return pts


def loop_length(pts):
    return sum(math.dist(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts)))


def start_on(pts, fraction):
    """A place `fraction` of the way round a closed polyline, and the index of the next point."""
    goal = fraction * loop_length(pts)
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        seg = math.dist(a, b)
        if goal <= seg:
            t = goal / seg if seg else 0
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), (i + 1) % len(pts)
        goal -= seg
    return pts[0], 1


class Traffic:
    def __init__(self):
        self.routes, self.cars, self.people = [], [], []

    def route(self, name, pts, y, start_index):
        """The mover's own waypoint parent: its route begins with the point ahead of it."""
        ordered = pts[start_index:] + pts[:start_index]
        rid = "route_" + name
        self.routes.append({"id": rid, "name": "Route_" + name, "children": [
            {"name": "P%d" % k, "position": vec(p[0], y, p[1])} for k, p in enumerate(ordered)]})
        return rid, len(ordered)

    def facing(self, at, towards):
        dx, dz = towards[0] - at[0], towards[1] - at[1]
        return r(math.degrees(math.atan2(dx, dz)) % 360)

    def car(self, name, pts, fraction, speed, color):
        at, nxt = start_on(pts, fraction)
        rid, n = self.route(name, pts, 0, nxt)
        self.cars.append({
            "template": "templates/traffic_car.json", "name": name,
            "position": vec(at[0], 0, at[1]), "rotation": [0, self.facing(at, pts[nxt]), 0],
            "overrides": [
                {"type": "TraficAI", "Points": rid, "wayPoints": [None] * n, "speed": speed},
                {"object": "Body", "type": "Renderer", "color": color},
            ]})

    def walker(self, name, pts, fraction, speed, color):
        at, nxt = start_on(pts, fraction)
        rid, n = self.route(name, pts, PAVEMENT, nxt)
        self.people.append({
            "template": "templates/pedestrian.json", "name": name,
            "position": vec(at[0], PAVEMENT, at[1]), "rotation": [0, self.facing(at, pts[nxt]), 0],
            "overrides": [
                {"type": "TraficAI", "Points": rid, "wayPoints": [None] * n, "speed": speed},
                {"object": "Figure", "type": "Renderer", "color": color},
            ]})


CAR_COLORS = [(0.8, 0.1, 0.1, 1), (0.1, 0.3, 0.8, 1), (0.9, 0.9, 0.9, 1), (0.15, 0.15, 0.15, 1),
              (0.9, 0.75, 0.1, 1), (0.2, 0.6, 0.3, 1), (0.6, 0.6, 0.65, 1)]
CLOTHES = [(0.2, 0.3, 0.6, 1), (0.6, 0.2, 0.2, 1), (0.3, 0.5, 0.3, 1), (0.5, 0.45, 0.3, 1),
           (0.15, 0.15, 0.2, 1), (0.7, 0.6, 0.2, 1)]


def traffic(rng):
    t = Traffic()
    # Column loops: between avenue i (north, inner lane) and avenue i + 1 (south, inner lane).
    columns = sorted(rng.sample(range(10), 6))
    for i in columns:
        pts = rectangle_loop(AVENUES[i] + INNER_LANE, STREETS[0] + INNER_LANE,
                             AVENUES[i + 1] - INNER_LANE, STREETS[-1] - INNER_LANE, *CAR_TURN)
        offset = rng.random()
        for k in range(2):
            t.car("Car_Column%d_%d" % (i, k + 1), pts, (offset + k / 2) % 1, COLUMN_LOOP_SPEED,
                  vec(*rng.choice(CAR_COLORS)))
    # Block loops in the kerb lanes, one car each.
    all_blocks = list(blocks())
    half = BLOCK - KERB_LANE
    for cx, cz in sorted(rng.sample(all_blocks, 16)):
        pts = rectangle_loop(cx - half, cz - half, cx + half, cz + half, *CAR_TURN)
        t.car("Car_Block_%d_%d" % (cx, cz), pts, rng.random(), BLOCK_LOOP_SPEED, vec(*rng.choice(CAR_COLORS)))
    # People: two a block, half a ring apart; the first blocks are those by the mission 0 spawn.
    built = [b for b in all_blocks if b not in PLAZAS]
    near_spawn = [(-20, 0), (20, 0), (-20, -40), (20, 40)]
    others = [b for b in built if b not in near_spawn]
    for n, (cx, cz) in enumerate(near_spawn + sorted(rng.sample(others, 14))):
        h = WALK_RING
        pts = rectangle_loop(cx - h, cz - h, cx + h, cz + h, *WALK_TURN, clockwise=n % 2 == 0)
        offset = rng.random()
        for k in range(2):
            t.walker("Walker_%d_%d_%d" % (cx, cz, k + 1), pts, (offset + k / 2) % 1, WALK_SPEED,
                     vec(*rng.choice(CLOTHES)))
    return {
        "name": "Traffic",
        "children": [
            # Switched off by a car while the player is near it; every wheel spinner reads it.
            {"name": "Trafic_Path"},
            {"name": "Routes", "children": t.routes},
            # Where a car taken out of the traffic is parked.
            {"name": "TraficOff", "position": [-220, 0, 160]},
            {"name": "Cars", "children": t.cars},
            {"name": "People", "children": t.people},
        ],
    }


# --- output ----------------------------------------------------------------------------------

def write(obj, depth=0):
    """JSON with one object a line below the second level: readable, and small diffs."""
    pad = "  " * depth
    if depth >= 2 or "children" not in obj:
        return pad + json.dumps(obj, separators=(", ", ": "))
    head = {k: v for k, v in obj.items() if k != "children"}
    inner = json.dumps(head, separators=(", ", ": "))[:-1]
    kids = ",\n".join(write(c, depth + 1) for c in obj["children"])
    return pad + inner + (", " if head else "") + '"children": [\n' + kids + "\n" + pad + "]}"


def generate(seed):
    rng = random.Random(seed)
    files = {"city.json": city(rng), "traffic.json": traffic(rng)}
    return {name: write(root) + "\n" for name, root in files.items()}, seed


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--seed", type=int, default=DEFAULT_SEED)
    p.add_argument("--out", default=os.path.join(here, "..", "data", "assets", "templates"))
    args = p.parse_args(argv)
    files, _ = generate(args.seed)
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
