#include "nav_fixture.h"

namespace nav_test {

class AgentTest : public NavTest {
protected:
    AgentTest() {
        ground();
        // A wall along x = 0 with a door at z 8..12.
        wall("WallSouth", {0, 0, -20}, {0, 0, 8});
        wall("WallNorth", {0, 0, 12}, {0, 0, 20});
    }
    NavMeshAgent& agent(Vec3 at) {
        GameObject& o = eng->create_object("Walker");
        o.set_position(at);
        auto& a = o.add_component<NavMeshAgent>();
        a.speed = 5;
        a.stoppingDistance = 0.5f;
        return a;
    }
    // Runs frames until the agent arrives; returns the seconds it took (or -1 after `limit`).
    float walk(NavMeshAgent& a, float limit) {
        for (int f = 0; f < static_cast<int>(limit * 60); ++f) {
            eng->step_frame();
            if (a.arrived()) return static_cast<float>(f + 1) / 60;
        }
        return -1;
    }
};

TEST_F(AgentTest, WalksThePathThroughTheDoorAndStopsShortOfTheEnd) {
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.set_destination({10, 0, 0}));
    const float length = a.path().length();
    bool crossed_in_door = true;
    Vec3 last = a.object().position();
    for (int f = 0; f < 600 && !a.arrived(); ++f) {
        eng->step_frame();
        Vec3 now = a.object().position();
        if ((last.x < 0) != (now.x < 0) && (now.z < 8 || now.z > 12)) crossed_in_door = false;
        last = now;
    }
    ASSERT_TRUE(a.arrived());
    EXPECT_TRUE(crossed_in_door);
    EXPECT_NEAR(Vec3::distance(a.object().position(), a.path().corners.back()), 0.5f, 0.01f);
    // At 5 m/s, one frame of slack at most.
    EXPECT_NEAR(static_cast<float>(eng->time().frame_count()) / 60, (length - 0.5f) / 5, 2.0f / 60);
    // It faces the way it walked (east-ish on the last leg).
    EXPECT_GT(a.object().forward().x, 0.5f);
    // Arrived, it stays put.
    eng->run_frames(10);
    EXPECT_EQ(a.object().position(), last);
}

TEST_F(AgentTest, FollowsATargetAndRepathsOnlyWhenItMovesFarEnough) {
    NavMeshAgent& a = agent({-10, 0, 0});
    GameObject& goal = eng->create_object("Goal");
    goal.set_position({10, 0, 0});
    a.target = goal;
    a.repathDistance = 1;
    eng->step_frame();
    ASSERT_TRUE(a.has_path());
    EXPECT_EQ(a.destination(), Vec3(10, 0, 0));
    goal.set_position({10, 0, 0.5f});  // within the threshold: the path stands
    eng->step_frame();
    EXPECT_EQ(a.destination(), Vec3(10, 0, 0));
    goal.set_position({10, 0, -5});
    eng->step_frame();
    EXPECT_EQ(a.destination(), Vec3(10, 0, -5));
    ASSERT_GT(walk(a, 10), 0);
    EXPECT_LT(Vec3::distance(a.object().position(), {10, 0, -5}), 0.6f);
}

TEST_F(AgentTest, AnUnreachableDestinationLeavesItStanding) {
    NavMeshAgent& a = agent({-10, 0, 0});
    EXPECT_FALSE(a.set_destination({10, 40, 0}));
    EXPECT_EQ(a.path_status(), NavMeshPathStatus::invalid);
    eng->run_frames(30);
    EXPECT_EQ(a.object().position(), Vec3(-10, 0, 0));
}

}  // namespace nav_test
