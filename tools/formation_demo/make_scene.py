#!/usr/bin/env python3
"""Writes data/scenes/FormationDemo.json: the formation kit's demo on a small nav-mesh city.

Four squads (Block, Diamond, Circle, Border), each a nav-mesh leader with one follower per slot,
walk their own routes of path points through the streets; a virtual leader paces a fifth squad;
buildings, crates and a sweeping arm are obstacles that push slots aside. The camera rig carries
the keyboard tools (spawn T/Y/U, delete Delete/B/N, zoom F/R, pan W/A/S/D, quit Escape) and the
popup's trigger; the statistics panel sits top left.

Run from the repository root:  python3 tools/formation_demo/make_scene.py
"""
import json
import os

HEIGHT = 1.0  # agents, slots and path points stand with their centre 1 m above the ground


def obj(name, position=None, tag=None, components=None, children=None, ident=None, scale=None,
        rotation=None, active=None):
    o = {}
    if ident:
        o["id"] = ident
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def box(name, center, size, tag="Obstacle", color=(0.55, 0.55, 0.6, 1)):
    return obj(name, center, tag, [
        {"type": "BoxCollider"},
        {"type": "Renderer", "shape": "box", "color": list(color)},
    ], scale=list(size))


def instance(template, name, position, overrides, rotation=None):
    o = {"template": template, "name": name, "position": position}
    if rotation is not None:
        o["rotation"] = rotation
    o["overrides"] = overrides
    return o


def path_points(prefix, group, points):
    out = []
    for i, (x, z) in enumerate(points):
        out.append(instance("templates/formation_path_point.json", "%s %d" % (prefix, i + 1), [x, HEIGHT, z],
                            [{"type": "PosPatScript", "m_GroupNum": group}]))
    return out


# Each squad: shape, extents (right, front, left, behind), group, start, heading, route, slot count.
SQUADS = [
    ("Block", [1, 1], [1, 1], 1, (-30, -30), 90, [(-20, -30), (-10, -30), (0, -30), (10, -30), (20, -30),
                                                   (30, -30), (30, -20), (30, -10), (30, 0), (30, 10)], 9),
    ("Diamond", [2, 2], [2, 2], 2, (-30, 10), 90, [(-20, 10), (-10, 10), (0, 10), (10, 10), (20, 10),
                                                   (30, 10), (30, 20), (30, 30), (20, 30)], 13),
    ("Circle", [2, 1], [2, 1], 3, (-10, -30), 0, [(-10, -20), (-10, -10), (-10, 0), (-10, 10), (-10, 20),
                                                  (-10, 30), (0, 30), (10, 30)], 13),
    ("Border", [1, 1], [1, 1], 4, (30, -10), 270, [(20, -10), (10, -10), (0, -10), (-10, -10), (-20, -10),
                                                   (-30, -10), (-30, 0), (-30, 10)], 25),
]
PACER_ROUTE = [(10, -20), (10, -10), (10, 0), (10, 10), (10, 20), (10, 30), (0, 30), (-10, 30)]


def squads():
    out = []
    for shape, pos, neg, group, (x, z), yaw, route, slots in SQUADS:
        out.append(instance("templates/formation_nav_leader.json", "Leader %s" % shape, [x, HEIGHT, z], [
            {"type": "LdrMain", "m_iAgentGroupNum": group, "m_eGenerationType": shape, "m_v2GenSizePos": pos,
             "m_v2GenSizeNeg": neg}], rotation=[0, yaw, 0]))
        out += path_points("Path %s" % shape, group, route)
        out += followers(shape, group, x, z, slots)
    # The paced squad: a virtual leader walks the route, a leader of behaviour Virtual follows it.
    out.append(instance("templates/formation_virtual_leader.json", "Virtual Leader", [10, HEIGHT, -30], [
        {"type": "LdrVirtualMain", "m_iAgentGroupNum": 5}]))
    out += path_points("Path Paced", 5, PACER_ROUTE)
    out.append(instance("templates/formation_paced_leader.json", "Leader Paced", [10, HEIGHT, -36], []))
    out += followers("Paced", 5, 10, -40, 6)
    return out


