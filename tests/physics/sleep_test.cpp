// Sleeping bodies: the world leaves them alone until something about them changes, so every way of
// changing one must still reach it, and a contact put aside while both sides sleep must go on as
// the same contact when one side wakes.
#include <cmath>
#include <functional>

#include "physics/register.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class SleepTest : public PhysicsTest {
protected:
    // A crate asleep on a floor.
    Body& sleeping_crate() {
        floor_ = &box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        BoxCollider& crate = box("Crate", {0, 0.5f, 0});
        Body& body = body_on(crate);
        frames(200);
        EXPECT_TRUE(body.is_sleeping());
        return body;
    }
    BoxCollider* floor_ = nullptr;
};

// Each case has a crate of its own, asleep on one floor, far from the others; `d` is where the
// crate stands after the change, relative to where it slept.
TEST_F(SleepTest, every_kind_of_change_reaches_a_sleeping_body) {
    struct Case {
        const char* what;
        std::function<void(Body&)> change;
        std::function<void(Body&, Vec3 d, iwtest::TestEngine&)> check;
    };
    const Case cases[] = {
        {"a velocity write throws it up",
         [](Body& b) {
             b.velocity = {0, 5, 0};
         },
         [](Body&, Vec3 d, auto&) { EXPECT_GT(d.y, 0.5f); }},
        {"a member of the velocity, read, changed and assigned",
         [](Body& b) {
             Vec3 v = b.velocity;
             v.x = 4;
             b.velocity = v;
         },
         [](Body&, Vec3 d, auto&) { EXPECT_GT(d.x, 0.5f); }},
        {"a force waits for the next step",
         [](Body& b) {
             b.add_force({0, 2000, 0});
         },
         [](Body&, Vec3 d, auto&) { EXPECT_GT(d.y, 0.1f); }},
        {"an impulse",
         [](Body& b) {
             b.add_impulse({3, 0, 0});
         },
         [](Body&, Vec3 d, auto&) { EXPECT_GT(d.x, 0.3f); }},
        {"a move through the world",
         [](Body& b) {
             b.move_by({0, 0, 1});
         },
         [](Body&, Vec3 d, auto&) { EXPECT_GT(d.z, 0.9f); }},
        {"a hand move teleports it", [](Body& b) { b.object().set_position(b.position() + Vec3(3, 0, 0)); },
         [](Body&, Vec3 d, auto&) { EXPECT_NEAR(d.x, 3, 1e-3f); }},
        {"turning gravity off and lifting it leaves it floating",
         [](Body& b) {
             b.useGravity = false;
             b.object().set_position(b.position() + Vec3(0, 4, 0));
         },
         [](Body&, Vec3 d, auto&) { EXPECT_NEAR(d.y, 4, 1e-3f); }},
        {"kinematic: it stays where it is put",
         [](Body& b) {
             b.isKinematic = true;
             b.object().set_position(b.position() + Vec3(0, 4, 0));
         },
         [](Body&, Vec3 d, auto&) { EXPECT_NEAR(d.y, 4, 1e-4f); }},
        {"a bad mass is warned about and clamped", [](Body& b) { b.mass = -1; },
         [](Body& b, Vec3, iwtest::TestEngine& e) {
             EXPECT_EQ(e.log().count("\"Crate\" Body: mass -1 must be above 0; clamped to 0.001"), 1);
             EXPECT_FLOAT_EQ(b.mass, 0.001f);
         }},
        {"a bad velocity is warned about and the last good one kept",
         [](Body& b) {
             b.velocity = {NAN, 0, 0};
         },
         [](Body& b, Vec3 d, iwtest::TestEngine& e) {
             EXPECT_TRUE(e.log().contains(LogLevel::Warning, "\"Crate\" Body: velocity"));
             EXPECT_TRUE(std::isfinite(b.velocity->x));
             EXPECT_NEAR(d.y, 0, 0.02f);
         }},
    };
    box("Floor", {0, -0.5f, 0}, {400, 1, 20});
    std::vector<Body*> crates;
    for (size_t i = 0; i < std::size(cases); ++i)
        crates.push_back(&body_on(box("Crate", {static_cast<float>(i) * 20 - 150, 0.5f, 0})));
    frames(200);
    std::vector<Vec3> slept;
    for (Body* b : crates) {
        EXPECT_TRUE(b->is_sleeping());
        slept.push_back(b->position());
    }
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].change(*crates[i]);
    frames(10);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        cases[i].check(*crates[i], crates[i]->position() - slept[i], eng);
    }
}

TEST_F(SleepTest, the_worlds_own_velocity_write_back_is_not_a_change) {
    BoxCollider& platform = box("Platform", {0, 0, 0});
    Body& kinematic = body_on(platform, true);  // synced and written back every step
    frames(3);
    std::vector<GameObject*> changed;
    eng->take_changed_objects(changed);
    frames(2);
    eng->take_changed_objects(changed);
    EXPECT_EQ(std::count(changed.begin(), changed.end(), &kinematic.object()), 0);
    kinematic.velocity = {0, 1, 0};  // a write by game code is
    eng->take_changed_objects(changed);
    EXPECT_EQ(std::count(changed.begin(), changed.end(), &kinematic.object()), 1);
}

TEST_F(SleepTest, a_sleeping_body_touched_by_another_wakes_and_keeps_its_contact_with_the_floor) {
    Body& crate = sleeping_crate();
    auto& log = crate.object().add_component<ContactLog>();
    SphereCollider& ball = this->ball("Ball", {0, 3, 0}, 0.3f);
    body_on(ball);
    frames(60);  // falls onto the crate
    EXPECT_EQ(log.take(), (std::vector<std::string>{"collision:Ball"}));
    EXPECT_FALSE(crate.is_sleeping());
    // Its contact with the floor went on all along: leaving and landing again is a new one.
    crate.velocity = {0, 4, 0};
    frames(100);
    EXPECT_EQ(log.count("collision:Floor"), 1);
    frames(200);
    EXPECT_TRUE(crate.is_sleeping());
    floor_->object().set_position({0, -20, 0});  // moved by hand: the crate falls
    frames(10);
    EXPECT_FALSE(crate.is_sleeping());
    EXPECT_LT(crate.position().y, 0.3f);
}

TEST_F(SleepTest, a_body_woken_by_hand_falls_asleep_again_and_reports_nothing_new) {
    Body& crate = sleeping_crate();
    auto& log = crate.object().add_component<ContactLog>();
    crate.wake_up();
    frames(1);
    EXPECT_FALSE(crate.is_sleeping());
    frames(200);
    EXPECT_TRUE(crate.is_sleeping());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
