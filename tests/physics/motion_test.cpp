// Moves through the world (root motion into walls) and interpolated poses between physics steps, at
// 60 frames a second over 0.02 s steps: every sixth frame runs no step.
#include <algorithm>

#include "physics_fixture.h"

namespace physics_test {
namespace {

EngineConfig sixty_fps() {
    EngineConfig c;
    c.frame_delta = 1.0 / 60;
    c.fixed_step = 0.02;
    return c;
}

// Moves its body by `velocity` each frame the way an animator's root motion does (after the frame's
// physics), or each physics step.
class Mover : public Component {
public:
    Vec3 velocity;
    bool in_steps = false;
    void on_frame() override {
        if (!in_steps) object().require_component<Body>().move_by(velocity * time().delta_time());
    }
    void on_physics_step() override {
        if (in_steps) object().require_component<Body>().move_by(velocity * time().delta_time());
    }
};

// The object's position as each physics step sees it.
class StepWatch : public Component {
public:
    std::vector<Vec3> seen;
    void on_physics_step() override { seen.push_back(object().position()); }
};

// The largest change of a per-frame value between neighbouring frames, relative to the smaller.
float variation(const std::vector<float>& v) {
    float worst = 0;
    for (size_t i = 1; i < v.size(); ++i)
        worst = std::max(worst, std::fabs(v[i] - v[i - 1]) / std::max(1e-6f, std::min(v[i], v[i - 1])));
    return worst;
}

// A floor, and a hero-sized capsule body to put on it.
struct Scene {
    Scene() {
        auto& floor = eng->create_object("Floor").add_component<BoxCollider>();
        floor.size = {100, 1, 100};
        floor.center = {0, -0.5f, 0};
    }
    Body& capsule(Vec3 at, float yaw = 0) {
        GameObject& o = eng->create_object("Hero");
        o.set_position(at);
        o.set_rotation(Quat::euler(0, yaw, 0));
        auto& c = o.add_component<CapsuleCollider>();
        c.center = {0, 1, 0};
        c.radius = 0.35f;
        c.height = 2;
        auto& b = o.add_component<Body>();
        b.mass = 3;
        b.freezeRotation = AxisFlags{true, true, true};
        return b;
    }
    Body& flyer(Vec3 velocity, RigidbodyInterpolation mode) {
        GameObject& o = eng->create_object("Flyer");
        o.set_position({0, 10, 0});
        o.add_component<SphereCollider>();
        auto& body = o.add_component<Body>();
        body.useGravity = false;
        body.velocity = velocity;
        body.interpolation = mode;
        return body;
    }
    iwtest::TestEngine eng{sixty_fps()};
};

TEST(Motion, a_body_moved_into_a_wall_stops_at_its_face_without_shaking_and_slides_along) {
    struct Case {
        const char* name;
        float speed;    // m/s, forward
        float yaw;      // degrees away from straight at the wall
        bool in_steps;  // moved from physics steps instead of frames
        bool interpolated;
    };
    const Case cases[] = {
        {"run", 3.6f, 0, false, false},
        {"sprint", 6.5f, 0, false, true},
        {"sprint at an angle", 6.5f, 35, false, true},
        {"moved in physics steps", 6.5f, 35, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto& eng = scene.eng;
        auto& wall = eng->create_object("Wall").add_component<BoxCollider>();
        wall.object().set_position({0, 2, 4});
        wall.size = {40, 4, 1};  // its face at z = 3.5
        Body& body = scene.capsule({0, 0, 0}, c.yaw);
        body.interpolation =
            c.interpolated ? RigidbodyInterpolation::interpolate : RigidbodyInterpolation::none;
        auto& mover = body.object().add_component<Mover>();
        mover.velocity = body.object().rotation() * Vec3(0, 0, c.speed);
        mover.in_steps = c.in_steps;
        eng->run_frames(90);
        std::vector<float> z, x;
        for (int f = 0; f < 60; ++f) {
            eng->step_frame();
            z.push_back(body.position().z);
            x.push_back(body.position().x);
        }
        const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
        EXPECT_LE(*hi + 0.35f, 3.5f + 0.01f) << "the capsule's front against the face";
        EXPECT_GE(*lo + 0.35f, 3.5f - 0.03f) << "it got there";
        EXPECT_LT(*hi - *lo, 0.002f) << "no shaking";
        EXPECT_NEAR(body.position().y, 0, 0.03f);
        if (c.yaw > 0) {
            EXPECT_GT(x.back() - x.front(), 0.9f * c.speed * std::sin(c.yaw * kDeg2Rad)) << "slides along";
        }
        EXPECT_EQ(eng.log().captured().size(), 0u) << eng.log_text();
    }
}

TEST(Motion, moves_are_made_at_the_rate_they_come_and_end_when_the_mover_stops) {
    Scene scene;
    auto& eng = scene.eng;
    Body& body = scene.capsule({0, 0, 0});
    auto& mover = body.object().add_component<Mover>();
    mover.velocity = {0, 0, 3};
    eng->run_frames(61);
    // One second of moves, carried out a frame later: 3 m give or take a step.
    EXPECT_NEAR(body.position().z, 3, 0.07f);
    mover.set_enabled(false);
    eng->run_frames(2);
    const float stopped = body.position().z;
    eng->run_frames(30);
    EXPECT_NEAR(body.position().z, stopped, 1e-4f);
    // Kinematic bodies go at once.
    body.isKinematic = true;
    body.move_by({1, 0, 0});
    EXPECT_FLOAT_EQ(body.position().x, 1);
}

TEST(Motion, an_interpolated_body_moves_evenly_every_frame_and_steps_see_the_physics_pose) {
    for (auto mode : {RigidbodyInterpolation::none, RigidbodyInterpolation::interpolate}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Scene scene;
        auto& eng = scene.eng;
        Body& body = scene.flyer({15, 0, 0}, mode);
        GameObject& o = body.object();
        auto& watch = o.add_component<StepWatch>();
        GameObject& follower = eng->create_object("Follower");
        eng->run_frames(12);
        std::vector<float> moved;
        float last = o.position().x;
        for (int f = 0; f < 60; ++f) {
            eng->step_frame();
            follower.set_position(o.position());  // as a camera rig follows in the late frame
            moved.push_back(o.position().x - last);
            last = o.position().x;
        }
        if (mode == RigidbodyInterpolation::interpolate) {
            EXPECT_LE(variation(moved), 0.10f);
            EXPECT_NEAR(moved.back(), 15.0f / 60, 1e-3f);
        } else {
            EXPECT_EQ(*std::min_element(moved.begin(), moved.end()), 0.0f);  // the judder
        }
        // Inside the steps the object stands where the simulation has it: whole steps of 0.3 m.
        for (size_t i = 1; i < watch.seen.size(); ++i)
            EXPECT_NEAR(watch.seen[i].x - watch.seen[i - 1].x, 0.3f, 1e-4f);
        EXPECT_NEAR(follower.position().x, o.position().x, 1e-6f);
    }
}

TEST(Motion, by_hand_a_move_teleports_an_interpolated_body_and_a_turn_keeps_its_course) {
    Scene scene;
    auto& eng = scene.eng;
    GameObject& o = scene.flyer({6, 0, 0}, RigidbodyInterpolation::interpolate).object();
    eng->run_frames(10);
    // A turn between frames: the body goes on from where physics has it, not from the blend.
    const float before = o.position().x;
    o.set_rotation(Quat::euler(0, 90, 0));
    eng->run_frames(6);  // 0.1 s: 0.6 m
    EXPECT_NEAR(o.position().x - before, 0.6f, 1e-3f);
    EXPECT_LT(Quat::angle(o.rotation(), Quat::euler(0, 90, 0)), 0.01f);
    // A move is a teleport: the object shows where it was put, and moves on from there.
    o.set_position({50, 10, 0});
    eng->step_frame();
    EXPECT_GE(o.position().x, 50);
    EXPECT_LE(o.position().x, 50.121f);  // at most the step that ran after it
    eng->run_frames(59);
    EXPECT_NEAR(o.position().x, 56, 0.13f);
}

}  // namespace
}  // namespace physics_test
