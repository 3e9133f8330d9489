// Casts and overlaps: layers and masks, triggers, nearest hits, casts that start inside a collider.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Along +z from the origin: a box on layer 2 (skipped by default ray casts), a trigger, a box on
// layer 8 and a wide wall; one more box off to the side.
class CastScene : public PhysicsTest {
protected:
    // Boxes made without a size are 1 m cubes, so along +z the near faces lie at 1.5, 2.5, 4.5 and
    // 9.5, and Side's at x = 4.5. The expected distances in the tests below come from these
    // numbers. The closing frame lets the world take up the new colliders before a test casts.
    void SetUp() override {
        box("IgnoreRay", {0, 0, 2}).object().set_layer(2);
        box("Trigger", {0, 0, 3}, Vec3::one(), true);
        box("Near", {0, 0, 5}).object().set_layer(8);
        box("Wall", {0, 0, 10}, {4, 4, 1});
        box("Side", {5, 0, 5});
        frames(1);
    }
};

// One ray and its expected outcome. The distance is read only when a hit is expected, so rows that
// miss leave it at 0.
struct RayCase {
    const char* label;
    Vec3 origin, direction;
    float max_distance;
    LayerMask mask;
    TriggerQuery triggers;
    const char* hit;  // nullptr: a miss
    float distance;
};

TEST_F(CastScene, ray_casts_pick_the_nearest_collider_their_mask_and_trigger_option_allow) {
    // Clears bit 8 alone, so Near drops out and the ray goes on to Wall at 9.5 while the other
    // default layers still count.
    const LayerMask not8{kDefaultRaycastLayers.bits & ~(1u << 8)};
    // Distances are in metres whatever the direction's length: the "only layer 2" row passes {0,
    // 0, 5} and still expects 1.5. A zero direction and a zero length are both plain misses.
    const RayCase cases[] = {
        {"default mask skips layer 2, hits the trigger",
         {},
         {0, 0, 1},
         kUnlimited,
         kDefaultRaycastLayers,
         TriggerQuery::Hit,
         "Trigger",
         2.5f},
        {"triggers ignored",
         {},
         {0, 0, 1},
         kUnlimited,
         kDefaultRaycastLayers,
         TriggerQuery::Ignore,
         "Near",
         4.5f},
        {"layer 8 masked out", {}, {0, 0, 1}, kUnlimited, not8, TriggerQuery::Ignore, "Wall", 9.5f},
        {"only layer 2",
         {},
         {0, 0, 5},
         kUnlimited,
         LayerMask::of_layer(2),
         TriggerQuery::Hit,
         "IgnoreRay",
         1.5f},
        {"every layer",
         {},
         {0, 0, 1},
         kUnlimited,
         LayerMask::everything(),
         TriggerQuery::Hit,
         "IgnoreRay",
         1.5f},
        {"too short", {}, {0, 0, 1}, 1.0f, LayerMask::everything(), TriggerQuery::Hit, nullptr, 0},
        {"no layers", {}, {0, 0, 1}, kUnlimited, LayerMask::nothing(), TriggerQuery::Hit, nullptr, 0},
        {"sideways",
         {0, 0, 5},
         {1, 0, 0},
         kUnlimited,
         kDefaultRaycastLayers,
         TriggerQuery::Hit,
         "Side",
         4.5f},
        {"starting inside Near, beyond it",
         {0, 0, 5},
         {0, 0, 1},
         kUnlimited,
         kDefaultRaycastLayers,
         TriggerQuery::Hit,
         "Wall",
         4.5f},
        {"away from everything",
         {},
         {0, 0, -1},
         kUnlimited,
         LayerMask::everything(),
         TriggerQuery::Hit,
         nullptr,
         0},
        {"zero direction", {}, {}, kUnlimited, LayerMask::everything(), TriggerQuery::Hit, nullptr, 0},
        {"zero length",
         {0, 0, 1.5f},
         {0, 0, 1},
         0.0f,
         LayerMask::everything(),
         TriggerQuery::Hit,
         nullptr,
         0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        const bool got = world().ray_cast(c.origin, c.direction, hit, c.max_distance, c.mask, c.triggers);
        // Fatal on purpose: the checks further down follow hit.object, which means something only
        // after a hit.
        ASSERT_EQ(got, c.hit != nullptr);
        // The overload that returns no hit details must give the same answer for the same
        // arguments.
        EXPECT_EQ(world().ray_cast(c.origin, c.direction, c.max_distance, c.mask, c.triggers), got);
        if (!got) continue;
        EXPECT_EQ(hit.object->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The direction is normalized before scaling because one row's is 5 long: there the point
        // is (0, 0, 1) * 1.5. Rows that miss have left the loop by now, so the zero direction is
        // not normalized here.
        EXPECT_NEAR(Vec3::distance(hit.point, c.origin + c.direction.normalized() * c.distance), 0, 1e-3f);
        // Each expected hit meets its box face squarely, so the outward normal is exactly opposed
        // to the ray.
        EXPECT_NEAR(Vec3::dot(hit.normal, c.direction.normalized()), -1, 1e-3f);
        // With no Body involved, the transform is the collider's own object and the body reference
        // stays empty.
        EXPECT_EQ(hit.transform.get(), hit.object.get());
        EXPECT_FALSE(hit.body);
    }
}

TEST_F(CastScene, ray_cast_all_lists_each_collider_once_nearest_first) {
    std::vector<std::string> names;
    // No trigger option is given, and the list still holds Trigger, so the default is to report
    // triggers.
    for (const RaycastHit& h : world().ray_cast_all({}, {0, 0, 1}, kUnlimited, LayerMask::everything()))
        names.push_back(h.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"IgnoreRay", "Trigger", "Near", "Wall"}));
    // Nothing is left within 4 m: IgnoreRay is masked out, Trigger is ignored and Near's face is
    // at 4.5.
    EXPECT_EQ(world().ray_cast_all({}, {0, 0, 1}, 4, kDefaultRaycastLayers, TriggerQuery::Ignore).size(), 0u);
}

