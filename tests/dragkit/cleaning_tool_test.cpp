// The fifteen-sprite cleaning tool: particles chosen by tool and sprite, the rubbing tags, the
// overlay, the settable limit, the close-up view and the tool put away after sprite 1.
#include "dragkit/cleaning_tool.h"

#include <fstream>

#include "kit_fixture.h"
#include "tween/tween.h"

using namespace engine;
using namespace game;
using kit_test::KitTest;
using kit_test::Receiver;

namespace {

// Builds the scene around a cleaning tool. Much of it is tied to the tool by object name alone, so
// the names here must match those the tool uses.
class Cleaning : public KitTest {
protected:
    Cleaning() {
        receiver = &with<Receiver>("room");
        for (const char* name :
             {"blue", "red", "red2", "darkbrown", "lightbrown", "yellow", "orange", "black", "brown"})
            with<ParticleSystem>(name).loop = true;
        rub = &with<ParticleSystem>("rub");
        rub->loop = true;
        stars = &with<ParticleSystem>("stars");
    }
    // A tool named `name` at (0, -3) whose tip is its centre, with dirt in the given slots laid along
    // y = 2 (slot n at x = n - 8) and tagged "1"; `setup` adjusts it before its hooks run.
    template <class F>
    DragAlphaDECMultiHalf& cleaner(const std::string& name, std::initializer_list<int> slots, F setup) {
        // A press needs this system, named after the tool. The last test removes it to provoke the
        // error.
        with<ParticleSystem>(name + "Particle");
        for (int n : slots) {
            Sprite& s = sprite("dirt" + std::to_string(n), {n - 8.0f, 2, 0}, "stain");
            s.object().set_tag("1");
            dirt[n] = &s;
            // No field hands this overlay to the tool. Its name ties it to the dirt, such as
            // dirt1Ind for dirt1.
            overlay[n] = &sprite("dirt" + std::to_string(n) + "Ind", {n - 8.0f, 2, 0});
        }
        DragAlphaDECMultiHalf& t =
            tool<DragAlphaDECMultiHalf>(name, {0, -3, 0}, [&](DragAlphaDECMultiHalf& c) {
                // The order in which the children are made counts: tip 0, parts 1 and 2, lens 3.
                // The close-up test fetches the lens as child(3).
                GameObject& tip = c.engine().create_object(name + "Tip", &c.object());
                c.rectSpr = &sprite_on(tip, "unit");
                for (int i = 1; i <= 2; ++i)
                    c.engine().create_object("part" + std::to_string(i), &c.object());
                sprite_on(c.engine().create_object("closeUpLens", &c.object()), "unit").set_enabled(false);
                using T = DragAlphaDECMultiHalf;
                // Maps a slot number to the tool's field. The null at index 0 lets slot n be used
                // as the index without a shift, so slots must lie within 1 to 15.
                static constexpr Ref<Sprite> T::*kSlots[] = {
                    nullptr,  &T::spr1, &T::spr2,  &T::spr3,  &T::spr4,  &T::spr5,  &T::spr6,  &T::spr7,
                    &T::spr8, &T::spr9, &T::spr10, &T::spr11, &T::spr12, &T::spr13, &T::spr14, &T::spr15};
                for (int n : slots) c.*kSlots[n] = dirt[n];
                // The tool starts out with rub as its particles. A test that then reads
                // "darkbrown" or "blue" has seen the tool replace it.
                c.starsOnAlphaDecrease = rub, c.stars = stars, c.sendObj = true;
                c.redspots = &with<AudioSource>("redspots");
                c.targetObject = &receiver->object(), c.actionName = "Done";
                // Runs last, so a test can override anything set above.
                setup(c);
            });
        // An endless tween on the tool itself, there so that the tests can see a press stop it.
        tween::scale_to(t.object(), {{"x", 0.98f}, {"loopType", "pingPong"}, {"time", 1}});
        frames(1);
        return t;
    }
    DragAlphaDECMultiHalf& cleaner(const std::string& name, std::initializer_list<int> slots) {
        return cleaner(name, slots, [](DragAlphaDECMultiHalf&) {});
    }
    // Reads the dirt's present position. The tip is at the tool's centre, so moving the pointer
    // here puts the tip on the middle of the dirt.
    Vec2 at(int n) { return dirt[n]->object().position().xy(); }
    Receiver* receiver = nullptr;
    ParticleSystem *rub = nullptr, *stars = nullptr;
    // Keyed by slot and not owning: an entry dangles once its object is destroyed, until cleaner
    // fills that slot again.
    std::map<int, Sprite*> dirt, overlay;
};

// Entering the sprite chooses and starts the particles and tags the dirt "2". Leaving stops them
// and puts the tag back to "1", but what was rubbed so far is not lost.
TEST_F(Cleaning, a_brush_on_sprite_2_picks_its_particles_which_stay_put_and_stop_when_it_leaves) {
    DragAlphaDECMultiHalf& brush = cleaner("toyBrush", {2});
    press({0, -3});
    EXPECT_FALSE(tween::is_running(brush.object())) << "the press holds the tool's own tween";
    move(at(2));
    ASSERT_TRUE(brush.starsOnAlphaDecrease);
    EXPECT_EQ(brush.starsOnAlphaDecrease->object().name(), "darkbrown");
    EXPECT_TRUE(brush.starsOnAlphaDecrease->is_playing());
    EXPECT_EQ(dirt[2]->object().tag(), "2");
    const Vec3 where = brush.starsOnAlphaDecrease->object().position();
    move(at(2) + Vec2{0.2f, 0.1f});
    EXPECT_EQ(brush.starsOnAlphaDecrease->object().position(), where) << "row 2 does not follow the tip";
    // The dirt is 1 wide, so its edge lies 0.5 from the centre: 0.2 was still on it and 0.6 is
    // off.
    move(at(2) + Vec2{0.6f, 0});
    EXPECT_FALSE(brush.starsOnAlphaDecrease->is_playing()) << "left half cleaned";
    EXPECT_EQ(dirt[2]->object().tag(), "1");
    // Two moves ended on the dirt, at 0.01 each. The third ended outside and added nothing.
    EXPECT_NEAR(brush.counter(2), 0.02f, 1e-6f) << "the counter is kept";
    release();
    EXPECT_FALSE(tween::is_running(brush.object())) << "not resumed on release";
}

TEST_F(Cleaning, a_duster_on_sprite_1_fades_the_overlay_and_is_put_away_when_it_finishes) {
    DragAlphaDECMultiHalf& duster = cleaner("duster", {1});
    press({0, -3});
    move(at(1));
    EXPECT_EQ(duster.starsOnAlphaDecrease->object().name(), "blue");
    move(at(1) + Vec2{0.1f, 0.05f});
    const Vec2 tip = at(1) + Vec2{0.1f, 0.05f};
    EXPECT_EQ(duster.starsOnAlphaDecrease->object().position().xy(), tip) << "row 1 follows";
    EXPECT_FLOAT_EQ(overlay[1]->color.a, dirt[1]->color.a);
    // The two moves above were steps 1 and 2, so 99 frames with the pointer held still make 101.
    // The next one finishes the sprite.
    frames(99);  // 101 rub steps
    EXPECT_FALSE(duster.finished(1));
    frames(1);
    EXPECT_TRUE(duster.finished(1));
    EXPECT_EQ(receiver->got, std::vector<std::string>{"dirt1"});
    EXPECT_TRUE(stars->is_playing());
    EXPECT_FALSE(duster.require_component<Sprite>().enabled()) << "no longer drawn";
    EXPECT_FALSE(duster.require_component<BoxCollider2D>().enabled()) << "nor grabbed";
    release();
    // Pressing where the tool started would grab it if its collider were still enabled. A grab
    // hides the cursor, so a visible one means that nothing was taken.
    press({0, -3});
    EXPECT_TRUE(input().cursor_visible()) << "the press found nothing to grab";
}

TEST_F(Cleaning, rub_counts_by_tool_and_limit) {
    struct Case {
        const char* tool;
        int slot;
        float limit;
        int finish_step;  // the rub step (drag step inside) on which the sprite finishes
        bool sparkles;
        const char* tag;  // while the tip still lies on it
    };
    // Together the rows show that the count depends on both tool and sprite: the same pin needs
    // one step on sprite 3 and 102 on sprite 5. Halving the limit brings 102 down to 52.
    const Case cases[] = {
        {"pimplePin", 3, 1, 1, false, "2"},  // one rub finishes a pimple, marked as being rubbed
        {"pimplePin", 5, 1, 102, true, "1"},
        {"toyBrush", 12, 1, 102, false, "7"},  // no sparkles, no tag changes
        {"toyBrush", 4, 0.5f, 52, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " on sprite " + std::to_string(c.slot));
        DragAlphaDECMultiHalf& t =
            cleaner(c.tool, {c.slot}, [&](DragAlphaDECMultiHalf& x) { x.totalDecrease = c.limit; });
        // Slots above 9 get "7", a tag of their own, so that any change the tool made to it would
        // show.
        dirt[c.slot]->object().set_tag(c.slot <= 9 ? "1" : "7");
        // The stars and the receiver belong to the fixture and outlive each case, so leftovers
        // from the last one must go first.
        stars->stop();
        receiver->got.clear();
        press({0, -3});
        move(at(c.slot));
        if (c.finish_step > 1) {
            // The move was step 1. For 102, these 100 frames reach step 101 and the single frame
            // below makes the last. A finish on step 1 skips this block, since there is no earlier
            // step to check.
            frames(c.finish_step - 2);
            EXPECT_FALSE(t.finished(c.slot)) << "one step early";
            frames(1);
        }
        EXPECT_TRUE(t.finished(c.slot));
        EXPECT_EQ(receiver->got.size(), 1u);
        EXPECT_EQ(stars->is_playing(), c.sparkles);
        if (c.limit == 0.5f) {
            // 51 steps of 0.01 take the alpha from 1 to 0.49. The 52nd finishes the sprite without
            // fading it further.
            EXPECT_NEAR(dirt[c.slot]->color.a, 0.49f, 1e-4f) << "the 51st step's alpha stays";
        }
        EXPECT_EQ(dirt[c.slot]->object().tag(), c.tag);
        release();
        // Cases share names, as pimplePin comes twice, and the tool finds things by name.
        // Everything is removed, and a frame run, before the next case builds its own.
        eng->destroy(t.object());
        eng->destroy(dirt[c.slot]->object());
        eng->destroy(overlay[c.slot]->object());
        eng->destroy(*eng->find(std::string(c.tool) + "Particle"));
        frames(1);
    }
    EXPECT_EQ(errors(), 0) << eng.log_text();
}

TEST_F(Cleaning, a_close_up_tool_shows_its_view_only_while_held) {
    GameObject& view = eng->create_object("closeUp");
    view.set_active(false);
    DragAlphaDECMultiHalf& lens =
        cleaner("tool5", {12}, [&](DragAlphaDECMultiHalf& c) { c.closeUp = &view; });
    // The lens is the fourth child made in cleaner, where it starts out disabled.
    Sprite& glass = lens.object().child(3)->require_component<Sprite>();
    press({0, -3});
    EXPECT_TRUE(view.active_self());
    EXPECT_TRUE(glass.enabled());
    move(at(12));
    release();
    EXPECT_FALSE(view.active_self());
    EXPECT_FALSE(glass.enabled());
    EXPECT_EQ(lens.object().position(), Vec3(0, -3, 0));
}

// The press fails partway, after the grab. The tool still follows the pointer, but the test
// expects no cleaning to be finished.
TEST_F(Cleaning, a_press_without_the_tools_own_particles_is_a_scene_error) {
    DragAlphaDECMultiHalf& mop = cleaner("mopeTool", {6});
    eng->destroy(*eng->find("mopeToolParticle"));
    // Lets the destruction complete before the press looks for the particles by name.
    frames(1);
    press({0, -3});
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "mopeToolParticle")) << eng.log_text();
    move(at(6));
    EXPECT_EQ(mop.object().position().xy(), at(6))
        << "the grab came before the failing step: it still follows";
    EXPECT_FALSE(mop.finished(6));
}

}  // namespace
