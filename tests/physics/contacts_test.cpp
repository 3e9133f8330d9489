// Contacts: trigger enter / stay / exit for every kind of pair, collision enter, contacts that end
// because something left the world, and layer switches.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Moves its object by a fixed step in every physics step by setting the position, with no velocity
// involved. This lets colliders without a Body, and kinematic ones, cross a trigger.
class Mover : public Component {
public:
    Vec3 step;
    void on_physics_step() override { object().set_position(object().position() + step); }
};

// Static means a collider with no Body at all; the other two have one, either kinematic or left to
// the simulation.
enum class Kind { Static, Kinematic, Dynamic };
const char* name_of(Kind k) {
    return k == Kind::Static ? "static" : k == Kind::Kinematic ? "kinematic" : "dynamic";
}

// Trims a log to its distinct runs: enter, stay, stay, exit -> enter, stay, exit.
std::vector<std::string> runs(const std::vector<std::string>& lines) {
    // Only neighbouring repeats are merged, so a contact that ended and began again would show up
    // as a second enter.
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (out.empty() || out.back() != l) out.push_back(l);
    return out;
}

TEST_F(PhysicsTest, triggers_report_enter_stay_exit_for_every_kind_of_pair) {
    const Kind kinds[] = {Kind::Static, Kind::Kinematic, Kind::Dynamic};
    int row = 0;
    for (Kind trigger_kind : kinds)
        for (Kind other_kind : kinds) {
            SCOPED_TRACE(std::string("trigger ") + name_of(trigger_kind) + ", other " + name_of(other_kind));
            // Lanes are 10 m apart and the zones 2 m wide, so pairs cannot reach each other.
            const float z = 10.0f * static_cast<float>(row++);  // each pair in its own lane
            BoxCollider& zone = box("Zone", {0, 0, z}, {2, 2, 2}, true);
            if (trigger_kind != Kind::Static) body_on(zone, trigger_kind == Kind::Kinematic, false);
            // The ball's radius is 0.5 and the zone spans x from -1 to 1, so they overlap while
            // the ball's centre is between -1.5 and 1.5.
            SphereCollider& ball_c = ball("Ball", {-3, 0, z});
            if (other_kind == Kind::Dynamic)
                body_on(ball_c, false, false).velocity = {5, 0, 0};
            else {
                if (other_kind == Kind::Kinematic) body_on(ball_c, true);
                // Matches the dynamic ball's speed: 0.1 m a step at 50 steps a second is 5 m/s.
                ball_c.object().add_component<Mover>().step = {0.1f, 0, 0};
            }
            auto& zone_log = zone.object().add_component<ContactLog>();
            auto& ball_log = ball_c.object().add_component<ContactLog>();
            // At 0.1 m a frame the ball covers about 8 m, from -3 to 5, well clear of the far
            // side.
            frames(80);
            EXPECT_EQ(runs(zone_log.lines),
                      (std::vector<std::string>{"enter:Ball", "stay:Ball", "exit:Ball"}));
            EXPECT_EQ(runs(ball_log.lines),
                      (std::vector<std::string>{"enter:Zone", "stay:Zone", "exit:Zone"}));
            // The overlap is 3 m long, or about 30 steps, so 20 leaves room for the steps at
            // either end.
            EXPECT_GT(zone_log.count("stay:Ball"), 20);
            EXPECT_GT(ball_c.object().position().x, 2.0f);  // the trigger did not stop it
            eng->destroy(zone.object());
            eng->destroy(ball_c.object());
            frames(1);
        }
}

