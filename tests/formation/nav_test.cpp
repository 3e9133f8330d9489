// Target search and goto over the nav-mesh: a leader walks around a wall to its path point, a path
// that cannot reach its end is partial, and corners are taken one after the other.
#include "formation/NavMeshGet.h"
#include "formation/NavMeshGoto.h"
#include "formation_fixture.h"
#include "navigation/navigation.h"
#include "navigation/register.h"

namespace formation_test {
namespace {

class NavFormation : public FormationTest {
protected:
    NavFormation() {
        register_navigation(eng->registry());
        eng->service<Navigation>().set_cache_folder(eng.temp_dir() / "navmesh");
    }
    GameObject& box(const std::string& name, Vec3 center, Vec3 size) {
        GameObject& o = eng->create_object(name);
        o.set_position(center);
        o.add_component<BoxCollider>().size = size;
        return o;
    }
    // A 40 m ground slab (top at y = 0) with a wall across z = 0 from x = -8 to x = 8.
    void world(bool closed = false) {
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        box("Wall", {0, 1.5f, 0}, {closed ? 40.0f : 16.0f, 3, 1});
    }
    // A leader that walks with nav-mesh paths.
    LdrMain& nav_leader(Vec3 position) {
        GameObject& o = eng->create_object("Leader");
        o.set_tag("Leader");
        o.set_position(position);
        auto& main = o.add_component<LdrMain>();
        main.m_goFormationPrefab.path = kSlotTemplate;
        main.m_v2GenSizeNeg = {0, 0};
        main.m_fGetMinDist = 0;
        o.add_component<LdrCreate>();
        o.add_component<LdrFormationMovement>();
        o.add_component<LdrDelObjWthnMagntd>();
        o.add_component<NavMeshGet>();
        o.add_component<NavMeshGoto>();
        o.add_component<LdrTriggerReaction>();
        return main;
    }
};

TEST_F(NavFormation, a_leader_walks_around_a_wall_to_its_path_point) {
    world();
    path_point("Goal", {0, 0, 8});
    LdrMain& l = nav_leader({0, 0, -8});
    auto& get = *l.get_component<NavMeshGet>();
    eng->step_frame();
    ASSERT_EQ(get.PathStatus(), NavMeshPathStatus::complete) << log();
    EXPECT_GE(get.PathToUse().corners.size(), 3u);  // start, around a wall end, goal
    float widest = 0;
    for (int i = 0; i < 60 * 20 && eng->find("Goal"); ++i) {
        eng->step_frame();
        widest = std::max(widest, std::abs(l.object().position().x));
        // Never through the wall.
        ASSERT_FALSE(std::abs(l.object().position().z) < 0.5f && std::abs(l.object().position().x) < 8)
            << log();
    }
    EXPECT_EQ(eng->find("Goal"), nullptr);  // reached and consumed
    EXPECT_GT(widest, 8);
}

TEST_F(NavFormation, a_goal_beyond_a_closed_wall_gives_a_partial_path) {
    world(true);
    path_point("Goal", {0, 0, 8});
    LdrMain& l = nav_leader({0, 0, -8});
    eng->step_frame();
    auto& get = *l.get_component<NavMeshGet>();
    EXPECT_EQ(get.PathStatus(), NavMeshPathStatus::partial);
    ASSERT_FALSE(get.PathToUse().corners.empty());
    EXPECT_LT(get.PathToUse().corners.back().z, 0);
}

TEST_F(NavFormation, a_corner_within_reach_is_dropped_and_the_next_taken_a_frame_later) {
    world();
    path_point("Goal", {0, 0, 8});
    LdrMain& l = nav_leader({0, 0, -8});
    auto& go = *l.get_component<NavMeshGoto>();
    eng->run_frames(3);
    ASSERT_FALSE(go.m_v3PointToMoveTo == Vec3::zero());
    const int corner = go.m_PathCorner;
    // 0.1 from the corner it steers to: the next frame drops it and takes the next one, which the
    // frame after starts moving to.
    l.object().set_position(go.m_v3PointToMoveTo + Vec3(0.1f, 0, 0));
    eng->step_frame();
    EXPECT_EQ(go.m_PathCorner, corner + 1);
    EXPECT_FALSE(go.m_v3PointToMoveTo == Vec3::zero());
}

}  // namespace
}  // namespace formation_test
