// The car on its raycast suspension: driving, turning, braking, kerbs, walls, rest and recovery.
#include "vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/registry.h"
#include "input/input.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "support/test_engine.h"
#include "vehicle/chase_camera.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// A held widget as the scene would have it: a component with a float field "input".
class HeldWidget : public engine::Component {
public:
    float input = 0;
    // The vehicle cannot know this test-local type, so it reads the held value through the
    // described field name. Renaming "input" here would cut the pedal off from the car.
    static void describe(engine::Describe<HeldWidget>& d) { d.field("input", &HeldWidget::input); }
};

// Each test builds its own world on a fresh engine: road() first, then car(), then run or
// run_until to step time while a callback samples the state. Distances are in metres, angles in
// degrees, and at heading 0 the car faces +z with +x on its right.
class Driving : public ::testing::Test {
protected:
    // The size is the full extent, not half of it. No Body is added, so these boxes stay put as
    // scenery when the car hits them.
    GameObject& box(const std::string& name, Vec3 centre, Vec3 size) {
        GameObject& o = eng->create_object(name);
        o.set_position(centre);
        o.add_component<engine::BoxCollider>().size = size;
        return o;
    }
    // One metre thick and centred at -0.5, so the surface lies at y = 0 and heights in the tests
    // can be read as heights above the road. It reaches 300 m from the origin in each direction.
    void road() { box("Road", {0, -0.5f, 0}, {600, 1, 600}); }