TEST_F(PhysicsTest, a_contact_ends_when_the_other_side_is_destroyed_deactivated_or_disabled) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*end)(Engine&, GameObject&);
    };
    const Case cases[] = {
        {"destroyed", [](Engine& e, GameObject& o) { e.destroy(o); }},
        {"deactivated", [](Engine&, GameObject& o) { o.set_active(false); }},
        {"collider disabled",
         [](Engine&, GameObject& o) { o.get_component<Collider>()->set_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BoxCollider& zone = box("Zone", {}, {4, 4, 4}, true);
        auto& log = zone.object().add_component<ContactLog>();
        SphereCollider& b = ball("Ball", {});
        body_on(b, false, false);
        // Held as a Ref because one case destroys the ball: the reference then tests false, and
        // the clean-up below does not destroy it again.
        Ref<GameObject> ball_object = &b.object();
        frames(3);
        // The ball starts inside the zone and still counts as entering. Being fatal, this check
        // also ensures that the log has a last line to read below.
        ASSERT_EQ(log.count("enter:Ball"), 1);
        c.end(eng.get(), b.object());
        EXPECT_EQ(log.lines.back(), "exit:Ball");  // at once, while the ball still exists
        // Empties the log, so anything found after the next frames would be a late stay or a
        // second exit.
        log.take();
        frames(3);
        EXPECT_TRUE(log.lines.empty());
        eng->destroy(zone.object());
        if (ball_object) eng->destroy(*ball_object);
        frames(1);
    }
}

TEST_F(PhysicsTest, a_body_asleep_inside_a_trigger_stays_inside_it) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& zone = box("Water", {0, 1, 0}, {4, 2, 4}, true);
    auto& log = zone.object().add_component<ContactLog>();
    // Placed exactly at rest, one radius above the floor's top at y = 0, and inside the zone,
    // which spans y from 0 to 2.
    SphereCollider& b = ball("Ball", {0, 0.5f, 0});
    Body& body = body_on(b);
    frames(250);  // five seconds: long enough to fall asleep
    EXPECT_TRUE(body.is_sleeping());
    EXPECT_EQ(log.count("enter:Ball"), 1);
    EXPECT_EQ(log.count("exit:Ball"), 0);
    EXPECT_EQ(log.lines.back(), "stay:Ball");
}

TEST_F(PhysicsTest, switching_is_trigger_at_run_time_turns_a_floor_into_a_volume) {
    BoxCollider& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& log = floor.object().add_component<ContactLog>();
    // Starts 0.1 m clear of the floor, so that landing produces a real collision before the
    // switch.
    SphereCollider& b = ball("Ball", {0, 0.6f, 0});
    body_on(b);
    frames(20);
    // Taking the lines also clears them, so the check after the switch sees trigger events alone.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"collision:Ball"}));
    floor.isTrigger = true;
    frames(40);
    EXPECT_EQ(runs(log.take()), (std::vector<std::string>{"enter:Ball", "stay:Ball", "exit:Ball"}));
    // The floor's underside is at -1, so a centre below -1.5 puts the whole ball beneath it.
    EXPECT_LT(b.object().position().y, -1.5f);  // fell through it
}

TEST_F(PhysicsTest, a_zone_that_destroys_itself_on_enter_tells_nobody_afterwards) {
    class SelfDestruct : public Component {
    public:
        // Destroys its own object from inside the hook, while the contact is still being reported.
        void on_trigger_enter(Collider&) override { engine().destroy(object()); }
    };
    BoxCollider& zone = box("HitZone", {}, {2, 2, 2}, true);
    zone.object().add_component<SelfDestruct>();
    auto& ball_c = ball("Human", {0, 0, 0.5f});
    body_on(ball_c, true);
    auto& human = ball_c.object().add_component<ContactLog>();
    frames(3);
    EXPECT_TRUE(human.lines.empty());  // the zone went before the human's side was told
    // Only the human's collider is left in the world.
    EXPECT_EQ(world().collider_count(), 1u);
}

TEST_F(PhysicsTest, triggers_on_a_body_part_tell_the_part_and_the_body_object) {
    GameObject& car = object("Car");
    car.add_component<Body>().isKinematic = true;
    // The car has no collider of its own, so whatever this log receives comes by way of its Body
    // from the sensor.
    auto& car_log = car.add_component<ContactLog>();
    GameObject& sensor = object("Sensor", {0, 0, 2}, &car);
    sensor.add_component<BoxCollider>().isTrigger = true;
    auto& sensor_log = sensor.add_component<ContactLog>();
    box("Checkpoint", {0, 0, 2}, {0.5f, 0.5f, 0.5f});
    frames(2);
    EXPECT_EQ(sensor_log.count("enter:Checkpoint"), 1);
    EXPECT_EQ(car_log.count("enter:Checkpoint"), 1);
    // The sensor rides with the car.
    car.set_position({0, 0, 20});
    // Moving the parent puts the sensor at z = 22, away from the checkpoint, and the exit reaches
    // the car's log too.
    frames(2);
    EXPECT_EQ(car_log.count("exit:Checkpoint"), 1);
}

