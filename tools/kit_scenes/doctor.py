"""The doctor mini-game: wipe the tear and the four stains, put the plaster on, dip the cotton in
the bowl and bring back the nine patches of healthy skin; then the "well done" panel shows."""
from kitgen import (Collection, InputScript, camera, collider, comp, obj, particles, sound, sprite,
                    write_json)

COLL = "sprites/doctor_game.json"
SHARED = "sprites/doctor.json"      # the shape-hand frames and the cotton sprites' animation library
ANIM = "sprites/doctor_anim.json"
RUB = "audio/rub.json"
SPARKLE = "audio/sparkle.json"

TRAY_Y = -4.2
TISSUE = (-7.0, TRAY_Y)
PLASTER_TOOL = (-5.5, TRAY_Y)
SWAB = (-4.0, TRAY_Y)
SWAB_TIP = 0.6
COTTON = (4.0, TRAY_Y)
COTTON_TIP = 0.4
THERMOMETER = (-7.6, 1.5)
PIPE = (6.5, 2.8)
TEDDY = (6.2, 0.8)
BOWL = (6.8, -3.6)
B1, B2 = (6.1, -4.0), (7.5, -3.2)

TEAR = (-1.5, 1.3)
PLASTER = (1.5, 1.3)
STAINS = [(-1.6, 0.0), (-0.55, 0.0), (0.55, 0.0), (1.6, 0.0)]   # swab slots 1, 2, 5 and 6
STAIN_SLOTS = [1, 2, 5, 6]
SKIN = [(x, y) for y in (-1.0, -1.9, -2.8) for x in (-1.0, 0.0, 1.0)]
BAR_X, BAR_TOP = 8.2, -2.2
NEEDED = 1 + 1 + len(STAINS) + len(SKIN)


def box(center, half=0.4):
    x, y = center
    return dict(minX=x - half, maxX=x + half, minY=y - half, maxY=y + half)


def art():
    c = Collection(COLL)
    c.add("room", 17.8, 10, (0.85, 0.93, 0.97))
    c.add("patient_face", 5.2, 6.0, (1.0, 0.85, 0.7))
    c.add("eyelids", 2.4, 0.5, (0.95, 0.75, 0.6))
    c.add("tear", 0.6, 0.6, (0.55, 0.75, 0.95))
    c.add("plaster", 1.0, 0.45, (0.95, 0.8, 0.65))
    c.add("stain", 0.8, 0.6, (0.45, 0.3, 0.15))
    c.add("skin", 0.7, 0.7, (1.0, 0.8, 0.7))
    c.add("rash", 0.7, 0.7, (0.9, 0.35, 0.35))
    c.add("tissue", 0.8, 0.8, (0.97, 0.97, 1.0))
    c.add("plaster_box", 0.9, 0.5, (0.9, 0.7, 0.55))
    c.add("swab", 0.3, 1.5, (1.0, 1.0, 0.95))
    c.add("tip", 0.3, 0.3, (1.0, 1.0, 1.0))
    c.add("Antiseptic_Cooten", 0.6, 0.6, (1.0, 1.0, 1.0))
    c.add("Antiseptic_Cooten2", 0.6, 0.6, (0.9, 0.5, 0.3))
    c.add("bowl", 1.6, 0.8, (0.7, 0.8, 0.9))
    c.add("marker", 0.1, 0.1, (0.2, 0.2, 0.2))
    c.add("thermometer", 0.3, 1.4, (0.9, 0.3, 0.3))
    c.add("pipe", 0.4, 2.0, (0.6, 0.9, 0.6))
    c.add("teddy", 1.2, 1.2, (0.7, 0.5, 0.3))
    c.add("teddy_face", 0.8, 0.6, (0.8, 0.6, 0.4))
    c.add("dot", 0.15, 0.15, (0.1, 0.1, 0.1))
    c.add("bar", 0.4, 4.4, (0.3, 0.85, 0.4), pivot=(0.5, 1.0))
    c.add("bar_frame", 0.6, 4.6, (0.3, 0.3, 0.35))
    c.add("bar_cover", 0.8, 2.9, (0.85, 0.93, 0.97))
    c.add("title", 6.0, 1.1, (0.2, 0.4, 0.8))
    c.add("cloud", 2.0, 1.0, (1.0, 1.0, 1.0))
    c.add("butterfly", 0.5, 0.4, (0.9, 0.5, 0.9))
    c.add("fly", 0.25, 0.2, (0.2, 0.2, 0.2))
    c.add("football", 0.6, 0.6, (0.95, 0.95, 0.95))
    c.add("fan", 1.4, 0.3, (0.6, 0.6, 0.65))
    c.add("clock", 0.6, 0.6, (0.95, 0.85, 0.3))
    c.add("drop", 0.15, 0.25, (0.5, 0.7, 1.0))
    c.add("light", 0.3, 0.3, (0.2, 1.0, 0.3))
    c.add("door", 1.0, 2.0, (0.6, 0.45, 0.3))
    c.add("hand", 0.5, 0.5, (1.0, 0.85, 0.7))
    c.add("arrow", 0.8, 0.4, (1.0, 0.6, 0.1))
    c.add("jar", 0.6, 0.5, (0.8, 0.9, 1.0))
    c.add("lid", 0.7, 0.15, (0.3, 0.5, 0.9))
    c.add("cover", 17.8, 10, (1.0, 1.0, 1.0))
    c.add("board", 7.0, 3.5, (1.0, 0.95, 0.7))
    c.add("well_done", 5.0, 1.0, (0.9, 0.4, 0.1))
    c.add("star", 0.6, 0.6, (1.0, 0.85, 0.1))
    c.add("badge", 0.9, 0.9, (0.3, 0.6, 1.0))
    c.add("heart", 0.6, 0.6, (1.0, 0.3, 0.4))
    return c