TEST_F(CastScene, sphere_and_capsule_casts_report_how_far_the_shape_travelled) {
    RaycastHit hit;
    ASSERT_TRUE(world().sphere_cast({}, 0.5f, {0, 0, 1}, hit, kUnlimited, LayerMask::everything(),
                                    TriggerQuery::Ignore));
    EXPECT_EQ(hit.object->name(), "IgnoreRay");
    // The distance is how far the centre moves, not how far away the surface is: the face at 1.5
    // less the radius 0.5 gives 1.0. The hit point lies on the face itself, at 1.5.
    EXPECT_NEAR(hit.distance, 1.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-2f);

    // A sphere that starts overlapping Near reports what lies beyond it.
    ASSERT_TRUE(world().sphere_cast({0, 0, 5.2f}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->name(), "Wall");
    // The centre stops one radius short of the wall, at 9.0, having travelled 3.8 from 5.2.
    EXPECT_NEAR(hit.distance, 9.5f - 5.2f - 0.5f, 1e-2f);

    // A capsule lying along x above Side, cast down onto its top.
    ASSERT_TRUE(world().capsule_cast({4.5f, 3, 5}, {5.5f, 3, 5}, 0.5f, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Side");
    // The capsule's underside starts at 3 - 0.5 = 2.5 and Side's top is at 0.5, which leaves 2.0
    // to travel. The 1.5 limit in the next cast therefore falls short.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-2f);
    EXPECT_FALSE(world().capsule_cast({4.5f, 3, 5}, {5.5f, 3, 5}, 0.5f, {0, -1, 0}, hit, 1.5f));
    EXPECT_FALSE(world().sphere_cast({}, 0.5f, {0, 0, 1}, hit, kUnlimited, LayerMask::nothing()));
    EXPECT_FALSE(world().sphere_cast({}, 0.5f, {0, 0, 1}, hit, 0));
}

TEST_F(CastScene, line_casts_and_sphere_overlaps) {
    RaycastHit hit;
    // The end point bounds the cast: Trigger's face at 2.5 is on the segment, Near's at 4.5 is
    // past its end.
    EXPECT_TRUE(world().line_cast({}, {0, 0, 4}, hit));
    EXPECT_EQ(hit.object->name(), "Trigger");
    EXPECT_FALSE(world().line_cast({}, {0, 0, 4}, kDefaultRaycastLayers, TriggerQuery::Ignore));
    // Cast backwards, from 6 to 4, the segment enters Near through its far face at 5.5.
    EXPECT_TRUE(world().line_cast({0, 0, 6}, {0, 0, 4}, kDefaultRaycastLayers, TriggerQuery::Ignore));

    // Keeps the order of the overlap result, so the comparisons below check order as well as
    // membership.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->object().name());
        return out;
    };
    EXPECT_EQ(names(world().overlap_sphere({0, 0, 5}, 0.6f)), (std::vector<std::string>{"Near"}));
    // The sphere spans z from 2.9 to 5.1. Trigger ends at 3.5 and Near begins at 4.5, both 0.5
    // from the centre, so distance alone cannot settle which is listed first.
    EXPECT_EQ(names(world().overlap_sphere({0, 0, 4}, 1.1f)), (std::vector<std::string>{"Trigger", "Near"}));
    EXPECT_EQ(names(world().overlap_sphere({0, 0, 4}, 1.1f, LayerMask::everything(), TriggerQuery::Ignore)),
              (std::vector<std::string>{"Near"}));
    EXPECT_TRUE(world().overlap_sphere({0, 5, 0}, 1).empty());
    // A small sphere deep inside a big box touches no face, yet is inside it.
    EXPECT_EQ(names(world().overlap_sphere({0, 0, 10}, 0.1f)), (std::vector<std::string>{"Wall"}));
}

TEST_F(PhysicsTest, rays_hit_boxes_spheres_and_capsules_exactly_even_from_a_hair_away) {
    box("Box", {0, 0, 0}, {2, 2, 2}).object().set_rotation(Quat::euler(0, 30, 0));
    ball("Ball", {10, 0, 0}, 1);
    auto& pole = object("Pole", {20, 0, 0}).add_component<CapsuleCollider>();
    pole.direction = 2;  // lies along z: 2 m end to end, caps of 0.5 m
    frames(1);
    // The back face's normal, turned with the box. The box reaches 1 m from its centre along it,
    // so an origin at 1.005 times the normal is 5 mm off the face.
    const Vec3 box_normal = Quat::euler(0, 30, 0) * Vec3::back();
    struct Case {
        const char* label;
        Vec3 origin, direction;
        const char* hit;
        float distance;
    };
    // Off centre by 0.6, the unit sphere's surface is at sqrt(1 - 0.36) = 0.8, hence 5 - 0.8. The
    // pole's side is at y = 0.5 and its tip at z = 1, which gives 2.5 and 2.
    const Case cases[] = {
        {"box face from 5 mm", box_normal * 1.005f, -box_normal, "Box", 0.005f},
        {"box face from 1 m", box_normal * 2, -box_normal, "Box", 1},
        {"sphere from 1 mm", {10, 1.001f, 0}, {0, -1, 0}, "Ball", 0.001f},
        {"sphere off centre", {10.6f, 5, 0}, {0, -1, 0}, "Ball", 5 - 0.8f},
        {"capsule side", {20, 3, 0.2f}, {0, -1, 0}, "Pole", 2.5f},
        {"capsule cap", {20, 0, 3}, {0, 0, -1}, "Pole", 2},
        {"capsule from inside", {20, 0, 0.3f}, {0, 0, 1}, nullptr, 0},
        {"past the capsule", {20, 0.6f, 3}, {0, 0, -1}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        const bool got = world().ray_cast(c.origin, c.direction, hit, 50);
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.object->name(), c.hit);
        // Tighter than the other tests' 1e-3, which would accept a distance of 0 for the ray that
        // starts 1 mm away.
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

TEST_F(PhysicsTest, unlimited_casts_reach_far_colliders) {
    box("Far", {0, 0, 5000}, {10, 10, 10});
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({}, {0, 0, 1}, hit));
    // The near face is half the 10 m depth in front of the centre. The tolerance is wider because
    // the distance is so large.
    EXPECT_NEAR(hit.distance, 4995, 0.05f);
    EXPECT_FALSE(world().ray_cast({}, {0, 0, 1}, 100.0f));
}

TEST_F(PhysicsTest, a_hit_on_a_body_part_stands_for_the_body_object) {
    GameObject& car = object("Car", {0, 0, 10});
    car.add_component<Body>().useGravity = false;
    // The position is in world space although the door has a parent: its face is expected at 9.5 -
    // 0.1 = 9.4, not 10 m further on.
    GameObject& door = object("Door", {0, 0, 9.5f}, &car);
    door.add_component<BoxCollider>().size = {2, 2, 0.2f};
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({}, {0, 0, 1}, hit));
    // The object and collider name the part that was struck, while the transform and body lead to
    // the parent that carries the Body.
    EXPECT_EQ(hit.object.get(), &door);
    EXPECT_EQ(hit.transform.get(), &car);
    EXPECT_EQ(hit.body.get(), car.get_component<Body>());
    EXPECT_EQ(hit.collider->attached_body(), car.get_component<Body>());
    EXPECT_NEAR(hit.distance, 9.4f, 1e-3f);
}

TEST_F(PhysicsTest, mesh_colliders_are_hit_from_their_front_only) {
    auto& floor = object("Floor", {0, -1, 0}).add_component<MeshCollider>();
    floor.shape = "plane";
    auto& crate = object("Crate", {20, 0, 0}).add_component<MeshCollider>();
    crate.shape = "box";
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({1, 3, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Floor");
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_FALSE(world().ray_cast({1, -3, 1}, {0, 1, 0}));        // from underneath the plane
    EXPECT_TRUE(world().ray_cast({17, 0, 0}, {1, 0, 0}));         // into the closed box
    EXPECT_FALSE(world().ray_cast({20, 0, 0}, {1, 0, 0}, 5.0f));  // out of it from inside
    // The bounds are in world space: a 1 m box centred on x = 20 starts at 19.5.
    const Bounds b = crate.bounds();
    EXPECT_NEAR(b.min.x, 19.5f, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, casts_see_hand_moves_after_the_next_step_or_a_sync) {
    BoxCollider& b = box("Crate", {0, 0, 5});
    frames(1);
    b.object().set_position({0, 0, 8});
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // the world has not moved it yet
    // Brings the moved collider up to date without running a frame, so the face is now found at 8
    // - 0.5.
    world().sync_transforms();
    ASSERT_TRUE(world().ray_cast({}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A scale of 3 along z makes the box 1.5 m deep on either side of its centre, so the face
    // comes forward to 8 - 1.5 = 6.5. This time a frame carries the change over.
    b.object().set_local_scale({1, 1, 3});
    frames(1);
    ASSERT_TRUE(world().ray_cast({}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(PhysicsTest, non_finite_casts_hit_nothing_and_warn_once) {
    box("Crate", {0, 0, 5});
    frames(1);
    const float nan = std::nanf("");
    // Repeated so that the count below can tell one warning in total from one per call.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(world().ray_cast({nan, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(eng.log().count("ray_cast from (nan, 0, 0)"), 1);
    RaycastHit hit;
    EXPECT_FALSE(world().sphere_cast({}, -1, {0, 0, 1}, hit));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "sphere_cast radius -1"));
}

}  // namespace
}  // namespace physics_test
