// Reveal tools: counters per rub step, the finish exactly once per sprite, the status bar, the rub
// particles and the bowl dip.
#include "dragkit/reveal_tools.h"

#include <fstream>

#include "kit_fixture.h"
#include "tween/tween.h"

using namespace engine;
using namespace game;
using kit_test::KitTest;
using kit_test::Receiver;

namespace {

// Rubs sprites with the reveal tools and checks their alpha, the rub counters, the completion
// message, the sounds and particles, and where the tool ends up. While a tool is held over its
// target, a stepped frame is one rub step, so move() makes the first step and frames(n) the next
// n. The receiver collects the completion messages, and comparing its whole list proves both that
// a finish was reported and that it was reported once.
class Reveal : public KitTest {
protected:
    Reveal() {
        std::filesystem::create_directories(root_ / "assets" / "audio");
        // Written before any sound is created, because the sources name this clip by its path
        // under the assets folder.
        std::ofstream(root_ / "assets" / "audio" / "rub.json") << R"({ "length": 0.5 })";
        receiver = &with<Receiver>("mini-game");
    }
    AudioSource& sound(const std::string& name) {
        auto& s = with<AudioSource>(name);
        s.clip.path = "audio/rub.json";
        // The clip lasts 0.5 s while a rub runs for over 3 s, so without looping the sound could
        // end by itself and the playing checks would prove nothing.
        s.loop = true;
        return s;
    }
    // The tip of a tool: a sprite child `up` above the tool's centre.
    Sprite& tip_of(Component& t, float up) {
        // Parented to the tool, so the tip moves with the drag and its local offset stays fixed.
        GameObject& tip = eng->create_object(t.object().name() + "Tip", &t.object());
        tip.set_local_position({0, up, 0});
        return sprite_on(tip, "unit");
    }
    Receiver* receiver = nullptr;
};

class Single : public Reveal {
protected:
    // Rubs with the tool resting inside its box and checks the count, the finish and the return.
    void rub_in_place(bool fade_out) {
        Sprite& stain = sprite("stain", {0, 0, 0});
        AudioSource& rub = sound("rub");
        ParticleSystem& stars = with<ParticleSystem>("stars");
        // Taking the base type lets one setup serve both tools. It captures locals by reference,
        // which is fine because tool() calls it before returning.
        auto setup = [&](SingleReveal& t) {
            t.minX = -1, t.maxX = 1, t.minY = -1, t.maxY = 1;
            t.spr = &stain, t.sound = &rub, t.stars = &stars;
            t.targetObject = &receiver->object(), t.actionName = "Done";
        };
        // The cast gives both branches a common type; neither of the two tool classes converts to
        // the other.
        SingleReveal& t = fade_out
                              ? static_cast<SingleReveal&>(tool<DragAlphaDEC>("tissue", {5, -3, 0}, setup))
                              : tool<DragAlphaIN>("plasterTool", {5, -3, 0}, setup);
        press({5, -3});
        move({0.5f, 0.5f});  // rub step 1
        EXPECT_NEAR(stain.color.a, fade_out ? 0.995f : 0.005f, 1e-5f);
        EXPECT_TRUE(rub.is_playing());
        // A step changes alpha by 0.005, so 200 steps cover the full range: 200 * 0.005 = 1. The
        // count exceeds 1 a step later, at 1.005, and the message follows one step after that.
        frames(199);  // steps 2 to 200
        EXPECT_NEAR(stain.color.a, fade_out ? 0 : 1, 1e-3f);
        frames(1);  // 201: the counter passes 1
        EXPECT_TRUE(receiver->got.empty());
        frames(1);  // 202
        EXPECT_EQ(receiver->got, std::vector<std::string>{""});
        EXPECT_FALSE(rub.is_playing());
        EXPECT_TRUE(stars.is_playing());
        frames(30);
        EXPECT_EQ(receiver->got.size(), 1u) << "finished once";
        release();
        // The fade-out tool returns to its start, while the fade-in tool stays at the point it was
        // dragged to.
        EXPECT_EQ(t.object().position(), fade_out ? Vec3(5, -3, 0) : Vec3(0.5f, 0.5f, 0));
        EXPECT_EQ(errors(), 0) << eng.log_text();
    }
};

TEST_F(Single, a_swab_resting_in_its_box_wipes_the_stain_in_201_steps_and_finishes_on_the_202nd) {
    rub_in_place(true);
    EXPECT_EQ(eng->find("stars")->get_component<ParticleSystem>()->sort_order, 200) << "set at the press";
    EXPECT_EQ(eng->find("tissue")->get_component<Sprite>()->sortOrder, 10);
}

TEST_F(Single, a_fade_in_tool_brings_its_sprite_in_at_the_same_rate_and_stays_where_dropped) {
    rub_in_place(false);
}

class Multi : public Reveal {
protected:
    // A DragAlphaDECMulti named `name` at (0, -3) whose tip is its own centre, over stains 1 to 5 laid
    // out along y = 2, and the status bar.
    DragAlphaDECMulti& multi(const std::string& name, bool send_obj = false) {
        bar = &eng->create_object("statusBar");
        bar->set_position({8, -2, 0});
        redspots = &sound("redspots");
        // The centres run from x = -4 to x = 4 in steps of 2, so the unit-wide stains do not
        // overlap and a tip at one centre rubs a single stain.
        for (int n = 1; n <= 5; ++n)
            stains.push_back(&sprite("stain" + std::to_string(n), {2.0f * n - 6, 2, 0}, "stain"));
        particles = &with<ParticleSystem>("bubbles");
        return tool<DragAlphaDECMulti>(name, {0, -3, 0}, [&](DragAlphaDECMulti& t) {
            t.rectSpr = &tip_of(t, 0);
            t.spr1 = stains[0], t.spr2 = stains[1], t.spr3 = stains[2], t.spr4 = stains[3],
            t.spr5 = stains[4];
            t.redspots = redspots, t.starsOnAlphaDecrease = particles, t.sendObj = send_obj;
            t.targetObject = &receiver->object(), t.actionName = "Done";
        });
    }
    // Takes the stain number from 1 to 5, as the tools count them, not the index in the vector.
    Vec2 at(int n) const { return stains[n - 1]->object().position().xy(); }
    GameObject* bar = nullptr;
    AudioSource* redspots = nullptr;
    ParticleSystem* particles = nullptr;
    std::vector<Sprite*> stains;
};

TEST_F(Multi, the_pimple_pin_finishes_sprites_1_to_4_in_one_rub_and_sprite_5_needs_the_full_count) {
    DragAlphaDECMulti& pin = multi("pimplePin", true);
    press({0, -3});
    for (int n = 1; n <= 4; ++n) {
        move(at(n));
        EXPECT_TRUE(pin.finished(n)) << n;
        // Each of these finishes lifts the bar by 0.005375, so it stands 0.0215 higher after four,
        // as much as a single rub step of another tool gives (2.15 * 0.01).
        EXPECT_NEAR(bar->position().y, -2 + n * 0.5375f * 0.01f, 1e-5f) << n;
        EXPECT_TRUE(redspots->is_playing());
        // Stopped by hand so that the check for the next sprite proves the sound was started
        // again.
        redspots->stop();
    }
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"stain1", "stain2", "stain3", "stain4"}));
    move(at(5));
    frames(100);  // 101 rub steps
    EXPECT_FALSE(pin.finished(5));
    // Alpha is not held at 0: after 101 steps of 0.01 it is -0.01.
    EXPECT_NEAR(stains[4]->color.a, 1 - 101 * 0.01f, 1e-4f);
    frames(1);
    EXPECT_TRUE(pin.finished(5));
    EXPECT_EQ(receiver->got.back(), "stain5");
    EXPECT_NEAR(bar->position().y, -2 + 4 * 0.5375f * 0.01f, 1e-5f) << "sprite 5 has no status bar";
}

