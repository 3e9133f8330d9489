// The instrument tools: what each adds to the grab, follow and release.
#include "dragkit/instrument_tools.h"

#include <fstream>

#include "kit_fixture.h"
#include "tween/tween.h"

using namespace engine;
using namespace game;
using kit_test::KitTest;

namespace {

class Instruments : public KitTest {};

TEST_F(Instruments, a_bone_grows_while_held_and_shrinks_back_at_its_start) {
    DragBones& bone = tool<DragBones>("bone", {2, 1, 0});
    bone.object().set_local_scale({0.5f, 0.5f, 1});
    Sprite& sprite = bone.require_component<Sprite>();
    press({2, 1});
    // The object's scale is 0.5, so a sprite scale of 1 means that it doubled while held. The
    // release must undo this exactly, or the bone would grow with every grab.
    EXPECT_EQ(sprite.scale(), Vec2(1, 1));
    EXPECT_EQ(sprite.sortOrder, 130);
    release();
    EXPECT_EQ(sprite.scale(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite.sortOrder, 110);
    EXPECT_EQ(bone.object().position(), Vec3(2, 1, 0));
}

TEST_F(Instruments, a_brush_held_still_stamps_one_mask_copy_a_frame_at_the_same_place) {
    // The stamped copies are collected under this object, so its child count is the number of
    // stamps.
    GameObject& clones = eng->create_object("Ps_MaskClone");
    sprite("P_DepthMask", {-20, 0, 0});
    std::filesystem::create_directories(root_ / "assets" / "audio");
    // The clip lasts 0.5 s but the brush is held for 60 frames, a full second. The sound is still
    // playing at the end only because it loops.
    std::ofstream(root_ / "assets" / "audio" / "paint.json") << R"({ "length": 0.5 })";
    AudioSource& paint = with<AudioSource>("SoundPaint");
    paint.clip.path = "audio/paint.json";
    paint.loop = true;
    ParticleSystem& ball = with<ParticleSystem>("BallParticle");
    tool<DragColor>("brush", {1, 1, 0});
    press({1, 1});
    frames(60);
    // One copy for each held frame, although the pointer never moves. The count is asserted first,
    // since the loop below would pass on an empty list.
    ASSERT_EQ(clones.child_count(), 60);
    // Each copy lies 0.2 to the left of the brush's pointer and 0.35 below it, with no drift from
    // one frame to the next.
    for (GameObject* copy : clones.children()) ASSERT_EQ(copy->position(), Vec3(1 - 0.2f, 1 - 0.35f, 0));
    EXPECT_TRUE(paint.is_playing());
    release();
    EXPECT_TRUE(ball.is_playing());
    frames(10);
    EXPECT_EQ(clones.child_count(), 60) << "the copies stay";
}

TEST_F(Instruments, a_knife_slides_along_its_line_and_a_shaker_keeps_inside_its_box) {
    DragKnife& knife = tool<DragKnife>("knife", {0, -2.883171f, 0});
    press({0, -2.883171f});
    // The pointer's y goes above and below the line on purpose. Only x may follow it.
    for (Vec2 p : {Vec2{1, 2}, Vec2{-3, -4}, Vec2{2.5f, 0}}) {
        move(p);
        EXPECT_NEAR(knife.object().position().x, p.x, 1e-4f);
        EXPECT_EQ(knife.object().position().y, DragKnife::kLineY);
    }
    release();
    EXPECT_EQ(knife.object().position(), Vec3(0, -2.883171f, 0));

    DragShake& shaker = tool<DragShake>("shaker", {0, 0, 0});
    press({0, 0});
    struct Step {
        Vec2 pointer;
        float want_x;
    };
    // The order of the steps matters. The shaker first reaches 1.9, then 2.5 and 1.93 lie past the
    // edge and leave it there, and 1.0 shows that it follows again once the pointer is back
    // inside.
    const Step steps[] = {
        {{1.5f, 0}, 1.5f}, {{1.9f, 0}, 1.9f}, {{2.5f, 0}, 1.9f}, {{1.93f, 0}, 1.9f}, {{1.0f, 0}, 1.0f}};
    for (const Step& s : steps) {
        move(s.pointer);
        EXPECT_NEAR(shaker.object().position().x, s.want_x, 1e-4f) << s.pointer.x;
    }
    release();
    // Unlike the knife, which goes back to its start on release, the shaker stays where it was
    // dropped.
    EXPECT_NEAR(shaker.object().position().x, 1, 1e-4f) << "no return";
}

// Sets up a syringe with its filler, needle picture and hint. The handle is dragged, but what
// changes is the fill level and the sprites that show it.
class Syringe : public KitTest {
protected:
    Syringe() {
        // One picture of each kind for levels 0 to 6. The file is written before the sprites below
        // are pointed at it.
        std::ofstream(root_ / "assets" / "sprites" / "inj.json") << R"({ "sprites": [
            { "name": "filler0", "size": [1, 1] }, { "name": "filler1", "size": [1, 1] }, { "name": "filler2", "size": [1, 1] },
            { "name": "filler3", "size": [1, 1] }, { "name": "filler4", "size": [1, 1] }, { "name": "filler5", "size": [1, 1] },
            { "name": "filler6", "size": [1, 1] }, { "name": "inj0", "size": [1, 1] }, { "name": "inj1", "size": [1, 1] },
            { "name": "inj2", "size": [1, 1] }, { "name": "inj3", "size": [1, 1] }, { "name": "inj4", "size": [1, 1] },
            { "name": "inj5", "size": [1, 1] }, { "name": "inj6", "size": [1, 1] } ] })";
        filler = &sprite("injectionFiller", {0, 0, 0});
        inj = &sprite("INJ", {0, 0, 0});
        filler->collection.path = inj->collection.path = "sprites/inj.json";
        filler->spriteName = "filler0", inj->spriteName = "inj0";
        eng->create_object("c10").set_position({-1, -1, 0});
        hint = &sprite("indC2", {0, 3, 0});
        with<ParticleSystem>("p1");
        with<AudioSource>("bell");
        // These two are empty objects. The completion test only checks where they have been moved
        // to.
        eng->create_object("injectionPuzzle");
        eng->create_object("injectiontool");
        // Made last, so that the objects above already exist when its hooks run.
        swipe = &tool<DragSwipe>("handle", {2, 2, 0});
    }
    Sprite *filler = nullptr, *inj = nullptr, *hint = nullptr;
    DragSwipe* swipe = nullptr;
};