TEST_F(PhysicsTest, a_falling_body_reports_one_collision_enter_with_the_floor) {
    BoxCollider& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& floor_log = floor.object().add_component<ContactLog>();
    SphereCollider& b = ball("Ball", {0, 3, 0});
    body_on(b);
    auto& ball_log = b.object().add_component<ContactLog>();
    frames(150);  // falls, lands and rests (and falls asleep)
    // Resting on the floor adds no further lines: a collision is reported when it begins, not for
    // each step it lasts.
    EXPECT_EQ(ball_log.lines, (std::vector<std::string>{"collision:Floor"}));
    EXPECT_EQ(floor_log.lines, (std::vector<std::string>{"collision:Ball"}));
    const Collision& c = ball_log.collisions.at(0);
    EXPECT_EQ(c.object.get(), &floor.object());
    EXPECT_FALSE(c.body);
    // Relative velocity is the other side's minus one's own. For the ball that is 0 minus a
    // downward speed, so y is positive.
    EXPECT_GT(c.relative_velocity.y, 5.0f);  // the floor comes up at the falling ball
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-2f);
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.1f);  // the first step of contact sinks in a little
    // Each side gets the normal that points towards itself: up for the ball, down for the floor.
    EXPECT_NEAR(floor_log.collisions.at(0).contacts[0].normal.y, -1, 1e-2f);
    EXPECT_EQ(floor_log.collisions.at(0).body.get(), b.object().get_component<Body>());
    EXPECT_NEAR(b.object().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, two_bodies_that_meet_both_report_it_and_the_struck_one_moves) {
    SphereCollider& a = ball("A", {-2, 0, 0});
    body_on(a, false, false).velocity = {5, 0, 0};
    SphereCollider& b = ball("B", {0, 0, 0});
    Body& b_body = body_on(b, false, false);
    auto& a_log = a.object().add_component<ContactLog>();
    auto& b_log = b.object().add_component<ContactLog>();
    // The balls touch once their centres are 1 m apart, so A has 1 m to cover: 0.2 s at 5 m/s, or
    // about 10 frames. The rest give B time to move away.
    frames(30);
    EXPECT_EQ(a_log.lines, (std::vector<std::string>{"collision:B"}));
    EXPECT_EQ(b_log.lines, (std::vector<std::string>{"collision:A"}));
    // B sees A arrive at 5 - 0, and A sees B at 0 - 5, so the two reports differ in sign.
    EXPECT_NEAR(b_log.collisions.at(0).relative_velocity.x, 5, 0.2f);
    EXPECT_NEAR(a_log.collisions.at(0).relative_velocity.x, -5, 0.2f);
    EXPECT_GT(b_body.velocity->x, 1.0f);
    EXPECT_GT(b.object().position().x, 1.0f);
}

TEST_F(PhysicsTest, ignored_layer_pairs_stop_contacts_until_switched_back) {
    BoxCollider& zone = box("Zone", {}, {4, 4, 4}, true);
    zone.object().set_layer(9);
    auto& log = zone.object().add_component<ContactLog>();
    SphereCollider& b = ball("Ball", {});
    b.object().set_layer(8);
    body_on(b, true);
    BoxCollider& floor = box("Floor", {5, -0.5f, 0}, {4, 1, 4});
    floor.object().set_layer(9);
    // Set to drop onto a solid floor on the other layer, so the test covers collisions as well as
    // triggers.
    SphereCollider& faller = ball("Faller", {5, 2, 0});
    faller.object().set_layer(8);
    body_on(faller);
    frames(2);
    ASSERT_EQ(log.count("enter:Ball"), 1);

    world().ignore_layer_collision(8, 9);
    // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
    EXPECT_TRUE(world().get_ignore_layer_collision(9, 8));
    // Unlike destroying or disabling one side, which ends a contact at once, the exit is looked
    // for after a frame has run.
    frames(1);
    EXPECT_EQ(log.lines.back(), "exit:Ball");
    log.take();
    frames(60);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_LT(faller.object().position().y, -2.0f);  // fell through the floor

    world().ignore_layer_collision(8, 9, false);
    frames(2);
    // The ball never left the zone, so lifting the ban makes the same overlap count as a new
    // enter.
    EXPECT_EQ(log.count("enter:Ball"), 1);
}

TEST_F(PhysicsTest, a_failing_contact_hook_is_logged_and_the_others_still_run) {
    class Broken : public Component {
    public:
        // Left unset, so using it in the hook raises the missing reference error that the test
        // expects.
        Ref<GameObject> target;
        void on_trigger_enter(Collider&) override { target->set_active(false); }
    };
    BoxCollider& zone = box("Zone", {}, {2, 2, 2}, true);
    zone.object().add_component<Broken>();
    // Added after Broken on the same object, so it shows that a failing hook does not cut off the
    // components behind it.
    auto& log = zone.object().add_component<ContactLog>();
    body_on(ball("Ball", {}), true);
    frames(2);
    EXPECT_EQ(log.count("enter:Ball"), 1);
    // The logged error names the object, the component and the hook that failed.
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "\"Zone\" Broken.on_trigger_enter: missing reference"));
}

}  // namespace
}  // namespace physics_test