    // A 1200 kg car: a low chassis box, wheels 2.7 m apart on a 1.6 m track.
    engine::Vehicle& car(Vec3 at = {0, 0.05f, 0}, float heading = 0, float roll = 0) {
        GameObject& c = eng->create_object("Car");
        c.set_position(at);
        c.set_rotation(Quat::euler(0, heading, roll));
        auto& chassis = c.add_component<engine::BoxCollider>();
        // The box spans y from 0.45 to 1.05 and reaches 2.1 m ahead and behind, leaving clearance
        // below it for the wheels and springs.
        chassis.center = {0, 0.75f, 0};
        chassis.size = {1.8f, 0.6f, 4.2f};
        auto& body = c.add_component<engine::Body>();
        body.mass = 1200;
        auto& v = c.add_component<engine::Vehicle>();
        // The order sets the wheel indices: front left, front right, rear left, rear right. The
        // positions are local to the car, since the wheels are its children and follow its heading
        // and roll.
        const Vec3 spots[] = {
            {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
        for (Vec3 p : spots) {
            GameObject& w = eng->create_object("Wheel", &c);
            w.set_local_position(p);
            v.wheels.emplace_back(&w);
        }
        return v;
    }
    // Steps physics frames until `done` or `seconds` pass; false on timeout.
    bool run_until(double seconds, const std::function<bool()>& done,
                   const std::function<void()>& each = {}) {
        // Time is counted in frames of 1/60 s with any fraction dropped: 12 seconds allow at most
        // 720 frames.
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            eng->step_frame();
            // The callback runs before the end condition is tested, so the frame that meets the
            // condition is sampled too.
            if (each) each();
            if (done()) return true;
        }
        return false;
    }
    void run(double seconds, const std::function<void()>& each = {}) {
        // A condition that never holds makes the loop use up the whole time, so the result is of
        // no interest.
        run_until(
            seconds, [] { return false; }, each);
    }
    // 0.9 is the cosine of about 26 degrees, the largest tilt that still counts as upright.
    static bool upright(const engine::Vehicle& v) { return v.object().up().y > 0.9f; }

    iwtest::TestEngine eng;
};

TEST_F(Driving, full_throttle_reaches_100_m_in_bounded_time_upright_and_not_past_top_speed) {
    road();
    engine::Vehicle& v = car();
    run(1);
    // The arguments are throttle, brake and steering. The command stays in force until the next
    // call, so one call keeps the car accelerating through all the frames that follow.
    v.drive(1, 0, 0);
    bool stayed_upright = true;
    float fastest = 0;
    const bool reached = run_until(
        12, [&] { return v.object().position().z >= 100; },
        [&] {
            stayed_upright = stayed_upright && upright(v);
            fastest = std::max(fastest, v.speed);
        });
    EXPECT_TRUE(reached) << "got to z = " << v.object().position().z;
    EXPECT_TRUE(stayed_upright);
    EXPECT_LT(std::fabs(v.object().position().x), 1.0f) << "drifted sideways";
    // The car goes on from where the first run ended, and the same maximum is carried on. Sampling
    // every frame catches a brief overshoot of the top speed that the final speed would hide.
    run(8, [&] { fastest = std::max(fastest, v.speed); });
    EXPECT_GT(fastest, v.topSpeed * 0.9f);
    EXPECT_LT(fastest, v.topSpeed * 1.02f);
}

TEST_F(Driving, full_lock_at_low_speed_turns_right_in_a_tight_circle) {
    road();
    engine::Vehicle& v = car();
    run(1);
    float min_x = 0, max_x = 0, min_z = 0, max_z = 0;
    run(14, [&] {
        // The throttle is given only below 4 m/s, which holds a slow, steady speed at full right
        // lock.
        v.drive(v.speed < 4 ? 0.4f : 0, 0, 1);
        const Vec3 p = v.object().position();
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
    });
    EXPECT_TRUE(upright(v));
    // The wider side of the box around the path is taken as the circle's diameter. As a rough
    // check, a 2.7 m wheelbase at 35 degrees gives 2.7 / tan 35, about 3.9 m, well inside the
    // bounds below.
    const float radius = std::max(max_x - min_x, max_z - min_z) / 2;
    EXPECT_GT(radius, 2.5f);  // no turning on the spot
    EXPECT_LT(radius, 7.0f);
    EXPECT_GT(max_x - min_x, 4.0f) << "a right turn goes to +x first and comes round";
}

TEST_F(Driving, steering_narrows_with_speed_so_full_lock_at_top_speed_keeps_its_speed_and_its_line) {
    EXPECT_FLOAT_EQ(engine::Vehicle().steer_angle_at(0), 35);
    road();
    engine::Vehicle& v = car();
    EXPECT_FLOAT_EQ(v.steer_angle_at(v.topSpeed), v.highSpeedSteerAngle);
    EXPECT_FLOAT_EQ(v.steer_angle_at(v.topSpeed * 2), v.highSpeedSteerAngle);
    // Between standstill and top speed the angle falls in a straight line, so half speed gives the
    // mean of the two limits. Reversing counts by its absolute speed, and beyond top speed the
    // angle stays at the lower limit.
    EXPECT_FLOAT_EQ(v.steer_angle_at(-v.topSpeed / 2), (v.maxSteerAngle + v.highSpeedSteerAngle) / 2);
    run(1);
    v.drive(1, 0, 0);
    ASSERT_TRUE(run_until(20, [&] { return v.speed > v.topSpeed * 0.9f; }));
    const float entry = v.speed;
    float worst_slip = 0, turn = 0;
    run(3, [&] {
        // Full throttle is kept on, so a drop in speed during the turn comes from the tyres and
        // not from lifting off.
        v.drive(1, 0, 1);
        auto& body = *v.object().get_component<engine::Body>();
        Vec3 vel = body.velocity;
        // Both vectors are flattened so that pitching and spring movement do not count as sideways
        // slip.
        vel.y = 0;
        Vec3 ahead = v.object().forward();
        ahead.y = 0;
        worst_slip = std::max(worst_slip, Vec3::angle(ahead, vel));
        turn = std::max(turn, body.angular_velocity().y);
    });
    EXPECT_TRUE(upright(v));
    EXPECT_LT(worst_slip, 5.0f) << "the car slid sideways";
    EXPECT_GT(turn, 0.2f) << "it still turns (right: positive about y)";
    // A lock the tyres cannot follow at that speed scrubs the car down (35 degrees lose 15 %).
    EXPECT_GT(v.speed, entry * 0.97f) << "the front tyres scrubbed";
}

TEST_F(Driving, braking_from_top_speed_stops_within_bounded_distance) {
    road();
    engine::Vehicle& v = car();
    run(1);
    v.drive(1, 0, 0);
    ASSERT_TRUE(run_until(20, [&] { return v.speed > v.topSpeed * 0.95f; }));
    // The car drives along +z, so the difference in z from here is the braking distance.
    const float from = v.object().position().z;
    v.drive(0, 1, 0);
    ASSERT_TRUE(run_until(10, [&] { return v.speed < 0.5f; }));
    const float distance = v.object().position().z - from;
    EXPECT_LT(distance, 60.0f);
    EXPECT_GT(distance, 25.0f) << "tyres cannot stop a car that fast";
    EXPECT_TRUE(upright(v));
    v.drive(0, 0, 0);
    run(2);
    EXPECT_LT(std::fabs(v.speed), 0.05f) << "a car let go at a standstill stays put";
}

TEST_F(Driving, a_car_at_rest_settles_on_its_springs_and_does_not_shake) {
    road();
    engine::Vehicle& v = car({0, 0.3f, 0});
    run(2);
    auto& body = *v.object().get_component<engine::Body>();
    const Vec3 settled = v.object().position();
    float fastest = 0;
    // The peak over three seconds is kept, so a short twitch fails the test even if the car is
    // still at the end. The distance check afterwards catches slow creep that stays under the
    // speed limit.
    run(3, [&] { fastest = std::max(fastest, body.velocity->length()); });
    EXPECT_LT(fastest, 0.01f);
    EXPECT_LT(Vec3::distance(v.object().position(), settled), 0.005f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(v.wheel_on_ground(i));
        // Springs in metres: a few centimetres of sag out of 20 cm of travel, never bottomed out.
        EXPECT_LT(v.suspension_length(i), v.suspensionRestLength - 0.03f);
        EXPECT_GT(v.suspension_length(i), v.suspensionRestLength - v.suspensionTravel + 0.03f);
        // The wheel model rose with its spring and sits on the road.
        EXPECT_NEAR(v.wheels[static_cast<size_t>(i)]->position().y, v.wheelRadius, 0.02f);
    }
}

TEST_F(Driving, kerbs_up_and_down_keep_it_upright_and_the_wheels_on_top_of_the_edge) {
    road();
    // A 0.2 m pavement from z = 20 to z = 60, driven up onto and off again.
    box("Kerb", {0, 0.1f, 40}, {40, 0.2f, 40});
    engine::Vehicle& v = car();
    run(1);
    bool stayed_upright = true;
    float sunk = 0;
    run(22, [&] {
        // Holding about 4 m/s for 22 seconds gives roughly 88 m, enough to climb the kerb at 20 m,
        // leave it at 60 m and pass the 70 m mark.
        v.drive(v.speed < 4 ? 1 : 0, 0, 0);
        stayed_upright = stayed_upright && v.object().up().y > 0.85f;
        for (auto& w : v.wheels) {
            // How deep the wheel's circle cuts into the kerb's top edge while climbing.
            const Vec3 c = w->position();
            // The edge is at z = 20, y = 0.2, and the depth is the wheel radius minus the distance
            // from hub to edge. With a radius of 0.3 m, for example, a hub 0.2 m short of the edge
            // and 0.15 m above it is 0.25 m away, so the wheel cuts in by 0.05 m.
            const float dz = 20 - c.z, dy = 0.2f - c.y;
            // Only a wheel that has not yet reached the edge and is within one radius of it can
            // cut into it. A clear wheel gives a negative depth, which the maximum ignores.
            if (dz > 0 && dz < v.wheelRadius)
                sunk = std::max(sunk, v.wheelRadius - std::sqrt(dz * dz + dy * dy));
        }
    });
    EXPECT_GT(v.object().position().z, 70) << "the car drove over the pavement and off it";
    EXPECT_TRUE(stayed_upright);
    EXPECT_LT(sunk, 0.1f) << "a wheel sank into the kerb";
}

TEST_F(Driving, a_building_stops_the_car_at_full_speed) {
    road();
    box("Building", {0, 10, 120}, {30, 20, 20});
    engine::Vehicle& v = car();
    run(1);
    v.drive(1, 0, 0);
    float furthest = 0;
    // The furthest point is recorded rather than the last, because the car may bounce back after
    // pushing into the wall.
    run(15, [&] { furthest = std::max(furthest, v.object().position().z); });
    // The building's face is at z = 110; the chassis reaches 2.1 m ahead of the car's origin.
    EXPECT_LT(furthest, 110 - 1.5f);
}

TEST_F(Driving, a_car_on_its_side_is_set_back_on_its_wheels_after_three_seconds) {
    road();
    engine::Vehicle& v = car({0, 1, 0}, 30, 90);
    // This stops just short of the three seconds, proving that the car waits before it is righted.
    // The next run goes on to 5.4 s in total, leaving time to land and settle.
    run(2.9);
    EXPECT_LT(v.object().up().y, 0.5f);
    EXPECT_FALSE(eng.log().contains("set back on its wheels"));
    run(2.5);
    EXPECT_TRUE(eng.log().contains("vehicle \"Car\" set back on its wheels"));
    EXPECT_TRUE(upright(v));
    Vec3 ahead = v.object().forward();
    // Heading is measured from +z towards +x, hence atan2(x, z): a forward of (0.5, 0, 0.866)
    // gives 30 degrees.
    EXPECT_NEAR(std::atan2(ahead.x, ahead.z) * engine::kRad2Deg, 30, 2) << "keeps its heading";
}

TEST_F(Driving, drives_from_its_widgets_and_keys_only_while_its_controls_are_shown) {
    road();
    engine::Vehicle& v = car();
    GameObject& controls = eng->create_object("CarControls");
    GameObject& pedal = eng->create_object("Throttle", &controls);
    auto& held = pedal.add_component<HeldWidget>();
    v.controls = &controls;
    v.throttle = &pedal;
    run(1);
    held.input = 1;
    run(1);
    EXPECT_GT(v.speed, 2);
    // The pedal is let go before the controls are hidden, so the W key pressed next is the only
    // input that could still drive the car.
    held.input = 0;
    controls.set_active(false);
    eng->service<engine::Input>().state().press_key(engine::KeyCode::W);
    const float rolling = v.speed;
    run(1);
    EXPECT_LT(v.speed, rolling) << "a hidden control set drives nothing: the car only rolls on";
    // W has not been released since it was pressed, so showing the controls again is enough to
    // bring the throttle back, and D adds the steering.
    controls.set_active(true);
    eng->service<engine::Input>().state().press_key(engine::KeyCode::D);
    run(2);
    EXPECT_GT(v.speed, 2);
    EXPECT_GT(v.steer, 0.99f);
    EXPECT_GT(v.object().position().x, 0.5f) << "D steers right";
}

TEST_F(Driving, out_of_range_settings_are_clamped_with_a_warning_naming_the_car) {
    road();
    engine::Vehicle& v = car();
    v.suspensionTravel = 20;  // centimetres taken for metres
    run(1);
    EXPECT_TRUE(eng.log().contains(engine::LogLevel::Warning, "vehicle \"Car\": suspensionTravel 20"));
    // The clamped value is written back to the field, so it can be read there after the run.
    EXPECT_FLOAT_EQ(v.suspensionTravel, 1);
    GameObject& bare = eng->create_object("NoBody");
    bare.add_component<engine::Vehicle>();
    run(0.5);
    // Half a second is 30 frames, yet the message may appear only once: a car without a Body must
    // not fill the log every frame.
    EXPECT_EQ(eng.log().count("vehicle \"NoBody\": needs a Body"), 1);
}

TEST_F(Driving, the_chase_camera_sits_behind_the_car_and_follows_its_heading) {
    road();
    engine::Vehicle& v = car({0, 0.05f, 0}, 90);
    GameObject& cam = eng->create_object("Cam");
    // The camera stays inactive until its target is set, so activation already finds the car. The
    // position checks follow with no frame stepped, which requires the camera to jump to its place
    // at once instead of gliding there.
    cam.set_active(false);
    auto& chase = cam.add_component<engine::ChaseCamera>();
    chase.target = &v.object();
    cam.set_active(true);
    EXPECT_NEAR(cam.position().x, -7, 0.1f);  // heading +x: the camera waits at -x
    EXPECT_NEAR(cam.position().y, 0.05f + 2.6f, 0.1f);
    v.drive(1, 0, 0);
    run(3);
    // While the car accelerates the camera may trail its wanted place, but by less than 3 m. The
    // dot product below keeps its view within about 26 degrees of the car's heading.
    EXPECT_LT(Vec3::distance(cam.position(), chase.wanted_position()), 3.0f);
    EXPECT_GT(Vec3::dot(cam.forward(), v.object().forward()), 0.9f);
}

}  // namespace
