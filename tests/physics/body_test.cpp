// Bodies: drag, gravity, kinematic and frozen bodies, hand moves, compounds, bad input, teardown.
#include <cmath>

#include "physics/register.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, drag_slows_a_body_by_one_over_one_plus_drag_dt_each_step) {
    SphereCollider& b = ball("Ball", {});
    Body& body = body_on(b, false, false);
    body.drag = 2;
    body.velocity = {10, 0, 0};
    // Repeats the integration by hand: the velocity is damped first, and the new velocity then
    // moves the body. Step one gives 10 / 1.04 = 9.615 and x = 0.192.
    double expected = 10, x = 0;
    for (int step = 1; step <= 50; ++step) {
        frames(1);
        expected /= 1 + 2 * 0.02;
        x += expected * 0.02;
        // The tolerance is relative because the speed falls to about 1.4 by step 50.
        ASSERT_NEAR(body.velocity->x, expected, expected * 1e-4) << "step " << step;
    }
    EXPECT_NEAR(b.object().position().x, x, 1e-3);
    EXPECT_NEAR(body.velocity->y, 0, 1e-6);
}

TEST_F(PhysicsTest, gravity_can_be_switched_per_body) {
    Body& body = body_on(ball("Ball", {}));
    // Fifty steps of 0.02 s make one second, so the speed equals the gravity constant; the 25
    // steps further down give half of it.
    frames(50);
    EXPECT_NEAR(body.velocity->y, -9.81f, 0.01f);
    body.useGravity = false;
    frames(50);
    EXPECT_NEAR(body.velocity->y, -9.81f, 0.01f);  // keeps falling at the same speed
    body.velocity = {};
    const float y = body.position().y;
    frames(25);
    EXPECT_NEAR(body.position().y, y, 1e-5f);
    body.useGravity = true;
    frames(25);
    EXPECT_NEAR(body.velocity->y, -9.81f * 0.5f, 0.01f);
    // The body still has useGravity on, so an unchanged speed shows that the world's own gravity
    // is what went to zero.
    world().set_gravity({0, 0, 0});
    frames(10);
    EXPECT_NEAR(body.velocity->y, -9.81f * 0.5f, 0.01f);
}

TEST_F(PhysicsTest, a_kinematic_body_goes_where_it_is_put_and_pushes_dynamic_ones) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider& pusher = box("Pusher", {-3, 0.5f, 0});
    Body& kin = body_on(pusher, true);
    BoxCollider& crate = box("Crate", {0, 0.5f, 0});
    Body& crate_body = body_on(crate);
    frames(5);
    for (int i = 0; i < 50; ++i) {
        // Moves the object, not the body. The step turns the displacement into a velocity, which
        // is what pushes the crate; 50 moves of 0.1 m bring the pusher from -3 to 2.
        pusher.object().set_position(pusher.object().position() + Vec3(0.1f, 0, 0));
        frames(1);
    }
    EXPECT_NEAR(pusher.object().position().x, 2, 1e-4f);
    EXPECT_NEAR(pusher.object().position().y, 0.5f, 1e-4f);  // no gravity, no push-back
    EXPECT_NEAR(kin.velocity->x, 5, 0.05f);                  // 0.1 m per 0.02 s step
    EXPECT_GT(crate.object().position().x, 2.9f);            // pushed ahead of it
    kin.velocity = {0, 100, 0};                              // a kinematic body is not moved by velocity
    kin.add_force({0, 1000, 0});
    frames(5);
    EXPECT_NEAR(pusher.object().position().y, 0.5f, 1e-4f);
    // The velocity written above is replaced by the measured one, which is zero because the object
    // stayed where it was.
    EXPECT_NEAR(kin.velocity->y, 0, 1e-3f);
    (void)crate_body;
}

TEST_F(PhysicsTest, frozen_rotation_survives_off_centre_hits) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        // The first pair is not destroyed, so the frozen pass starts 10 m further along z: the
        // cast gives 0 for free and 1 for frozen.
        BoxCollider& target = box("Target", {0, 0, 10 * static_cast<float>(frozen)}, {2, 1, 1});
        Body& body = body_on(target, false, false);
        body.freezeRotation = {frozen, frozen, frozen};
        // The target reaches 1 m to each side, so a hit at x = 0.9 lands near its end and twists
        // it about the vertical axis.
        SphereCollider& bullet = ball("Bullet", {0.9f, 0, -3 + 10 * static_cast<float>(frozen)}, 0.2f);
        body_on(bullet, false, false).velocity = {0, 0, 20};
        frames(2);
        // A second push, 1 m off the centre, adds turning in the same sense before the bullet has
        // arrived.
        body.add_force_at_position({0, 0, 5}, target.object().position() + Vec3(1, 0, 0), ForceMode::Impulse);
        frames(20);
        // Checked in both passes: freezing the rotation must not stop the body from being pushed
        // along.
        EXPECT_GT(body.velocity->z, 0.5f);
        const float turned = Quat::angle(target.object().rotation(), Quat::identity());
        if (frozen) {
            EXPECT_LT(turned, 1e-3f);
            EXPECT_NEAR(body.angular_velocity().length(), 0, 1e-5f);
        } else {
            EXPECT_GT(turned, 5.0f);
        }
    }
}

