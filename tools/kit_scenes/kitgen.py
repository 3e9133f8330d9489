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


def camera(ortho_size=ORTHO_SIZE):
    return obj("Main Camera", (0, 0, -10), [comp("Camera", orthographic=True, orthographicSize=ortho_size)],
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




class InputScript:
    """Pointer-only input, one line per frame while the pointer moves. `frame` is the frame the next
    action lands in; a press lands on the tool's centre, so the tool then sits under the pointer."""

    def __init__(self, title, width=SCREEN_W, height=SCREEN_H, ortho_size=ORTHO_SIZE):
        self.lines = ["# " + line for line in title.strip().splitlines()]
        # Pointer positions are in this screen's pixels; played on another size they are scaled.
        self.lines.append("screen %dx%d" % (width, height))
        self.frame = 30
        self.at = (0.0, 0.0)
        self.width, self.height, self.scale = width, height, height / (2 * ortho_size)

    def px(self, x, y):
        return self.width / 2 + x * self.scale, self.height / 2 + y * self.scale

    def _t(self):
        # Rounded down, so the line lands in its own frame and never in the next one.
        return "%.4f" % (math.floor(self.frame / FPS * 1e4) / 1e4)

    def comment(self, text):
        self.lines.append("# " + text)

    def wait(self, seconds):
        self.frame += int(round(seconds * FPS))

    def down(self, x, y):
        self.at = (x, y)
        self.lines.append("%s pointer down 0 %.2f %.2f" % ((self._t(),) + self.px(x, y)))
        self.frame += 1

    def move(self, x, y):
        self.at = (x, y)
        self.lines.append("%s pointer move %.2f %.2f" % ((self._t(),) + self.px(x, y)))
        self.frame += 1

    def up(self):
        self.lines.append("%s pointer up 0 %.2f %.2f" % ((self._t(),) + self.px(*self.at)))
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


class Mt64:
    """The engine's random source (std::mt19937_64) and its range_int, so a generated script can
    follow the random choices a scene makes with the runner's default seed 0."""
    M = (1 << 64) - 1

    def __init__(self, seed=0):
        self.mt = [seed & self.M]
        for i in range(1, 312):
            prev = self.mt[-1]
            self.mt.append((6364136223846793005 * (prev ^ (prev >> 62)) + i) & self.M)
        self.index = 312

    def _twist(self):
        upper, lower = 0xFFFFFFFF80000000, 0x7FFFFFFF
        for i in range(312):
            x = (self.mt[i] & upper) | (self.mt[(i + 1) % 312] & lower)
            xa = x >> 1
            if x & 1:
                xa ^= 0xB5026F5AA96619E9
            self.mt[i] = self.mt[(i + 156) % 312] ^ xa
        self.index = 0

    def next(self):
        if self.index >= 312:
            self._twist()
        y = self.mt[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & self.M

    def range_int(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)


def panel_art(c):
    c.add("board", 7.0, 3.5, (1.0, 0.95, 0.7))
    c.add("well_done", 5.0, 1.0, (0.9, 0.4, 0.1))
    c.add("star", 0.6, 0.6, (1.0, 0.85, 0.1))
    c.add("badge", 0.9, 0.9, (0.3, 0.6, 1.0))
    c.add("heart", 0.6, 0.6, (1.0, 0.3, 0.4))


def well_done_panel(collection):
    """The "well done" panel the FinishCounter shows: it fades in and its parts keep moving."""
    s = lambda name, order, alpha=None: sprite(collection, name, order, alpha)
    return obj("WellDonePanel", (0, 0, -2), active=False, children=[
        obj("WellDoneBoard", (0, 0), [s("board", 60, 0), comp("FadeOut", time=0.5, alphaVal=1)]),
        obj("WellDoneText", (0, 0.6), [s("well_done", 61), comp("ZoomInOut", x=0.05, y=0.05, time=0.4)]),
        obj("WellDoneStar", (-2.6, 0.9), [s("star", 61), comp("BlinkEffect", timeMin=0.2, timeMax=0.6)]),
        obj("WellDoneBadge", (0, -0.8), [s("badge", 61), comp("punchScaleEffect")]),
        obj("WellDoneHeart", (2.6, 0.9), [s("heart", 61), comp("ButtonEffect")])])


def tap(script, x, y):
    script.down(x, y)
    script.up()
