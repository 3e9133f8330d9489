"""The toy box: pick the toys off the shelf, let the bone grow, shake the shaker in its box, slide the
knife along its line, paint with the brush, and fill the syringe by swiping until it is full."""
from kitgen import (Collection, InputScript, camera, collider, comp, obj, panel_art, particles, sound, sprite,
                    well_done_panel, write_json)

COLL = "sprites/toy_box.json"
SHARED = "sprites/doctor.json"   # the filler and syringe levels and the needle frames
ANIM = "sprites/doctor_anim.json"

SHELF_Y = 3.2
TOYS = {"toy1": -7.2, "toy2": -5.8, "bbtoy3": -4.4, "mtoy1": -3.0, "btoy2": -1.6, "btoyy1": -0.2,
        "toyNeedle": 1.2, "rToy2": 2.6}
BONE = (-6.5, -0.8)
SHAKER = (-1.0, 0.8)
KNIFE = (6.0, -2.883171)
BRUSH = (-3.5, -4.0)
PAPER = (-6.2, -3.0)
HANDLE = (5.2, 0.9)
C10 = (4.6, 0.3)


def art():
    c = Collection(COLL)
    c.add("toyroom", 17.8, 10, (0.95, 0.9, 0.8))
    c.add("shelf", 17.0, 0.3, (0.6, 0.4, 0.25))
    for name, color in (("teddy", (0.7, 0.5, 0.3)), ("robot", (0.6, 0.6, 0.7)), ("duck", (1.0, 0.9, 0.2)),
                        ("ball", (0.9, 0.2, 0.2)), ("car", (0.2, 0.5, 0.9)), ("doll", (1.0, 0.7, 0.8)),
                        ("kite", (0.3, 0.8, 0.4))):
        c.add(name, 1.0, 1.0, color)
    c.add("eyes", 0.5, 0.2, (0.1, 0.1, 0.1))
    c.add("wheel", 0.3, 0.3, (0.2, 0.2, 0.2))
    c.add("shadow", 1.0, 1.0, (0.3, 0.3, 0.3))
    c.add("glow", 1.2, 1.2, (1.0, 1.0, 0.6))
    c.add("ribbon", 0.4, 0.2, (0.9, 0.1, 0.5))
    c.add("bone", 1.6, 0.6, (0.97, 0.95, 0.88))
    c.add("shaker", 0.6, 1.0, (0.8, 0.8, 0.85))
    c.add("shaker_box", 3.9, 6.9, (0.9, 0.85, 0.75))
    c.add("knife", 1.4, 0.3, (0.75, 0.75, 0.8))
    c.add("bread", 2.0, 0.8, (0.85, 0.6, 0.3))
    c.add("brush", 0.4, 1.2, (0.6, 0.3, 0.1))
    c.add("paper", 3.0, 2.0, (1.0, 1.0, 1.0))
    c.add("paint", 0.3, 0.3, (0.2, 0.4, 0.9))
    c.add("handle", 0.8, 0.8, (0.5, 0.5, 0.6))
    c.add("marker", 0.1, 0.1, (0.2, 0.2, 0.2))
    c.add("hint", 0.6, 0.4, (1.0, 0.6, 0.1))
    c.add("syringe_case", 1.0, 2.6, (0.85, 0.9, 0.95))
    panel_art(c)
    return c


def toy(name, x, body, children=(), tag=None, extra=()):
    return obj(name, (x, SHELF_Y), [sprite(COLL, body, 10), collider(1.0, 1.0), comp("DragToy")] + list(extra),
               children=children, tag=tag)


def part(name, pos, body, order=11):
    return obj(name, pos, [sprite(COLL, body, order)])