TEST_F(Multi, another_tool_raises_the_bar_by_2_15_steps_and_finishes_on_the_102nd) {
    DragAlphaDECMulti& swab = multi("swab");
    press({0, -3});
    move(at(2));
    frames(100);
    EXPECT_NEAR(bar->position().y, -2 + 101 * 2.15f * 0.01f, 1e-3f);
    EXPECT_FALSE(swab.finished(2));
    frames(1);
    EXPECT_TRUE(swab.finished(2));
    EXPECT_EQ(receiver->got, std::vector<std::string>{""}) << "without sendObj the message has no argument";
    frames(10);
    // The bar has risen 101 * 0.0215 = 2.1715 in all; the finishing step and the frames after it
    // add nothing.
    EXPECT_NEAR(bar->position().y, -2 + 101 * 2.15f * 0.01f, 1e-3f) << "a finished sprite is left alone";
    EXPECT_EQ(receiver->got.size(), 1u);
    release();
    EXPECT_EQ(swab.object().position(), Vec3(0, -3, 0));
}

TEST_F(Multi, rub_particles_follow_the_tip_over_sprite_1_stop_when_it_leaves_and_start_again) {
    DragAlphaDECMulti& swab = multi("swab");
    press({0, -3});
    const Vec2 s1 = at(1);
    move(s1);
    EXPECT_TRUE(particles->is_playing());
    move(s1 + Vec2{0.2f, 0.1f});
    EXPECT_NEAR(particles->object().position().x, s1.x + 0.2f, 1e-4f) << "they follow the tip";
    move(s1 + Vec2{0.3f, 0});  // outside the half box (x limit 0.25)
    EXPECT_FALSE(particles->is_playing());
    EXPECT_FALSE(swab.rub_particles_started());
    move(s1);
    EXPECT_TRUE(particles->is_playing()) << "back over the sprite";
    // The step outside the box did not count, and leaving did not reset the counter: three steps
    // of 0.01 remain.
    EXPECT_NEAR(swab.counter(1), 0.03f, 1e-5f) << "three rub steps so far";
    // Together with the three earlier steps this makes 102, the step that finishes the sprite.
    frames(99);
    EXPECT_TRUE(swab.finished(1));
    EXPECT_FALSE(particles->is_playing()) << "and stop when it finishes";
}