TEST_F(Syringe, three_swipe_steps_fill_nothing_and_four_fill_one_level_with_the_hint_back_a_second_later) {
    press({2, 2});
    move({-2, -2});  // a drag step in the zone every frame from here
    frames(2);
    // The move is the first step and the two frames add two more. One short of four, they count
    // for nothing, and release sets the count back to 0.
    EXPECT_EQ(swipe->swipe_steps(), 3);
    release();
    EXPECT_EQ(swipe->swipe_steps(), 0);
    EXPECT_EQ(swipe->fill_level(), 0);
    EXPECT_EQ(swipe->object().position(), Vec3(2, 2, 0)) << "the syringe does not move";

    press({2, 2});
    move({-2, -2});
    frames(3);  // the fourth step fills
    release();
    EXPECT_EQ(swipe->fill_level(), 1);
    EXPECT_EQ(filler->spriteName, "filler1");
    EXPECT_EQ(inj->spriteName, "inj1");
    EXPECT_EQ(hint->color.a, 0);
    // Brackets the one-second wait: 58 frames fall short of it, and two more are enough to bring
    // the hint back.
    frames(58);
    EXPECT_EQ(hint->color.a, 0);
    frames(2);
    EXPECT_EQ(hint->color.a, 1) << "shown again 1 s later, no swipe came meanwhile";
}

TEST_F(Syringe, the_seventh_fill_completes_the_syringe_and_a_full_one_ignores_presses) {
    for (int fill = 1; fill <= 7; ++fill) {
        press({2, 2});
        move({-2, -2});
        frames(3);
        release();
        // Longer than the second for which the hint is hidden, so each round starts with the hint
        // back.
        frames(70);
    }
    // Six fills raise the level from 0 to 6. The seventh leaves it at 6, the last picture, and
    // marks the syringe as full by the filler's tag "100" and by switching the hint off.
    EXPECT_EQ(swipe->fill_level(), 6);
    EXPECT_EQ(filler->object().tag(), "100");
    EXPECT_FALSE(hint->object().active_self());
    // Gives the two objects time to arrive at their final places before the positions are read.
    frames(200);
    EXPECT_NEAR(eng->find("injectionPuzzle")->position().y, -8, 1e-4f);
    EXPECT_NEAR(eng->find("injectiontool")->position().x, -1.53f, 1e-4f);
    EXPECT_EQ(errors(), 0) << eng.log_text();
    press({2, 2});
    EXPECT_TRUE(input().cursor_visible()) << "a full syringe is not grabbed";
}

TEST_F(Instruments, toys_change_size_and_order_by_family_while_held) {
    // The wheels are attached in the setup callback, so that the toy already has its children when
    // its hooks run.
    DragToy& car = tool<DragToy>("toy2", {0, 0, 0}, [this](DragToy& t) {
        sprite("wheel1", {}, "unit", &t.object());
        sprite("wheel2", {}, "unit", &t.object());
    });
    DragToy& duck = tool<DragToy>("bbtoy3", {3, 0, 0});
    // The duck has no reference to its shadow. The two belong together by name, toy3 for bbtoy3.
    Sprite& shadow = sprite("toy3", {3, -1, 0});
    DragToy& kite =
        tool<DragToy>("rToy1", {-3, 0, 0}, [this](DragToy& t) { sprite("ribbon", {}, "unit", &t.object()); });
    // Lists the toy's own sort order first, then its children's in child order, so one comparison
    // shows whether the wheels stay in front of the body.
    auto orders = [](DragToy& t) {
        std::vector<int> o{t.require_component<Sprite>().sortOrder};
        for (GameObject* c : t.object().children()) o.push_back(c->require_component<Sprite>().sortOrder);
        return o;
    };
    press({0, 0});
    // The z scale becomes 0 on the press and is still 0 after the release, so the toy does not get
    // back a z scale of 1.
    EXPECT_EQ(car.object().local_scale(), Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(orders(car), (std::vector<int>{20, 21, 21}));
    release();
    EXPECT_EQ(car.object().local_scale(), Vec3(1, 1, 0));
    EXPECT_EQ(orders(car), (std::vector<int>{10, 11, 11}));

    press({3, 0});
    EXPECT_EQ(shadow.color.a, 0.25f) << "the shadow shows while the duck is held";
    EXPECT_EQ(duck.require_component<Sprite>().sortOrder, 5);
    release();
    EXPECT_EQ(shadow.color.a, 0);

    press({-3, 0});
    move({-2, 1});
    release();
    EXPECT_EQ(kite.object().child_count(), 0) << "children detached on press stay detached";
    // The ribbon was made at the world origin while the kite stood at x = -3, and it stays at the
    // origin after the kite has been dragged.
    EXPECT_EQ(eng->find("ribbon")->position(), Vec3(0, 0, 0)) << "and did not follow the kite";
    EXPECT_EQ(kite.require_component<Sprite>().sortOrder, 1);
}

}  // namespace
