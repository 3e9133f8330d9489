// The player's car hooks, the pedal buttons and the tilt mover.
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "input/input.h"
#include "missions/mission_scene.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "ui/canvas.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"
#include "vehicles/AccelerometerInput.h"
#include "vehicles/PlayerCar.h"
#include "vehicles/ThrottleUIController.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Mission 2 after OK, with a car body that glides along +z at 5 m/s (no gravity) through whatever
// is placed ahead of it; it has a solid chassis and a trigger volume, as the shipped car does.
class CarHooks : public ::testing::Test {
protected:
    // The car gets its boxes, body and states before Ok is pressed and before the frame that
    // follows, so the hooks are complete by the time the mission runs.
    CarHooks() : s({{"CurrentLevel", 2}}, 1) {
        GameObject& collect = s.e().create_object("Collect");
        sound = &collect.add_component<engine::AudioSource>();
        sound->clip.path = "audio/collect.json";
        GameObject& car = *s.carBody;
        car.set_position({0, 1, 0});
        car.add_component<engine::BoxCollider>().size = {2, 1, 4};
        auto& entry = car.add_component<engine::BoxCollider>();
        // At unit scale this box reaches 2.5 m ahead of the car's centre and the solid one 2 m, so
        // the trigger volume meets a thing ahead before the chassis does.
        entry.size = {3, 2, 5};
        entry.isTrigger = true;
        body = &car.add_component<engine::Body>();
        body->useGravity = false;
        hooks = &car.add_component<game::PlayerCar>();
        hooks->states = s.states;
        s.buttons->Ok();  // the car set comes up
        s.frames(1);
    }
    // Puts a box across the car's path, at its height and wider than it, so a straight glide
    // cannot miss. The near face is at z - 0.5: for z = 6 the trigger volume meets it once the car
    // is at 3 m, the chassis at 3.5 m.
    GameObject& place(const std::string& name, const std::string& tag, float z, bool trigger,
                      GameObject* parent = nullptr) {
        GameObject& o = s.e().create_object(name, parent);
        o.set_tag(tag);
        o.set_position({0, 1, z});
        auto& box = o.add_component<engine::BoxCollider>();
        box.size = {4, 4, 1};
        box.isTrigger = trigger;
        return o;
    }
    void glide(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            // Set again before each frame, so that a contact in one frame cannot slow the car for
            // the rest of the glide; 1.5 s is 90 frames, or 7.5 m.
            body->velocity = {0, 0, 5};
            s.frames(1);
            // A test may have cleared the pointer, so that is checked first, then whether the
            // object still exists, and only then the playing state.
            const bool playing = sound && !sound->object().is_destroyed() && sound->is_playing();
            // Counts the change from silent to playing, not the frames spent playing. Two sounds
            // count as two only if at least one silent frame lies between them.
            sounds += playing && !was_playing ? 1 : 0;
            was_playing = playing;
        }
    }

    missions_test::MissionScene s;
    engine::AudioSource* sound = nullptr;
    engine::Body* body = nullptr;
    game::PlayerCar* hooks = nullptr;
    int sounds = 0;  // times the collect sound started
    // Kept between calls of glide, so a sound still ringing when the next glide begins is not
    // counted again.
    bool was_playing = false;
};

TEST_F(CarHooks, a_checkpoint_sounds_once_is_removed_and_the_last_one_completes_the_mission) {
    GameObject& group = s.target_group(2);
    for (GameObject* c : group.children()) s.e().destroy(*c);  // only ours
    // A Ref tests false once its object is destroyed, where a plain pointer would be left
    // dangling.
    const engine::Ref<GameObject> first(&place("CP_A", "CP", 6, true, &group));
    place("CP_B", "CP", 14, true, &group);
    s.frames(1);
    // The car ends at 7.5 m with its trigger volume reaching 10 m: past the first checkpoint, but
    // short of the second, whose near face is at 13.5 m.
    glide(1.5f);
    EXPECT_FALSE(first) << "the checkpoint is gone";
    EXPECT_EQ(s.eng.log().count("CheckPoint_Collected"), 1) << s.eng.log_text();
    EXPECT_EQ(sounds, 1);
    EXPECT_FALSE(s.completePanel->active_self()) << "one checkpoint is still waiting";
    glide(2);
    EXPECT_EQ(s.eng.log().count("CheckPoint_Collected"), 2);
    EXPECT_EQ(sounds, 2);
    EXPECT_TRUE(s.completePanel->active_self());
    EXPECT_FALSE(s.failedPanel->active_self());
}

TEST_F(CarHooks, a_traffic_car_or_a_finish_zone_fails_the_mission_and_other_things_do_not) {
    struct Case {
        const char* tag;
        bool trigger;
        bool fails;
    };
    // "Car" appears both solid and as a trigger, with opposite results, so the tag alone does not
    // decide a failure.
    const Case cases[] = {{"Car", false, true},
                          {"Finish", true, true},
                          {"Ground", false, false},
                          {"Untagged", true, false},
                          {"Car", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " trigger" : " solid"));
        s.failedPanel->set_active(false);
        s.states->Time0 = false;  // a failure holds the game; the next case plays on
        body->set_position({0, 1, 0});
        GameObject& thing = place("Thing", c.tag, 6, c.trigger);
        if (!c.trigger) {
            // A kinematic body is not pushed by contacts, so the obstacle stays at 6 m when the
            // car reaches it.
            thing.add_component<engine::Body>().isKinematic = true;
        }
        glide(1.5f);
        EXPECT_EQ(s.failedPanel->active_self(), c.fails);
        s.e().destroy(thing);
        // Runs with the thing gone and before the car is put back at the start, so that its
        // contacts do not carry over into the next case.
        s.frames(2);
    }
}

