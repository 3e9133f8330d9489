// Joints: a limb held at its anchor to another body, within its limits, idle while neither side
// is simulated, and let go safely when the other body goes.
#include "physics/joint.h"

#include "physics_fixture.h"

namespace physics_test {
namespace {

// A kinematic "shoulder" and an "arm" sticking out along +x from it, jointed at the shoulder.
class JointTest : public PhysicsTest {
protected:
    void SetUp() override {
        shoulder = &object("Shoulder", {0, 5, 0});
        auto& s = shoulder->add_component<SphereCollider>();
        s.radius = 0.1f;
        body_on(s, true).mass = 5;
        arm = &object("Arm", {0, 5, 0});
        auto& c = arm->add_component<CapsuleCollider>();
        c.center = Vec3(0.5f, 0, 0);
        c.radius = 0.1f;
        c.height = 1;
        c.direction = 0;
        arm_body = &body_on(c);
        joint = &arm->add_component<Joint>();
        joint->connectedBody = shoulder->get_component<Body>();
    }
    // Degrees the arm has dropped below the horizontal.
    float drop() const {
        const Vec3 along = arm->rotation() * Vec3::right();
        return std::asin(std::clamp(-along.y, -1.0f, 1.0f)) * kRad2Deg;
    }

    GameObject* shoulder = nullptr;
    GameObject* arm = nullptr;
    Body* arm_body = nullptr;
    Joint* joint = nullptr;
};

TEST_F(JointTest, a_limb_hangs_from_its_anchor_and_its_limits_hold) {
    struct Case {
        const char* name;
        JointType kind;
        Vec3 axis;
        float lowest, highest;  // how far the arm drops at most, degrees
    };
    const Case cases[] = {{"hinge -30..30 about z", JointType::Hinge, {0, 0, 1}, 25, 34},
                          {"cone swinging 30", JointType::ConeTwist, {1, 0, 0}, 25, 34},
                          {"point: no limit", JointType::Point, {0, 1, 0}, 80, 181}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arm->set_position({0, 5, 0});
        arm->set_rotation(Quat::identity());
        arm_body->velocity = Vec3::zero();
        arm_body->set_angular_velocity(Vec3::zero());
        joint->jointType = c.kind;
        joint->axis = c.axis;
        joint->minAngle = -30;
        joint->maxAngle = 30;
        joint->swingLimit = 30;
        float worst = 0;
        for (int i = 0; i < 150; ++i) {
            frames(1);
            worst = std::max(worst, drop());
            // The anchor stays where the shoulder holds it.
            ASSERT_LT((arm->position() - shoulder->position()).length(), 0.05f);
        }
        EXPECT_TRUE(joint->active());
        EXPECT_GT(worst, c.lowest);
        EXPECT_LT(worst, c.highest);
    }
}

TEST_F(JointTest, without_a_joint_the_arm_falls_away) {
    joint->set_enabled(false);
    frames(50);
    EXPECT_LT(arm->position().y, 2);
}

TEST_F(JointTest, idle_while_neither_side_is_simulated_then_holds_once_one_is) {
    arm_body->isKinematic = true;
    frames(3);
    EXPECT_FALSE(joint->active());
    // Moved by hand like an animated bone: nothing pulls it back.
    arm->set_position({0, 6, 0});
    frames(3);
    EXPECT_NEAR(arm->position().y, 6, 1e-4);
    arm->set_position({0, 5, 0});
    arm_body->isKinematic = false;
    frames(30);
    EXPECT_TRUE(joint->active());
    EXPECT_LT((arm->position() - shoulder->position()).length(), 0.05f);
}

TEST_F(JointTest, the_other_body_going_lets_the_limb_fall_and_bad_set_ups_say_so_once) {
    frames(5);
    ASSERT_TRUE(joint->active());
    eng->destroy(*shoulder);
    frames(50);
    EXPECT_FALSE(joint->active());
    EXPECT_LT(arm->position().y, 2);  // held to nothing, it falls

    GameObject& loose = object("Loose", {3, 0, 0});
    loose.add_component<Joint>();
    GameObject& self = object("Self", {6, 0, 0});
    body_on(self.add_component<SphereCollider>(), true);
    self.add_component<Joint>().connectedBody = self.get_component<Body>();
    frames(3);
    EXPECT_EQ(eng.log().count("\"Loose\" Joint: needs a Body on its own object"), 1) << eng.log_text();
    EXPECT_EQ(eng.log().count("\"Self\" Joint: connectedBody is its own body"), 1) << eng.log_text();
}

}  // namespace
}  // namespace physics_test