def followers(shape, group, x, z, count):
    out = []
    for i in range(count):
        fx = x + (i % 5 - 2) * 1.2
        fz = z - 8 - (i // 5) * 1.2
        out.append(instance("templates/formation_follower.json", "Follower %s %d" % (shape, i + 1), [fx, HEIGHT, fz],
                            [{"type": "FlrMain", "m_iAgentGroupNum": group}]))
    return out


def city():
    out = [obj("Ground", [0, -0.5, 0], "Ground", [
        {"type": "BoxCollider"},
        {"type": "Renderer", "shape": "box", "color": [0.3, 0.45, 0.3, 1]},
    ], scale=[90, 1, 90])]
    out.append(obj("NavMesh", [0, 0, 0], None, [
        {"type": "NavMeshSettings", "agentRadius": 0.5, "cellSize": 0.3, "center": [0, 0, 0], "size": [92, 12, 92]},
    ]))
    n = 0
    for bx in (-20, 0, 20):
        for bz in (-20, 0, 20):
            if bx == 0 and bz == 0:
                continue  # the plaza
            n += 1
            out.append(box("Building %d" % n, [bx, 3, bz], [12, 6, 12]))
    for i, (cx, cz) in enumerate([(-30, 0), (30, 20), (0, -30), (-10, 20)]):
        out.append(box("Crate %d" % (i + 1), [cx + 3.5, 0.75, cz], [1.5, 1.5, 1.5], color=(0.6, 0.4, 0.2, 1)))
    # An arm sweeping the plaza: its end is a moving obstacle.
    out.append(obj("Sweeper", [0, 0, 0], None, [{"type": "Spinner", "degreesPerSecond": [0, 20, 0]}], children=[
        box("Sweeper Arm", [4.5, 1, 0], [1, 2, 1], color=(0.8, 0.3, 0.3, 1))]))
    return out


def text(name, ident, anchor, pivot, position, size, value="", font=24):
    return obj(name, ident=ident, components=[
        {"type": "UiRect", "anchor": anchor, "pivot": pivot, "position": position, "size": size},
        {"type": "Text", "text": value, "fontSize": font, "color": [1, 1, 1, 1]},
    ])


def field(name, ident, y, label):
    return obj(name, ident=ident, components=[
        {"type": "UiRect", "anchor": [0.5, 1], "pivot": [0.5, 1], "position": [60, y], "size": [140, 40]},
        {"type": "Image", "color": [1, 1, 1, 0.9]},
        {"type": "InputField"},
    ], children=[text("Label", None, [0, 0.5], [1, 0.5], [-10, 0], [220, 40], label, 22)])


def button(name, y, label, operation):
    return obj(name, components=[
        {"type": "UiRect", "anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, y], "size": [300, 60]},
        {"type": "Image", "color": [0.16, 0.36, 0.7, 1]},
        {"type": "Button", "onClick": [{"object": "rig", "component": "UserEditLdrPopup", "operation": operation}]},
    ], children=[text("Label", None, [0.5, 0.5], [0.5, 0.5], [0, 0], [280, 50], label, 26)])


POPUP_FIELDS = [("PopupPosX", "Columns right"), ("PopupPosY", "Rows in front"), ("PopupNegX", "Columns left"),
                ("PopupNegY", "Rows behind"), ("PopupXSpacing", "Column spacing"), ("PopupYSpacing", "Row spacing"),
                ("PopupGrpNum", "Group"), ("PopupGenType", "Shape (0-3)")]


def ui():
    popup_children = [text("Title", None, [0.5, 1], [0.5, 1], [0, -10], [400, 40], "Leader formation", 28)]
    for i, (key, label) in enumerate(POPUP_FIELDS):
        popup_children.append(field(key, key.lower(), -60 - i * 50, label))
    popup_children.append(button("Btn_SetValues", 90, "Set values", "SetFormationValues"))
    popup_children.append(button("Btn_Regenerate", 20, "Regenerate", "ReGenerate"))
    popup = obj("Popup", ident="popup", active=False, components=[
        {"type": "UiRect", "anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-20, 0], "size": [460, 620]},
        {"type": "Image", "color": [0, 0, 0, 0.6]},
    ], children=popup_children)
    stats = obj("Stats", ident="stats", components=[
        {"type": "UiRect", "anchor": [0, 1], "pivot": [0, 1], "position": [20, -20], "size": [520, 240]},
        {"type": "Image", "color": [0, 0, 0, 0.5]},
        {"type": "StatsGUIScript", "StatTitleText": "statTitles", "StatsDataText": "statValues"},
    ], children=[
        text("Titles", "statTitles", [0, 1], [0, 1], [10, -10], [330, 220], "", 22),
        text("Values", "statValues", [0, 1], [0, 1], [350, -10], [160, 220], "", 22),
    ])
    path_group = obj("PathGroupField", ident="pathGroup", components=[
        {"type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [160, 44]},
        {"type": "Image", "color": [1, 1, 1, 0.9]},
        {"type": "InputField"},
    ], children=[text("Label", None, [0, 0.5], [0, 0.5], [170, 0], [420, 44], "new path point group", 22)])
    help_text = text("Keys", None, [0.5, 0], [0.5, 0], [0, 20], [1100, 44],
                     "T leader  Y follower  U path point  Del/B/N delete  F/R zoom  WASD pan  Esc quit", 22)
    return [obj("Canvas", components=[
        {"type": "Canvas", "sortOrder": 0, "referenceSize": [1920, 1080]},
        {"type": "UiRect", "anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "position": [0, 0], "size": [1920, 1080]},
    ], children=[stats, popup, path_group, help_text])]


def rig():
    popup = {"type": "UserEditLdrPopup", "Popup": "popup", "LdrTag": "Leader"}
    for key, _ in POPUP_FIELDS:
        popup[key] = key.lower()
    return [obj("CameraRig", [0, HEIGHT, -10], None, [
        {"type": "CameraMove", "m_fMoveSpeed": 10},
        {"type": "UserCreateObj", "m_bSpawnVirtualLeader": True, "PrfbLdr1": "templates/formation_paced_leader.json",
         "PrfbLdr2": "templates/formation_virtual_leader.json", "PrfbFlr": "templates/formation_follower.json",
         "PrfbPat": "templates/formation_path_point.json", "PathNumEnterField": "pathGroup"},
        {"type": "UserDeleteObj", "m_sLdrTag": "Leader", "m_sFlrTag": "Follower"},
        popup,
        {"type": "BoxCollider", "size": [6, 4, 6], "isTrigger": True},
    ], ident="rig", children=[
        obj("Main Camera", [0, 40, -30], "MainCamera", [
            {"type": "Camera", "fieldOfView": 60, "far": 500},
            {"type": "UserCamControl", "fZoomAmount": 10},
        ], rotation=[50, 0, 0]),
    ])]


def main():
    scene = {"objects": rig() + ui() + city() + squads()}
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "data", "scenes", "FormationDemo.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