TEST_F(PhysicsTest, forces_impulses_and_velocity_changes_follow_their_modes) {
    struct Case {
        ForceMode mode;
        float expected_dv;  // for 2 kg and a vector of 4 along x, over one 0.02 s step
    };
    // With 2 kg these come to 0.04, 0.08, 2 and 4. Force and Acceleration are spread over the
    // step, while Acceleration and VelocityChange ignore the mass.
    const Case cases[] = {{ForceMode::Force, 4 / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 4 * 0.02f},
                          {ForceMode::Impulse, 4 / 2.0f},
                          {ForceMode::VelocityChange, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Body& body = body_on(ball("Ball", {}), false, false);
        body.mass = 2;
        frames(1);
        body.add_force({4, 0, 0}, c.mode);
        frames(1);
        EXPECT_NEAR(body.velocity->x, c.expected_dv, 1e-4f);
        // A second step without a new call must change nothing, which shows that a force is used
        // up by the step that applies it.
        frames(1);
        EXPECT_NEAR(body.velocity->x, c.expected_dv, 1e-4f);  // applied once
        // The next case puts its ball at the same spot, and two overlapping balls would push each
        // other apart.
        eng->destroy(body.object());
        frames(1);
    }
}

TEST_F(PhysicsTest, hand_moves_teleport_a_dynamic_body_and_keep_its_velocity) {
    Body& body = body_on(ball("Ball", {}), false, false);
    body.velocity = {1, 0, 0};
    frames(1);
    body.set_position({10, 5, 0});
    frames(1);
    // The jump lands at 10 and one step at 1 m/s adds 0.02. The jump itself must not count as
    // motion, or the body would leave at about 500 m/s.
    EXPECT_NEAR(body.position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(body.position().y, 5, 1e-4f);
    EXPECT_NEAR(body.velocity->x, 1, 1e-5f);
    body.set_rotation(Quat::euler(0, 90, 0));
    frames(1);
    EXPECT_LT(Quat::angle(body.rotation(), Quat::euler(0, 90, 0)), 0.01f);
}

TEST_F(PhysicsTest, a_body_is_made_of_its_colliders_and_its_childrens) {
    GameObject& root = object("Dumbbell", {0, 10, 0});
    Body& body = root.add_component<Body>();
    body.useGravity = false;
    // The positions given for the children are in world space, so the balls sit at x = -1 and x =
    // 3 and their common centre at x = 1.
    object("Left", {-1, 10, 0}, &root).add_component<SphereCollider>();
    GameObject& right = object("Right", {3, 10, 0}, &root);
    right.add_component<SphereCollider>();
    frames(1);
    EXPECT_NEAR(body.world_center_of_mass().x, 1, 1e-4f);  // equal balls: half way
    // Two colliders share the root's single body; a collider in a child does not bring a body of
    // its own.
    EXPECT_EQ(world().body_count(), 1u);
    EXPECT_EQ(world().collider_count(), 2u);
    body.velocity = {0, 0, 2};
    frames(10);
    EXPECT_NEAR(right.position().z, 0.4f, 1e-3f);  // the children move with the body

    // Without the body its colliders are static; with it back they move again.
    body.set_enabled(false);
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({3, 20, 0.4f}, {0, -1, 0}, hit));
    EXPECT_FALSE(hit.body);
    body.set_enabled(true);
    ASSERT_TRUE(world().ray_cast({3, 20, 0.4f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.body.get(), &body);
}

TEST_F(PhysicsTest, bad_values_are_refused_or_clamped_with_one_warning_naming_the_object) {
    SphereCollider& b = ball("Hero", {});
    Body& body = body_on(b, false, false);
    body.velocity = {1, 0, 0};
    frames(1);
    const float nan = std::nanf(""), inf = INFINITY;

    // A bad value written to the field is noticed at the next step and the last good velocity is
    // put back. Three frames with a count of one show that the warning is not repeated.
    body.velocity = {nan, 0, 0};
    frames(3);
    EXPECT_EQ(body.velocity->x, 1);
    EXPECT_EQ(eng.log().count("\"Hero\" Body: velocity (nan, 0, 0) is not finite"), 1);

    body.mass = 0;
    frames(2);
    EXPECT_GT(body.mass, 0);
    EXPECT_EQ(eng.log().count("\"Hero\" Body: mass 0 must be above 0"), 1);

    // Unlike the fields, these calls check their arguments right away, so the warnings are there
    // before another frame runs.
    body.set_position({inf, 0, 0});
    body.add_force({0, nan, 0});
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "\"Hero\" Body: position (inf, 0, 0) is not finite"));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "\"Hero\" Body: force"));
    EXPECT_TRUE(std::isfinite(body.position().x));

    // A transform made non-finite by other code does not reach the world.
    b.object().set_position({nan, 0, 0});
    frames(3);
    EXPECT_EQ(eng.log().count("\"Hero\" Body: the object's position or rotation is not finite"), 1);
    b.object().set_position({0, 0, 0});
    frames(1);
    // Once the object has a finite position again, the body is back in the world and a ray can
    // find it.
    EXPECT_TRUE(world().ray_cast({0, 5, 0}, {0, -1, 0}));

    b.radius = -2;
    frames(3);
    EXPECT_EQ(eng.log().count("\"Hero\" SphereCollider: radius -2 must be above 0; clamped to 0.001"), 1);
    // NaN cannot be clamped to a limit as -2 was, so it has its own warning.
    b.radius = nan;
    frames(2);
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "\"Hero\" SphereCollider: radius is not finite"));
    EXPECT_TRUE(std::isfinite(body.velocity->x));
}