def fx(name, pos, order=40):
    return obj(name, pos, [particles(order)])


def tool_parts(name):
    return [fx(name + "Stars", (0, 0)), obj(name + "Sound", (0, 0), [sound(RUB, loop=True)])]


def scene():
    s = lambda name, order=0, alpha=None: sprite(COLL, name, order, alpha)
    objects = [camera(),
               obj("GameScript", comps=[comp("FinishCounter", needed=NEEDED, panel="WellDonePanel")]),
               obj("Room", (0, 0, 1), [s("room")]),
               obj("Patient", (0, 0.3), [s("patient_face", 1)], children=[
                   obj("Eyelids", (0, 1.9), [s("eyelids", 3, 0), comp("EYEBLINK", timeMin=2, timeMax=4)])]),
               obj("tear", TEAR, [s("tear", 2)]),
               obj("plaster", PLASTER, [s("plaster", 2, 0)])]
    objects += [obj("stain%d" % (i + 1), p, [s("stain", 2)]) for i, p in enumerate(STAINS)]
    objects += [obj("rash%d" % (i + 1), p, [s("rash", 1)]) for i, p in enumerate(SKIN)]
    objects += [obj("skin%d" % (i + 1), p, [s("skin", 2, 0)]) for i, p in enumerate(SKIN)]

    # The tools on their tray.
    objects += tool_parts("tissue") + tool_parts("plasterTool") + tool_parts("cotton")
    objects += [
        obj("tissue", TISSUE, [s("tissue", 10), collider(0.8, 0.8),
                               comp("DragAlphaDEC", spr="tear", sound="tissueSound", stars="tissueStars",
                                    targetObject="GameScript", actionName="Finished", **box(TEAR))]),
        obj("plasterTool", PLASTER_TOOL, [s("plaster_box", 10), collider(0.9, 0.5),
                                          comp("DragAlphaIN", spr="plaster", sound="plasterToolSound",
                                               stars="plasterToolStars", targetObject="GameScript",
                                               actionName="Finished", **box(PLASTER))]),
        obj("swabSound", comps=[sound(RUB, loop=True)]),
        fx("swabStars", (0, 0)), fx("swabStars2", (0, 0)), fx("swabBubbles", (0, 0), 20),
        obj("swab", SWAB, [s("swab", 10), collider(0.6, 1.5),
                           comp("DragAlphaDECMulti", rectSpr="swabTip", sound="swabSound", stars="swabStars",
                                stars2="swabStars2", starsOnAlphaDecrease="swabBubbles", sendObj=True,
                                targetObject="GameScript", actionName="Finished",
                                **{"spr%d" % n: "stain%d" % (i + 1) for i, n in enumerate(STAIN_SLOTS)})],
            children=[obj("swabTip", (0, SWAB_TIP), [s("tip", 11)])]),
        obj("statusFrame", (BAR_X, 0), [s("bar_frame", 4)]),
        obj("statusBar", (BAR_X, BAR_TOP), [s("bar", 5)]),
        obj("statusCover", (BAR_X, BAR_TOP - 1.45), [s("bar_cover", 6)]),
        obj("bowl", BOWL, [s("bowl", 3)]),
        obj("b1", B1), obj("b2", B2),
        obj("spritCotton", (5.2, TRAY_Y), [s("Antiseptic_Cooten", 9)]),
        obj("cottonTool", COTTON, [s("Antiseptic_Cooten", 10), collider(0.8, 0.8),
                                   comp("DragAlphaINCMulti", rectSpr="cottonTip", sound="cottonSound",
                                        stars="cottonStars", stars2="cottonStars", sendObj=True,
                                        targetObject="GameScript", actionName="Finished",
                                        **{"spr%d" % (i + 1): "skin%d" % (i + 1) for i in range(len(SKIN))})],
            children=[obj("cottonTip", (0, COTTON_TIP), [s("tip", 11)])]),
    ]

    # Instruments that only move: a sparkling thermometer, a hinged pipe and a teddy that wanders.
    objects += [
        obj("button_click", comps=[sound("audio/click.json")]),
        fx("Stars", (0, 0)), fx("ShapePar", (0, 0)),
        obj("thermometer", THERMOMETER, [s("thermometer", 10), collider(0.6, 1.4), comp("Drag")]),
        obj("anesthesiaPipe", PIPE, [s("pipe", 10), collider(0.6, 2.0), comp("Body2D"), comp("Drag2d")],
            rotation=(0, 0, 30)),
        obj("teddy", TEDDY, [s("teddy", 12), collider(1.8, 1.8), comp("Drag2"),
                             comp("RandomMovement", minWidth=5.9, maxWidth=6.5, minHeight=0.5, maxHeight=1.1),
                             comp("RotatoryLoop", angleAxis="z", angle=8, time=1, easeType="linear",
                                  loopType="pingPong")],
            tag="Cin", children=[
                obj("teddyFace", (0, 0.1), [s("teddy_face", 13)],
                    children=[obj("teddyDot%d" % i, (-0.3 + 0.2 * i, 0.1), [s("dot", 14)]) for i in range(4)]),
                obj("teddyHand", (0.5, -0.3), [sprite(SHARED, "shape_hand1", 14),
                                                comp("SpriteAnimator", library=ANIM, defaultClip="ShapeHand")])]),
    ]

    # Decorations that move by themselves.
    objects += [
        obj("DoctorTitle", (0, 6.5), [s("title", 30), comp("TitleEffect", MOveTo=[0, 4.2], time=1.5, rotation=360,
                                                           rotation_speed=480)]),
        obj("Cloud1", (-6, 4.2), [s("cloud", 2), comp("CloudEffect", finalx=6, finaly=4.2, initialx=-6, initialy=4.2,
                                                      time=12)]),
        obj("Cloud2", (-8, 3.0), [s("cloud", 2), comp("CloudMovement", time=20)]),
        obj("Cloud3", (5, 3.8), [s("cloud", 2), comp("CloudRandomMove", minWidth=3, maxWidth=7, minHeight=3.3,
                                                     maxHeight=4.5, time=6)]),
        obj("Butterfly", (-6.5, 0), [s("butterfly", 3), comp("RandomMovement", minWidth=-7.5, maxWidth=-5.5,
                                                             minHeight=-1.5, maxHeight=2.5)]),
        obj("Fly", (0, 3.5), [s("fly", 3), comp("insectsMovement")]),
        obj("Football", (-7.8, -2.2), [s("football", 3), comp("footballEffect")]),
        obj("Fan", (-3.8, 4.3), [s("fan", 3), comp("rotate")]),
        obj("AlarmClock", (7.6, 4.4), [s("clock", 3), comp("Shaky", shakyX=0.05, shakyY=0.05, time=1)]),
        obj("Drip", (-4.6, 3.0), [s("drop", 3), comp("dropFallingEffect", initialx=-4.6, initialy=3.0, finalx=-4.6,
                                                     finaly=1.6, time=1.2)]),
        obj("MonitorLight", (5.0, -1.6), [s("light", 3), comp("EYEBLINK1", time=0.5)]),
        obj("Door", (-7.8, 3.8), [s("door", 2), comp("RotatoryEffect", angleAxis="y", angle=40, time=1, Delay=2)]),
        obj("HintHand", (-4.0, -3.0), [s("hand", 15), comp("moveIndication", y=0.4, time=0.6, easeType="linear",
                                                           loopType="pingPong")]),
        obj("HintArrow", (4.0, -3.1), [s("arrow", 15), comp("ArrowEffect")]),
        obj("TapHint", (0, TRAY_Y), [s("hand", 15), comp("FadeInPulse", time=4)]),
        obj("Jar", (5.4, -4.5), [s("jar", 8)]),
        obj("jarLid", (5.4, -4.2), [s("lid", 9), comp("DhakanEffect", rotationAlong="z", angle=70, time=1, delay=1,
                                                      targetObject="LidSparkle", postActionName="Play")]),
        fx("LidSparkle", (5.4, -3.9)),
        obj("helpScreenCamera"),
        obj("IntroCover", (0, 0, -1), [s("cover", 50), comp("FadeIn", time=1, alphaVal=1)]),
        obj("WellDonePanel", (0, 0, -2), active=False, children=[
            obj("WellDoneBoard", (0, 0), [s("board", 60, 0), comp("FadeOut", time=0.5, alphaVal=1)]),
            obj("WellDoneText", (0, 0.6), [s("well_done", 61), comp("ZoomInOut", x=0.05, y=0.05, time=0.4)]),
            obj("WellDoneStar", (-2.6, 0.9), [s("star", 61), comp("BlinkEffect", timeMin=0.2, timeMax=0.6)]),
            obj("WellDoneBadge", (0, -0.8), [s("badge", 61), comp("punchScaleEffect")]),
            obj("WellDoneHeart", (2.6, 0.9), [s("heart", 61), comp("ButtonEffect")])]),
    ]
    return {"objects": objects}