TEST_F(CarHooks, a_checkpoint_without_the_collect_sound_is_reported_and_the_car_drives_on) {
    s.e().destroy(*s.e().find("Collect"));
    // glide reads this pointer, so it is cleared together with the object it belonged to.
    sound = nullptr;
    s.frames(1);
    place("CP_A", "CP", 6, true, &s.target_group(2));
    glide(1.5f);
    EXPECT_TRUE(s.eng.log().contains(engine::LogLevel::Error, "Collect")) << s.eng.log_text();
    // The glide covers 7.5 m when nothing holds the car, so passing 6 shows that the missing sound
    // did not stop it.
    EXPECT_GT(s.carBody->position().z, 6);
}

template <class Pedal>
class Pedals : public ::testing::Test {};
using PedalTypes = ::testing::Types<game::ThrottleUIController, game::ThrottleUIController1>;
TYPED_TEST_SUITE(Pedals, PedalTypes);

TYPED_TEST(Pedals, held_a_tenth_of_a_second_gives_half_and_falls_back_to_zero_after_release) {
    iwtest::TestEngine eng;
    GameObject& canvas = eng->create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    GameObject& button = eng->create_object("Pedal", &canvas);
    button.add_component<engine::UiRect>().size = {200, 200};
    button.add_component<engine::Image>();
    auto& pedal = button.add_component<TypeParam>();
    auto& input = eng->service<engine::Input>().state();
    eng->run_frames(2);
    input.pointer_press(0, {960, 540});
    // The frame that takes the press already counts as held, which is why five more make six. At 5
    // per second, 6/60 s gives 0.5.
    eng->run_frames(1);
    EXPECT_TRUE(pedal.pressing);
    eng->run_frames(5);  // six frames held: 0.1 s
    EXPECT_NEAR(pedal.input, 0.5f, 1e-4f);
    // Unclamped, 26 held frames would give about 2.17; the value has to stop at 1.
    eng->run_frames(20);
    EXPECT_FLOAT_EQ(pedal.input, 1);
    input.pointer_release(0, {960, 540});
    // At the rate of the rise, 12 frames bring 1 down to 0, which leaves one to spare.
    eng->run_frames(13);
    EXPECT_FALSE(pedal.pressing);
    EXPECT_FLOAT_EQ(pedal.input, 0);
    eng->run_frames(60);
    EXPECT_FLOAT_EQ(pedal.input, 0);
    // The two pedal types share all the behaviour above and differ here: one writes its "above"
    // and "low" messages, the other writes neither.
    const bool logs = std::is_same_v<TypeParam, game::ThrottleUIController>;
    EXPECT_EQ(eng.log().contains("above"), logs);
    EXPECT_EQ(eng.log().contains("low"), logs);
}

TEST(TiltMover, outside_its_band_it_drifts_back_at_half_a_unit_per_second_whatever_the_tilt) {
    struct Case {
        float start, tilt, after_one_second;
    };
    // Band 0..10, speed 4: inside the tilt moves it; outside it comes back at 0.5 per second.
    const Case cases[] = {{12, 1, 11.5f},  {12, -1, 11.5f}, {12, 0, 11.5f}, {-3, 1, -2.5f},
                          {-3, -1, -2.5f}, {5, 0.5f, 7},    {5, -0.25f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " tilted " << c.tilt);
        iwtest::TestEngine eng;
        GameObject& o = eng->create_object("Tilted");
        o.set_position({c.start, 0, 0});
        auto& mover = o.add_component<game::AccelerometerInput>();
        mover.isHorizontal = true;
        mover.minX = 0;
        mover.maxX = 10;
        mover.speed = 4;
        eng->service<engine::Input>().state().set_tilt({c.tilt, 0, 0});
        eng->run_frames(60);
        EXPECT_NEAR(o.position().x, c.after_one_second, 1e-3f);
    }
}

TEST(TiltMover, vertically_inside_its_band_it_moves_twice_a_frame_unscaled_by_time) {
    iwtest::TestEngine eng;
    GameObject& o = eng->create_object("Tilted");
    o.set_position({0, 5, 0});
    auto& mover = o.add_component<game::AccelerometerInput>();
    mover.isVertical = true;
    mover.minY = 0;
    mover.maxY = 10;
    eng->service<engine::Input>().state().set_tilt({0, 0.1f, 0.05f});
    eng->run_frames(1);
    // Two moves of 0.1 lift y from 5 to 5.2, and two of 0.05 take z from 0 to -0.1. Scaled by a
    // frame time of 1/60 s, the lift would be only about 0.003.
    EXPECT_NEAR(o.position().y, 5.2f, 1e-4f);
    EXPECT_NEAR(o.position().z, -0.1f, 1e-4f);
}

}  // namespace
