#include <algorithm>
#include <cmath>

#include "nav_fixture.h"

namespace nav_test {

TEST_F(NavTest, PathGoesAroundAWallThroughItsDoor) {
    ground();
    // A wall along x = 0 with a 4 m door at z 8..12.
    wall("WallSouth", {0, 0, -20}, {0, 0, 8});
    wall("WallNorth", {0, 0, 12}, {0, 0, 20});
    NavMeshPath p = nav.calculate_path({-10, 0, 0}, {10, 0, 0});
    ASSERT_EQ(p.status, NavMeshPathStatus::complete) << eng.log_text();
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_NEAR(p.corners.front().x, -10, 0.3f);
    EXPECT_NEAR(p.corners.back().x, 10, 0.3f);
    for (Vec3 c : p.corners) EXPECT_NEAR(c.y, 0, 0.02f) << "corners lie on the floor";
    // Through the door, keeping the agent's radius from its posts.
    EXPECT_TRUE(crosses_x0_within(p, 8.4f, 11.6f));
    EXPECT_GT(p.length(), 2 * std::sqrt(10.0f * 10 + 8 * 8));
    EXPECT_LT(p.length(), 30);
}

}  // namespace nav_test

namespace nav_test {

TEST_F(NavTest, WalledIslandGivesAPartialPathToTheNearestReachablePoint) {
    ground();
    // A yard 6 m wide (x) and 12 m long (z) at (10, 10), closed on all four sides by 1 m walls.
    wall("W", {6.5f, 0, 3}, {6.5f, 0, 17});
    wall("E", {13.5f, 0, 3}, {13.5f, 0, 17});
    wall("S", {6, 0, 3.5f}, {14, 0, 3.5f});
    wall("N", {6, 0, 16.5f}, {14, 0, 16.5f});
    const Vec3 goal{10, 0, 10};
    NavMeshPath p = nav.calculate_path({-10, 0, 10}, goal);
    ASSERT_EQ(p.status, NavMeshPathStatus::partial) << eng.log_text();
    // The nearest reachable points are just outside the long walls (face 4 m from the goal, plus
    // the agent radius), not where the search happened to give up.
    const Vec3 end = p.corners.back();
    EXPECT_NEAR(std::fabs(end.x - 10), 4.5f, 0.3f);
    EXPECT_NEAR(end.z, 10, 0.5f);
    // A path that is complete inside the yard shows the goal itself is on the mesh.
    EXPECT_EQ(nav.calculate_path({9, 0, 9}, goal).status, NavMeshPathStatus::complete);
}

TEST_F(NavTest, EndsOffTheMeshGiveInvalidPaths) {
    ground();
    box("Block", {10, 5, 0}, {8, 10, 8});
    struct Case {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"start in the air", {0, 30, 0}, {-5, 0, 5}},
        {"start inside a building", {10, 0, 0}, {-5, 0, 5}},
        {"end beyond the ground", {0, 0, 0}, {60, 0, 0}},
    };
    for (const Case& c : cases) {
        NavMeshPath p;
        EXPECT_FALSE(nav.calculate_path(c.from, c.to, kNavAllAreas, p)) << c.what;
        EXPECT_EQ(p.status, NavMeshPathStatus::invalid) << c.what;
        EXPECT_TRUE(p.corners.empty()) << c.what;
    }
    EXPECT_FALSE(eng.log().contains(LogLevel::Warning, "calculate_path"));
}

TEST_F(NavTest, NonFiniteInputIsRefusedWithOneWarning) {
    ground();
    const float nan = std::nanf("");
    NavMeshPath p;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(nav.calculate_path({nan, 0, 0}, {1, 0, 1}, kNavAllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::invalid);
    EXPECT_EQ(eng.log().count("calculate_path refused a non-finite point"), 1) << eng.log_text();
    NavMeshHit hit;
    EXPECT_FALSE(nav.sample_position({0, 0, 0}, INFINITY, kNavAllAreas, hit));
    EXPECT_FALSE(nav.raycast({0, 0, 0}, {0, nan, 1}, kNavAllAreas, hit));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "sample_position refused"));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "raycast refused"));
}