TEST_F(Reveal, the_ointment_does_nothing_until_dipped_then_brings_the_sprites_in) {
    GameObject& bowl = eng->create_object("bowl");
    bowl.set_position({6, -3, 0});
    // These two mark opposite corners of the dip area, x from 5 to 7 and y from -4 to -2.
    eng->create_object("b1").set_position({5, -4, 0});
    eng->create_object("b2").set_position({7, -2, 0});
    Sprite &s1 = sprite("skin1", {-2, 2, 0}), &s3 = sprite("skin3", {2, 2, 0});
    // Hidden by the test itself, whereas sprite 1 is left as created to show that the tool hides
    // it.
    s3.color.a = 0;
    DragAlphaINCMulti& cotton = tool<DragAlphaINCMulti>("cottonTool", {0, -3, 0}, [&](DragAlphaINCMulti& t) {
        t.rectSpr = &tip_of(t, 0.5f);
        // Sprites 2, 4 and 5 stay unset, and the run must still end without an error.
        t.spr1 = &s1, t.spr3 = &s3;
        t.targetObject = &receiver->object(), t.actionName = "Done";
    });
    frames(1);
    EXPECT_EQ(s1.color.a, 0) << "sprite 1 starts hidden";
    press({0, -3});
    EXPECT_EQ(cotton.require_component<Sprite>().sortOrder, 30);
    // The same spot that reveals skin3 after the dip, so the missing dip is the reason nothing
    // changes here.
    move({2, 2});
    frames(10);
    EXPECT_EQ(s3.color.a, 0) << "not dipped yet";
    move({6, -3.5f});  // the tip at (6, -3) lies between b1 and b2
    EXPECT_TRUE(cotton.dipped());
    EXPECT_EQ(cotton.require_component<Sprite>().spriteName, "Antiseptic_Cooten2");
    // The move frame and these 89 make the 90 frames of the wait; the slide then needs another 90,
    // and the 91 below cover it.
    frames(89);
    EXPECT_NEAR(bowl.position().x, 6, 1e-5f) << "the bowl waits 1.5 s";
    frames(91);
    EXPECT_NEAR(bowl.position().x, -5, 1e-4f) << "then slides away in 1.5 s";
    move({2, 2});
    // A step adds 0.3, and alpha is not held at 1. The fourth step passes 1 and the frame stepped
    // after its check is the fifth, which finishes.
    const float appear[] = {0.3f, 0.6f, 0.9f, 1.2f};
    for (float a : appear) {
        EXPECT_NEAR(s3.color.a, a, 1e-5f);
        frames(1);
    }
    EXPECT_EQ(receiver->got, std::vector<std::string>{""}) << "finished on the fifth step";
    // Sprite 1's box is shifted right by 0.5 and needs a moving tip: held still, nothing changes.
    move({-1.5f, 1.5f});
    // The tip is 0.5 above the tool, at (-1.5, 2), the centre of the shifted box.
    const float after_first = s1.color.a;
    EXPECT_NEAR(after_first, 0.01f, 1e-6f);
    frames(20);
    EXPECT_EQ(s1.color.a, after_first);
    move({-1.45f, 1.45f});
    EXPECT_NEAR(s1.color.a, 0.02f, 1e-6f);
    release();
    EXPECT_EQ(cotton.object().position(), Vec3(0, -3, 0));
    EXPECT_EQ(cotton.require_component<Sprite>().sortOrder, 10);
    EXPECT_EQ(errors(), 0) << eng.log_text();
}

}  // namespace
