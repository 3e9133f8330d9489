// City traffic: waypoint followers (cars and walkers), the car's watch on the player and the wheel
// spinners that read the traffic path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics/character_controller.h"
#include "physics/collider.h"
#include "support/test_engine.h"
#include "vehicles/Car.h"
#include "vehicles/TraficAI.h"
#include "vehicles/Tyer_Effect.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// The engine owns all the objects made here, so the references the helpers return are good only
// until the object is destroyed or the test ends.
class Traffic : public ::testing::Test {
protected:
    GameObject& object(const std::string& name, Vec3 at = {}, GameObject* parent = nullptr) {
        GameObject& o = eng->create_object(name, parent);
        o.set_position(at);
        return o;
    }
    void floor() {
        GameObject& f = object("Ground", {0, -0.5f, 0});
        // One unit high and centred at -0.5, the floor has its top face at y = 0, the height of
        // the waypoints.
        f.set_local_scale({200, 1, 200});
        f.add_component<engine::BoxCollider>();
    }
    // A walker standing at `at` on a route through `points` (waypoint positions); the route is as
    // long as `route_length` says (the scene sets it), -1 for exactly the waypoints.
    game::TraficAI& walker(Vec3 at, const std::vector<Vec3>& points, float speed, int route_length = -1) {
        eng->begin_batch();  // every field set before its creation hook, as the scene loader does
        GameObject& route = object("Route");
        // The waypoints become children of the route in the order given, and that is the order in
        // which they are visited.
        for (size_t i = 0; i < points.size(); ++i) object("WP" + std::to_string(i), points[i], &route);
        GameObject& w = object("Walker", at);
        // Raised by 1 so that the object's origin is at the walker's feet; standing on the floor
        // then means y = 0.
        w.add_component<engine::CharacterController>().center = {0, 1, 0};
        auto& ai = w.add_component<game::TraficAI>();
        ai.Points = &route;
        // Only the length is set and the entries stay empty: the component fills them from the
        // children of Points. A length that differs from the number of children gives the
        // mismatched routes tested below.
        ai.wayPoints.resize(route_length < 0 ? points.size() : static_cast<size_t>(route_length));
        ai.speed = speed;
        ai.rotationSpeed = 5;
        ai.Human = true;
        eng->end_batch();
        return ai;
    }
    // Compares orientations, not accumulated degrees, so 600 degrees equals 240. The local
    // rotation leaves out any turn of the parent.
    static float angle_to(const GameObject& o, Quat q) { return Quat::angle(o.local_rotation(), q); }

    iwtest::TestEngine eng;
};