def scene():
    s = lambda name, order=0, alpha=None: sprite(COLL, name, order, alpha)
    objects = [
        camera(),
        obj("GameScript", comps=[comp("FinishCounter", needed=1, panel="WellDonePanel", watch="injectionFiller",
                                      watchTag="100")]),
        obj("Room", (0, 0, 1), [s("toyroom")]),
        obj("Shelf", (0, SHELF_Y - 0.65), [s("shelf", 1)]),
        toy("toy1", TOYS["toy1"], "teddy", [part("toy1Eyes", (0, 0.2), "eyes")]),
        toy("toy2", TOYS["toy2"], "robot", [part("toy2Eyes", (0, 0.2), "eyes"), part("toy2Wheel", (0, -0.4), "wheel")]),
        toy("bbtoy3", TOYS["bbtoy3"], "duck"),
        obj("toy3", (TOYS["bbtoy3"], SHELF_Y - 1.4), [s("shadow", 4, 0)]),
        toy("mtoy1", TOYS["mtoy1"], "ball"),
        toy("btoy2", TOYS["btoy2"], "car", [part("btoy2Wheel1", (-0.3, -0.4), "wheel"),
                                          part("btoy2Wheel2", (0.3, -0.4), "wheel")]),
        toy("btoyy1", TOYS["btoyy1"], "doll", tag="1"),
        obj("rToy1", (TOYS["btoyy1"], SHELF_Y), children=[obj("rToy1Glow", (0, 0), [s("glow", 9, 0)])]),
        obj("toyNeedle", (TOYS["toyNeedle"], SHELF_Y),
            [sprite(SHARED, "needle1", 10), collider(0.6, 1.6), comp("DragToy"),
             comp("SpriteAnimator", library=ANIM, defaultClip="NeedleIdle", playOnStart=True)]),
        toy("rToy2", TOYS["rToy2"], "kite", [part("rToy2Ribbon", (0, -0.6), "ribbon"),
                                            part("rToy2Bow", (0.3, 0.4), "ribbon")], extra=[comp("ButtonEffect")]),
        obj("bone", BONE, [s("bone", 110), collider(1.6, 0.6), comp("DragBones")], scale=(0.5, 0.5, 1)),
        obj("ShakerBox", (-0.04, -0.04, 0.5), [s("shaker_box", 1)]),
        obj("shaker", SHAKER, [s("shaker", 10), collider(0.6, 1.0), comp("DragShake")]),
        obj("bread", (3.2, -2.6), [s("bread", 2)]),
        obj("knife", KNIFE, [s("knife", 10), collider(1.4, 0.5), comp("DragKnife")]),
        obj("paper", PAPER, [s("paper", 2)]),
        obj("Ps_MaskClone", (0, 0)),
        obj("P_DepthMask", (-20, 0), [s("paint", 3)]),
        obj("SoundPaint", comps=[sound("audio/rub.json", loop=True)]),
        obj("BallParticle", (-6.2, -3.0), [particles(40)]),
        obj("brush", BRUSH, [s("brush", 10), collider(0.6, 1.2), comp("DragColor")]),
        obj("injectionPuzzle", (0, 0), children=[
            obj("injectiontool", (4.2, 0.0), [s("syringe_case", 4)],
                children=[obj("injectionFiller", (0, -0.7), [sprite(SHARED, "filler0", 7)])]),
            obj("INJ", (4.2, 0.0), [sprite(SHARED, "inj0", 5)]),
            obj("syringeHandle", HANDLE, [s("handle", 10), collider(0.8, 0.8), comp("DragSwipe")]),
            obj("c10", C10, [s("marker", 3)]),
            obj("indC2", (4.2, 1.8), [s("hint", 12)])]),
        obj("p1", (4.2, 0.0), [particles(40)]),
        obj("bell", comps=[sound("audio/click.json")]),
        well_done_panel(COLL),
    ]
    return {"objects": objects}


def play():
    p = InputScript("""The toy box played to its end with the pointer only (1920 x 1080 screen).
Generated by tools/kit_scenes; run: ironwing run ToyBox --input data/demo/toy_box.input""")
    p.wait(1.0)
    p.comment("every toy is picked up, carried and let go: it goes back to the shelf")
    for name, x in TOYS.items():
        p.drag((x, SHELF_Y), (x + 0.3, SHELF_Y - 1.2), 0.3)
        p.hold(0.2)
        p.up()
        p.wait(0.2)
    p.comment("the bone grows while held")
    p.drag(BONE, (-5.0, -1.2), 0.4); p.up(); p.wait(0.2)
    p.comment("the shaker stops at the right edge of its box and follows again inside it")
    p.drag(SHAKER, (3.0, 0.8), 0.6); p.glide(0.0, -1.0, 0.4); p.up(); p.wait(0.2)
    p.comment("the knife slides along its line")
    p.drag(KNIFE, (2.0, -1.0), 0.5); p.glide(3.2, -4.0, 0.3); p.up(); p.wait(0.2)
    p.comment("the brush stamps paint over the paper")
    p.drag(BRUSH, PAPER, 0.4); p.wiggle(PAPER[0], PAPER[1], 0.6, 1.0); p.up(); p.wait(0.3)
    p.comment("swiping down and left of the syringe fills it: six levels, then full")
    p.drag(HANDLE, (3.8, -0.4), 0.3); p.hold(6.0); p.up()
    p.quit(3.0)
    return p


def build():
    art().write()
    write_json("scenes/ToyBox.json", scene())
    play().write("demo/toy_box.input")
