"""Building blocks for the touch-drag kit's sample scenes: scene objects, components, sprite
collections and input scripts that play a scene with the pointer only.

The scenes are laid out in world units under an orthographic camera of half-height 5 looking along
+z from z = -10; the input scripts are written for the runner's default 1920 x 1080 screen, so one
world unit is 108 pixels and the world origin is the screen's centre.
"""
import json
import math
import os

SCREEN_W, SCREEN_H = 1920, 1080
ORTHO_SIZE = 5.0
PX_PER_UNIT = SCREEN_H / (2 * ORTHO_SIZE)
FPS = 60

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")


def obj(name, pos=(0, 0, 0), comps=(), children=(), id=None, tag=None, active=True, rotation=None, scale=None):
    o = {"id": id or name, "name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = list(pos) + [0] * (3 - len(pos))
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def sprite(collection, name, order=0, alpha=None, enabled=True):
    c = comp("Sprite", collection=collection, spriteName=name, sortOrder=order)
    if alpha is not None:
        c["color"] = [1, 1, 1, alpha]
    if not enabled:
        c["enabled"] = False
    return c


def collider(w, h, offset=None):
    c = comp("BoxCollider2D", size=[w, h])
    if offset:
        c["offset"] = list(offset)
    return c


def sound(clip, loop=False):
    return comp("AudioSource", clip=clip, loop=loop)


def particles(order=0, duration=1.0, loop=False):
    return comp("ParticleSystem", duration=duration, loop=loop, sortOrder=order)


def camera():
    return obj("Main Camera", (0, 0, -10), [comp("Camera", orthographic=True, orthographicSize=ORTHO_SIZE)],
               id="camera", tag="MainCamera")


def write_json(relative, data, compact_lists=True):
    path = os.path.join(DATA, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1)
    with open(path, "w") as f:
        f.write(text + "\n")
    return path


class Collection:
    """A sprite collection: name -> size, colour, pivot (placeholder art is drawn from these)."""

    def __init__(self, asset):
        self.asset = asset  # "sprites/doctor_game.json"
        self.sprites = []
        self.names = set()

    def add(self, name, w, h, color, pivot=None):
        if name in self.names:
            return name
        self.names.add(name)
        s = {"name": name, "size": [w, h], "color": list(color)}
        if pivot:
            s["pivot"] = list(pivot)
        self.sprites.append(s)
        return name

    def write(self):
        write_json(os.path.join("assets", self.asset), {"sprites": self.sprites})


def px(x, y):
    return SCREEN_W / 2 + x * PX_PER_UNIT, SCREEN_H / 2 + y * PX_PER_UNIT


class InputScript:
    """Pointer-only input, one line per frame while the pointer moves. `frame` is the frame the next
    action lands in; a press lands on the tool's centre, so the tool then sits under the pointer."""

    def __init__(self, title):
        self.lines = ["# " + line for line in title.strip().splitlines()]
        self.frame = 30
        self.at = (0.0, 0.0)

    def _t(self):
        # Rounded down, so the line lands in its own frame and never in the next one.
        return "%.4f" % (math.floor(self.frame / FPS * 1e4) / 1e4)

    def comment(self, text):
        self.lines.append("# " + text)

    def wait(self, seconds):
        self.frame += int(round(seconds * FPS))

    def down(self, x, y):
        self.at = (x, y)
        self.lines.append("%s pointer down 0 %.2f %.2f" % ((self._t(),) + px(x, y)))
        self.frame += 1

    def move(self, x, y):
        self.at = (x, y)
        self.lines.append("%s pointer move %.2f %.2f" % ((self._t(),) + px(x, y)))
        self.frame += 1

    def up(self):
        self.lines.append("%s pointer up 0 %.2f %.2f" % ((self._t(),) + px(*self.at)))
        self.frame += 1

    def glide(self, x, y, seconds=0.5):
        x0, y0 = self.at
        n = max(1, int(round(seconds * FPS)))
        for i in range(1, n + 1):
            self.move(x0 + (x - x0) * i / n, y0 + (y - y0) * i / n)

    def hold(self, seconds):
        """The pointer stays down without moving: the tool still gets a drag step every frame."""
        self.wait(seconds)

    def wiggle(self, x, y, radius, seconds):
        """Zigzags round (x, y) so that both coordinates change every frame."""
        n = int(round(seconds * FPS))
        for i in range(n):
            self.move(x + radius * (1 if i % 2 else -1), y + radius * ((i % 10) / 5.0 - 0.9))

    def drag(self, frm, to, seconds=0.5):
        self.down(*frm)
        self.glide(*to, seconds=seconds)

    def quit(self, after=1.0):
        self.wait(after)
        self.lines.append("%s quit" % self._t())

    def write(self, relative):
        path = os.path.join(DATA, relative)
        with open(path, "w") as f:
            f.write("\n".join(self.lines) + "\n")
