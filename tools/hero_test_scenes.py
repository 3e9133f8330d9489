#!/usr/bin/env python3
"""Writes the hero's test scenes into data/scenes/: small grounds with the hero at the origin, facing
+z, in front of the geometry one behaviour needs. Run from the source root:

    python3 tools/hero_test_scenes.py

HeroClimbing  a 3 m block with an edge (with a top) along its face and a side edge round its right
              corner, and a free wall to climb 8 m up
HeroWallRun   a run lane along a long wall on the left and a wall across its end
HeroPool      a ramp down into a 4 m deep pool of water
HeroFalls     stairs of 0.3 m steps and a slope for the feet, and a 25 m tower to fly up to and fall from
"""
import json
import os

GRASS = [0.3, 0.4, 0.3, 1]
STONE = [0.55, 0.52, 0.5, 1]
EDGE = [0.9, 0.75, 0.2, 1]
WATER = [0.2, 0.4, 0.8, 0.5]


def box(name, pos, scale, color=STONE, tag=None, rot=None, trigger=False):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = pos
    if rot:
        o["rotation"] = rot
    o["scale"] = scale
    comps = [{"type": "BoxCollider", "isTrigger": True} if trigger else {"type": "BoxCollider"}]
    if color:
        comps.append({"type": "Renderer", "shape": "box", "color": color})
    o["components"] = comps
    return o


def edge(name, pos, yaw, length):
    # A hold: its origin on the top of the wall face, facing into the wall, its local x running from
    # -0.5 to 0.5 along its length (the hero lets go past the ends).
    return {"name": name, "layer": 9, "position": pos, "rotation": [0, yaw, 0], "scale": [length, 1, 1],
            "components": [{"type": "BoxCollider", "center": [0, -0.1, 0.15], "size": [1, 0.2, 0.3]},
                           {"type": "Renderer", "shape": "box", "color": EDGE}]}


def ground(*pieces):
    # "Ground" is what a flight lands on; the climbing and pool geometry is deliberately not tagged.
    return [box("Ground", p, s, GRASS, tag="Ground") for p, s in pieces]


def common():
    return [
        {"template": "templates/hero.json", "id": "player", "name": "Player", "tag": "Player",
         "position": [0, 0, 0]},
        {"id": "ui", "name": "HeroUI", "components": [
            {"type": "Canvas", "sortOrder": 50, "referenceSize": [1920, 1080]}],
         "children": [{"id": "flyButton", "name": "Btn_Fly", "components": [
             {"type": "UiRect", "anchor": [1, 0], "pivot": [0.5, 0.5], "position": [-260, 200],
              "size": [200, 200]},
             {"type": "Image", "color": [0.16, 0.36, 0.7, 1]},
             {"type": "Button", "onClick": [{"object": "player", "component": "HeroCtrl",
                                             "operation": "FlyBtn"}]}]}]},
    ]


def climbing():
    return ground(([0, -0.5, 0], [200, 1, 200])) + [
        box("ClimbBlock", [0, 1.5, 12], [8, 3, 4]),
        edge("climbObjectTop", [0, 3, 10], 0, 8),
        edge("climbObject", [4, 3, 12], -90, 4),
        # The free wall's origin is at the top of its face: the hero climbs up to hang from it.
        {"name": "climbWall", "layer": 9, "position": [12, 8, 10], "scale": [4, 1, 1],
         "components": [{"type": "BoxCollider", "center": [0, -4, 1], "size": [1, 8, 2]},
                        {"type": "Renderer", "shape": "box", "color": [0.6, 0.45, 0.35, 1]}]},
    ]


def wall_run():
    return ground(([0, -0.5, 0], [200, 1, 200])) + [
        box("RunWall", [-0.7, 2, 20], [0.4, 4, 30], [0.5, 0.5, 0.6, 1]),
        box("RunWallEnd", [0, 2, 36], [6, 4, 0.4], [0.5, 0.5, 0.6, 1]),
    ]


def pool():
    # The ground has a 20 x 20 m hole at z 10..30 holding the pool, and a 6 m wide gap from z = 8
    # where the ramp leads down into it.
    return ground(([0, -0.5, -46], [200, 1, 108]), ([0, -0.5, 65], [200, 1, 70]),
                  ([-60, -0.5, 19], [100, 1, 22]), ([60, -0.5, 19], [100, 1, 22]),
                  ([-6.5, -0.5, 9], [7, 1, 2]), ([6.5, -0.5, 9], [7, 1, 2])) + [
        box("PoolFloor", [0, -4.5, 20], [20, 1, 20], [0.7, 0.7, 0.6, 1]),
        # Its sides, from the floor up to the ground slab.
        box("PoolWallWest", [-10.5, -2.5, 20], [1, 5, 22], [0.7, 0.7, 0.6, 1]),
        box("PoolWallEast", [10.5, -2.5, 20], [1, 5, 22], [0.7, 0.7, 0.6, 1]),
        box("PoolWallNorth", [0, -2.5, 30.5], [22, 5, 1], [0.7, 0.7, 0.6, 1]),
        box("PoolWallSouth", [0, -3, 9.5], [22, 4, 1], [0.7, 0.7, 0.6, 1]),
        box("PoolRamp", [0, -2.1, 12.5], [6, 0.4, 10], [0.7, 0.7, 0.6, 1], rot=[25, 0, 0]),
        box("WaterTrigger", [0, -2, 20], [20, 4, 20], WATER, trigger=True),
    ]


def falls():
    steps = [box(f"Step{i + 1}", [-3, round(0.15 * (i + 1), 3), round(4 + 0.4 * i, 3)],
                 [3, round(0.3 * (i + 1), 3), 0.4], tag="Ground") for i in range(4)]
    return ground(([0, -0.5, 0], [200, 1, 200])) + steps + [
        box("Slope", [-8, 0.9, 8], [3, 0.2, 8], rot=[-15, 0, 0], tag="Ground"),
        box("Tower", [0, 12.5, 14], [6, 25, 6], [0.4, 0.4, 0.45, 1], tag="Ground"),
    ]


def write(name, objects):
    lines = ["{", '  "objects": [']
    for i, o in enumerate(objects):
        lines.append("    " + json.dumps(o, separators=(", ", ": ")) + ("," if i < len(objects) - 1 else ""))
    lines += ["  ]", "}"]
    with open(os.path.join("data", "scenes", name + ".json"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    for name, make in (("HeroClimbing", climbing), ("HeroWallRun", wall_run), ("HeroPool", pool),
                       ("HeroFalls", falls)):
        write(name, make() + common())
