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
    // Through the door, keeping the agent's radius from its posts.
    EXPECT_TRUE(crosses_x0_within(p, 8.4f, 11.6f));
    EXPECT_GT(p.length(), 2 * std::sqrt(10.0f * 10 + 8 * 8));
    EXPECT_LT(p.length(), 30);
}

}  // namespace nav_test