def play():
    p = InputScript("""The doctor mini-game played to its end with the pointer only (1920 x 1080 screen).
Generated by tools/kit_scenes; run: ironwing run DoctorGame --input data/demo/doctor_game.input""")
    p.wait(2.0)
    p.comment("the thermometer sparkles and goes back; the pipe and the teddy are moved")
    p.drag(THERMOMETER, (-6.5, 0.5), 0.4); p.up(); p.wait(0.3)
    p.drag(PIPE, (5.8, 2.4), 0.4); p.up(); p.wait(0.3)
    p.drag(TEDDY, (6.0, -0.8), 0.4); p.up(); p.wait(0.5)
    p.comment("the tissue wipes the tear: 202 rub steps inside its box")
    p.drag(TISSUE, TEAR, 0.8); p.hold(3.6); p.up(); p.wait(0.3)
    p.comment("the plaster comes in, and its box goes back to the tray")
    p.drag(PLASTER_TOOL, PLASTER, 0.8); p.hold(3.6); p.glide(*PLASTER_TOOL, seconds=0.8); p.up(); p.wait(0.3)
    p.comment("the swab's tip rubs each stain 102 times; the status bar rises")
    p.down(*SWAB)
    for x, y in STAINS:
        p.glide(x, y - SWAB_TIP, 0.4)
        p.hold(1.9)
    p.up(); p.wait(0.3)
    p.comment("the cotton is dipped in the bowl, then spreads the ointment over the nine patches")
    p.down(*COTTON)
    p.glide(BOWL[0], BOWL[1] - COTTON_TIP, 0.5)
    x1, y1 = SKIN[0]
    p.glide(x1 + 0.5, y1 - COTTON_TIP, 0.8)
    p.wiggle(x1 + 0.5, y1 - COTTON_TIP, 0.05, 2.2)  # sprite 1 needs a moving tip
    for i, (x, y) in enumerate(SKIN[1:], start=2):
        p.glide(x, y, 0.3)
        p.hold(3.6 if i == 2 else 0.3)
    p.up()
    p.quit(2.0)
    return p


def build():
    art().write()
    write_json("scenes/DoctorGame.json", scene())
    write_json("assets/audio/rub.json", {"length": 0.6})
    write_json("assets/audio/sparkle.json", {"length": 0.5})
    play().write("demo/doctor_game.input")