TEST_F(PhysicsTest, sleeping_bodies_wake_when_the_floor_under_them_goes_or_moves) {
    BoxCollider& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Body& a = body_on(ball("A", {-2, 0.5f, 0}));
    frames(200);
    // The body must really be asleep here, or the fall below would prove nothing about waking.
    ASSERT_TRUE(a.is_sleeping());
    floor.object().set_position({0, -1.5f, 0});  // lowered by hand: A drops onto it again
    frames(30);
    // The lowered floor has its top at -1, so the ball of radius 0.5 rests at -0.5. The 1 m drop
    // takes about 0.45 s of the 0.6 s allowed.
    EXPECT_NEAR(a.position().y, -0.5f, 0.02f);
    frames(200);
    ASSERT_TRUE(a.is_sleeping());
    eng->destroy(floor.object());
    frames(30);
    // In 0.6 s of free fall the ball drops about 1.8 m from -0.5, which takes it just past -2.
    EXPECT_LT(a.position().y, -2.0f);
}

TEST_F(PhysicsTest, objects_leave_the_world_when_destroyed_or_deactivated) {
    GameObject& a = box("A", {}).object();
    body_on(*a.get_component<BoxCollider>());
    GameObject& b = box("B", {3, 0, 0}).object();
    GameObject& c = box("C", {6, 0, 0}).object();
    frames(1);
    EXPECT_EQ(world().collider_count(), 3u);
    eng->destroy(a);
    b.set_active(false);
    // Counted without running a frame: destroying and deactivating both take effect in the world
    // at once. Only A had a body, so none is left.
    EXPECT_EQ(world().collider_count(), 1u);
    EXPECT_EQ(world().body_count(), 0u);
    EXPECT_FALSE(world().ray_cast({3, 5, 0}, {0, -1, 0}));
    b.set_active(true);
    EXPECT_TRUE(world().ray_cast({3, 5, 0}, {0, -1, 0}));
    // B is active again and C was never touched, so unloading has two colliders to remove.
    eng->unload_scene();
    EXPECT_EQ(world().collider_count(), 0u);
    (void)c;
}

TEST(PhysicsRegistry, components_register_under_their_scene_names_with_their_fields) {
    Registry r;
    register_physics(r);
    for (const char* name : {"Body", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "CharacterController", "BoxCollider2D", "Body2D"})
        EXPECT_NE(r.find(name), nullptr) << name;
    const TypeDesc& body = *r.find("Body");
    for (const char* f :
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation", "velocity"})
        EXPECT_NE(body.field(f), nullptr) << f;

    // A body without an object or a world is enough here, since the field descriptors only read
    // and write its members.
    Body b;
    const FieldDesc& freeze = *body.field("freezeRotation");
    EXPECT_TRUE(freeze.set(b, Value::of_list({Value::of(true), Value::of(false), Value::of(true)})));
    EXPECT_TRUE(b.freezeRotation->x && !b.freezeRotation->y && b.freezeRotation->z);
    // A single bool stands for all three axes, while a list must name each one; the one-element
    // list below is refused.
    EXPECT_TRUE(freeze.set(b, Value::of(true)));
    EXPECT_TRUE(b.freezeRotation->all());
    EXPECT_FALSE(freeze.set(b, Value::of_list({Value::of(true)})));
    // The mass was never set, so this reads the default through the same descriptor that scene
    // files use.
    EXPECT_EQ(body.field("mass")->get(b).number(), 1);
}

}  // namespace
}  // namespace physics_test