// Two banks with a gap between them and one bridge across it, in the scene's own "Bridge" area.
class BridgeTest : public NavTest {
protected:
    void SetUp() override {
        settings().areaNames = {"Bridge"};
        settings().areaCosts = {3};
        box("WestBank", {-11, -0.5f, 0}, {18, 1, 20});
        box("EastBank", {11, -0.5f, 0}, {18, 1, 20});
        box("Bridge", {0, -0.5f, 0}, {6, 1, 3});
        GameObject& v = eng->create_object("BridgeArea");
        auto& volume = v.add_component<NavMeshModifierVolume>();
        volume.size = {4, 2, 3};
        volume.area = "Bridge";
    }
};

TEST_F(BridgeTest, AnAreaMaskWithoutTheOnlyBridgeGivesAPartialPath) {
    const Vec3 from{-10, 0, 5}, to{10, 0, 5};
    NavMeshPath all = nav.calculate_path(from, to, kNavAllAreas);
    ASSERT_EQ(all.status, NavMeshPathStatus::complete) << eng.log_text();
    EXPECT_TRUE(crosses_x0_within(all, -1.5f, 1.5f));
    const int bridge = nav.area_from_name("Bridge");
    ASSERT_EQ(bridge, 3);
    EXPECT_EQ(nav.area_cost(bridge), 3);

    NavMeshPath walk_only = nav.calculate_path(from, to, 1u << kNavAreaWalkable);
    ASSERT_EQ(walk_only.status, NavMeshPathStatus::partial);
    // It stops on the west bank, at the foot of the bridge.
    EXPECT_LT(walk_only.corners.back().x, -1.5f);
    EXPECT_GT(walk_only.corners.back().x, -3);

    // A start on the bridge itself is off the mesh for that mask.
    EXPECT_EQ(nav.calculate_path({0, 0, 0}, to, 1u << kNavAreaWalkable).status, NavMeshPathStatus::invalid);

    // The window's view: triangles tagged with their areas, and the last path asked for.
    const NavMeshDebugData& debug = nav.debug_data();
    ASSERT_EQ(debug.triangles.size(), 3 * debug.areas.size());
    EXPECT_NE(std::find(debug.areas.begin(), debug.areas.end(), bridge), debug.areas.end());
    EXPECT_NE(std::find(debug.areas.begin(), debug.areas.end(), kNavAreaWalkable), debug.areas.end());
    EXPECT_EQ(debug.last_path.status, NavMeshPathStatus::invalid);
}

TEST_F(NavTest, SamplePositionFindsTheNearestPointWithinTheRadius) {
    ground(20);
    NavMeshHit hit;
    ASSERT_TRUE(nav.sample_position({3, 1.5f, 2}, 2, kNavAllAreas, hit));
    EXPECT_NEAR(hit.position.x, 3, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_EQ(hit.area, kNavAreaWalkable);
    // 5 m beyond the ground's eroded edge: found within 6 m, not within 4 m.
    EXPECT_FALSE(nav.sample_position({15, 0, 0}, 4, kNavAllAreas, hit));
    ASSERT_TRUE(nav.sample_position({15, 0, 0}, 6, kNavAllAreas, hit));
    // The ground's edge less the agent radius (rounded up to whole cells).
    EXPECT_NEAR(hit.position.x, 9.4f, 0.4f);
    EXPECT_NEAR(hit.distance, 15 - hit.position.x, 0.25f);
}

TEST_F(NavTest, RaycastTellsWhetherTheStraightWayIsFree) {
    ground();
    wall("Wall", {0, 0, -5}, {0, 0, 5});
    NavMeshHit hit;
    EXPECT_FALSE(nav.raycast({-5, 0, 8}, {5, 0, 8}, kNavAllAreas, hit));
    EXPECT_NEAR(hit.position.x, 5, 0.01f);
    ASSERT_TRUE(nav.raycast({-5, 0, 0}, {5, 0, 0}, kNavAllAreas, hit));
    // Blocked where the agent's radius meets the wall's west face.
    EXPECT_NEAR(hit.position.x, -1, 0.3f);
    EXPECT_NEAR(hit.distance, 4, 0.3f);
    EXPECT_NEAR(std::fabs(hit.normal.x), 1, 0.01f);
    // A start off the mesh is blocked at once.
    EXPECT_TRUE(nav.raycast({0, 0, 0}, {5, 0, 0}, kNavAllAreas, hit));
    EXPECT_EQ(hit.distance, 0);
}

}  // namespace nav_test