TEST_F(Traffic, a_walker_visits_its_waypoints_in_order_and_loops_turning_smoothly) {
    floor();
    const std::vector<Vec3> triangle = {{0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
    game::TraficAI& ai = walker({0, 0, 0}, triangle, 5);
    GameObject& self = ai.object();
    std::vector<int> visited;
    float largest_turn = 0;
    // The way round is at most about 60 m, or 12 s at speed 5; the limit of 20 s ends the loop if
    // the walker gets stuck.
    for (int frame = 0; frame < 60 * 20 && visited.size() < 5; ++frame) {
        const Quat before = self.rotation();
        eng->run_frames(1);
        largest_turn = std::max(largest_turn, Quat::angle(before, self.rotation()));
        // Records the index only when it changes, so the list shows the order of the waypoints and
        // not the time spent on each.
        if (visited.empty() || visited.back() != ai.index) visited.push_back(ai.index);
    }
    // 3 is the one frame the last waypoint is held before the route wraps.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(ai.destination.get(), ai.wayPoints[0].get());
    EXPECT_LT(largest_turn, 15.0f) << "a corner is taken over several frames, not in one";
    // On its way back to the first waypoint it faces it.
    eng->run_frames(60);
    const Vec3 ahead = (triangle[0] - self.position()).normalized();
    // A dot product above 0.99 means within about 8 degrees of the waypoint's direction.
    EXPECT_GT(Vec3::dot(self.forward(), ahead), 0.99f);
    EXPECT_NEAR(self.position().y, 0, 0.05f);
    EXPECT_EQ(eng.log().count("TraficAI"), 0) << eng.log_text();
}

TEST_F(Traffic, the_last_waypoint_is_held_for_one_frame_before_the_route_wraps) {
    // Standing still within 2 m of both waypoints: one step a frame.
    game::TraficAI& ai = walker({0, 0, 0}, {{1, 0, 0}, {0, 0, 1.5f}}, 0);
    GameObject* first = nullptr;
    struct Step {
        int index;
        int destination;  // which waypoint
    };
    // Both waypoints are in reach, at 1 m and 1.5 m, so every frame advances the index. At 2 there
    // is no further waypoint and the destination stays at waypoint 1; the next frame wraps both to
    // 0.
    const Step steps[] = {{1, 1}, {2, 1}, {0, 0}, {1, 1}, {2, 1}, {0, 0}};
    for (const Step& s : steps) {
        eng->run_frames(1);
        first = ai.wayPoints[0].get();
        EXPECT_EQ(ai.index, s.index);
        EXPECT_EQ(ai.destination.get(), ai.wayPoints[static_cast<size_t>(s.destination)].get());
    }
    // Two empty references would compare equal in the loop above, so this shows that the waypoints
    // were really filled in.
    EXPECT_NE(first, nullptr);
}

TEST_F(Traffic, wheel_0_turns_200_degrees_a_frame_and_the_others_by_Tyer_speed) {
    struct Row {
        float tyer_speed;
        bool human;
        float first, others;  // degrees turned in one frame
    };
    // The second row tells the two speeds apart: wheel 0 keeps its 200 while the others follow
    // Tyer_speed. The third shows that a walker's wheels do not turn at all.
    const Row rows[] = {{200, false, 200, 200}, {100, false, 200, 100}, {100, true, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tyer_speed);
        game::TraficAI& ai = walker({0, 0, 0}, {{0, 0, 50}}, 0);
        ai.Human = row.human;
        ai.Tyer_speed = row.tyer_speed;
        for (int i = 0; i < 4; ++i)
            ai.tyer.emplace_back(&object("Wheel" + std::to_string(i), {}, &ai.object()));
        eng->run_frames(1);
        EXPECT_LT(angle_to(*ai.tyer[0], Quat::euler(row.first, 0, 0)), 0.01f);
        for (int i = 1; i < 4; ++i)
            EXPECT_LT(angle_to(*ai.tyer[i], Quat::euler(row.others, 0, 0)), 0.01f) << i;
        // Three frames in all: at 100 a frame the wheel stands at 300 degrees, at 200 it stands at
        // 600, which is the same as 240.
        eng->run_frames(2);  // per frame, whatever the frame time
        EXPECT_LT(angle_to(*ai.tyer[1], Quat::euler(3 * row.others, 0, 0)), 0.01f);
        // The wheels are children of the walker and go with it, so the next row starts with
        // unturned ones.
        eng->destroy(ai.object());
    }
}

TEST_F(Traffic, a_route_shorter_or_longer_than_its_waypoints_is_reported_once_and_never_crashes) {
    struct Row {
        int points, route_length;
        const char* message;
        int reached;  // waypoints it gets to
    };
    // The waypoints lie at 5, 10 and 15 m. With room for two of three the walker gets to 10 and
    // not 15; with three places for two waypoints it also gets to 10, and the third place stays
    // empty.
    const Row rows[] = {{3, 2, "wayPoints holds 2 of the 3 waypoints", 2},
                        {0, 0, "the route is empty", 0},
                        {2, 3, "waypoint 2 of the route is not set", 2}};
    // Earlier walkers are not destroyed, so each row has its own lane, 20 m from the last.
    float lane = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        eng.log().clear_captured();
        floor();
        std::vector<Vec3> points;
        for (int i = 0; i < row.points; ++i) points.push_back({lane, 0, 5.0f * static_cast<float>(i + 1)});
        game::TraficAI& ai = walker({lane, 0, 0}, points, 5, row.route_length);
        lane += 20;
        float furthest = 0;
        // Ten seconds at speed 5 would be enough for 50 m, so a walker that went on past its last
        // allowed waypoint would show in the furthest distance.
        for (int frame = 0; frame < 600; ++frame) {
            eng->run_frames(1);
            furthest = std::max(furthest, ai.object().position().z);
        }
        EXPECT_EQ(eng.log().count(row.message), 1) << eng.log_text();
        // Counts every message of the component, not just the expected one. Walkers from earlier
        // rows still run here, so it also shows that they do not repeat theirs.
        EXPECT_EQ(eng.log().count("TraficAI"), 1) << eng.log_text();
        // Within 2 m of the last waypoint it may reach, never on to one it leaves out.
        EXPECT_NEAR(furthest, 5.0f * static_cast<float>(row.reached), 2.0f);
    }
}

TEST_F(Traffic, a_car_without_a_player_or_a_traffic_path_says_so_once_and_a_walker_without_a_controller_too) {
    struct Row {
        bool player, path;
        const char* message;
    };
    const Row rows[] = {{false, true, "no object tagged \"Player\""},
                        {true, false, "no active object named \"Trafic_Path\""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Each row needs an engine of its own, since a player or path left from another row would
        // hide the missing one.
        iwtest::TestEngine fresh;
        if (row.player) fresh->create_object("Hero").set_tag("Player");
        if (row.path) fresh->create_object("Trafic_Path");
        fresh->create_object("TrafficCar").add_component<game::Car>();
        fresh->run_frames(30);
        EXPECT_EQ(fresh.log().count(row.message), 1) << fresh.log_text();
        // Thirty frames and a single message in the whole log: the report is not repeated each
        // frame and nothing else complains.
        EXPECT_EQ(fresh.log().captured().size(), 1u) << fresh.log_text();
    }
    game::TraficAI& ai = walker({0, 0, 0}, {{0, 0, 10}}, 5);
    // The controller is removed after the walker is created but before its first frame. With
    // nothing to move it the walker must stay exactly where it was.
    eng->destroy(*ai.object().get_component<engine::CharacterController>());
    eng->run_frames(30);
    EXPECT_EQ(eng.log().count("no CharacterController"), 1) << eng.log_text();
    EXPECT_EQ(ai.object().position(), Vec3(0, 0, 0));
}

class CarWatch : public Traffic {
protected:
    // The wheels are made after the Car component is added, so the car can only gather its four
    // tires later than its own creation.
    CarWatch() {
        path = &object("Trafic_Path");
        player = &object("Player");
        player->set_tag("Player");
        GameObject& body = object("TrafficCar");
        car = &body.add_component<game::Car>();
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = object("Wheel" + std::to_string(i), {}, &body);
            wheel.set_tag("Tire");
            spinners.push_back(&wheel.add_component<game::Tyer_Effect>());
        }
    }
    // The angle each spinner turns in one frame with the player `d` metres from the car.
    std::vector<float> turns_with_player_at(float d) {
        // The car stands at the origin, so the player's x is the distance between them.
        player->set_position({d, 0, 0});
        std::vector<Quat> before;
        for (auto* s : spinners) before.push_back(s->object().local_rotation());
        eng->run_frames(1);
        std::vector<float> turned;
        for (size_t i = 0; i < spinners.size(); ++i)
            turned.push_back(Quat::angle(before[i], spinners[i]->object().local_rotation()));
        return turned;
    }

    GameObject *path = nullptr, *player = nullptr;
    game::Car* car = nullptr;
    std::vector<game::Tyer_Effect*> spinners;
};

TEST_F(CarWatch, the_traffic_path_is_off_and_the_wheels_still_while_the_player_is_near) {
    car->distance = 50;  // the scene cannot change it
    struct Row {
        float player_at;
        bool path_active;
    };
    // The limit of 10 m is inclusive: at exactly 10 the path is off, at 11 it is on. The step back
    // to 11 checks that the path returns after being switched off.
    const Row rows[] = {{11, true}, {9, false}, {10, false}, {11, true}, {30, true}};
    // The spinners turn 200 degrees per second, so about 3.33 in a frame, unlike the wheels of
    // TraficAI, which turn a fixed angle each frame.
    const float frame_turn = 200.0f / 60.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.player_at);
        const std::vector<float> turned = turns_with_player_at(row.player_at);
        // The 50 set above has been replaced by 10 after a single frame, and the later rows show
        // that it stays there.
        EXPECT_EQ(car->distance, 10);
        EXPECT_NEAR(car->dist, row.player_at, 1e-4f);
        EXPECT_EQ(path->active_self(), row.path_active);
        for (size_t i = 0; i < spinners.size(); ++i) {
            // The wheels must follow within the same frame: going from 11 to 9, a spinner that
            // still saw the old path state would turn once more.
            EXPECT_NEAR(turned[i], row.path_active ? frame_turn : 0, 1e-3f) << "wheel " << i;
            // The component stays enabled even in rows where the wheel is still, so the stillness
            // does not come from switching it off.
            EXPECT_TRUE(spinners[i]->enabled()) << "re-enabled every frame";
        }
    }
    EXPECT_EQ(car->CarsTires.size(), 4u);
    EXPECT_TRUE(eng.log().captured().empty()) << eng.log_text();
}

TEST_F(CarWatch, off_parks_the_car_under_TraficOff_and_a_strike_changes_nothing) {
    GameObject& depot = object("TraficOff", {100, 0, 0});
    car->object().set_position({5, 0, 5});
    eng->run_frames(1);
    // Car_Off runs first, while the car is active, so that the later change can only come from
    // Off.
    eng->call(*car, "Car_Off");
    EXPECT_TRUE(car->object().active_self());
    eng->call(*car, "Off");
    EXPECT_EQ(car->object().parent(), &depot);
    EXPECT_FALSE(car->object().active_self());
    // The depot is at x = 100, yet the car keeps its world position: Off changes the parent and
    // the active state without moving the car there.
    EXPECT_EQ(car->object().position(), Vec3(5, 0, 5));
}

}  // namespace
