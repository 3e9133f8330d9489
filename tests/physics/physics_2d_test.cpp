// 2D colliders: point and box overlaps in the xy plane, nearest first.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Each test places rectangles with rect() and passes what a query returns to names(), which keeps
// the query's order. Comparing the resulting lists therefore checks which colliders were hit and
// also how they were sorted.
class Picking : public PhysicsTest {
protected:
    BoxCollider2D& rect(const std::string& name, Vec3 at, Vec2 size, float angle = 0) {
        GameObject& o = object(name, at);
        o.set_rotation(Quat::euler(0, 0, angle));
        auto& c = o.add_component<BoxCollider2D>();
        c.size = size;
        return c;
    }
    std::vector<std::string> names(const std::vector<BoxCollider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->object().name());
        return out;
    }
};

TEST_F(Picking, points_find_the_rectangles_under_them_nearest_to_the_camera_first) {
    rect("Back", {0, 0, 5}, {4, 4});
    rect("Front", {1, 0, -1}, {2, 2});
    rect("Also front", {-1, 0, -1}, {3, 1});
    rect("Diamond", {10, 0, 0}, {2, 2}, 45);
    // Also front spans x -2.5 to 0.5, so the point lies exactly on its edge and still counts. It
    // shares z -1 with Front, so the expected order also pins how a tie in depth is settled.
    EXPECT_EQ(names(world().overlap_point_2d({0.5f, 0})),
              (std::vector<std::string>{"Also front", "Front", "Back"}));
    EXPECT_EQ(names(world().overlap_point_2d({1.8f, 0.9f})), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(world().overlap_point_2d({3, 3}).empty());
    // Turned 45 degrees: its corner reaches 1.41 along x, its old corner is outside.
    EXPECT_EQ(names(world().overlap_point_2d({11.35f, 0})), (std::vector<std::string>{"Diamond"}));
    // Inside the unturned square (x 9 to 11), but 0.9 + 0.9 = 1.8 is beyond the diamond's reach of
    // 1.41.
    EXPECT_TRUE(world().overlap_point_2d({10.9f, 0.9f}).empty());
    // The same point that found three rectangles finds none once the mask admits only layer 3.
    EXPECT_EQ(names(world().overlap_point_2d({0.5f, 0}, LayerMask::of_layer(3))),
              (std::vector<std::string>{}));
}

TEST_F(Picking, boxes_overlap_when_they_touch_and_offsets_and_scale_apply) {
    BoxCollider2D& piece = rect("Piece", {0, 0, 0}, {1, 1});
    piece.offset = {0.5f, 0};
    // The scaled centre is 0.5 * 2 = 1 and the scaled half width is also 1.
    piece.object().set_local_scale({2, 1, 1});  // spans x 0..2 after the offset scales too
    EXPECT_NEAR(piece.bounds().min.x, 0, 1e-5f);
    EXPECT_NEAR(piece.bounds().max.x, 2, 1e-5f);
    // The query box spans x 2 to 4 and shares only the edge x = 2 with the piece; centred at 3.1
    // it starts at 2.1 and misses.
    EXPECT_EQ(names(world().overlap_box_2d({3, 0}, {2, 2})),
              (std::vector<std::string>{"Piece"}));  // touching
    EXPECT_TRUE(world().overlap_box_2d({3.1f, 0}, {2, 2}).empty());
    // Turned 45 degrees the query box misses the corner its unturned box would cover.
    EXPECT_TRUE(world().overlap_box_2d({2.6f, 1.1f}, {1.5f, 1.5f}, 45).empty());
    // Unturned, the box starts at (1.85, 0.35) and covers the piece's corner (2, 0.5). Turned,
    // that corner is 1.2 / 1.41 = 0.85 from its centre along the diagonal, beyond the half size of
    // 0.75.
    EXPECT_EQ(names(world().overlap_box_2d({2.6f, 1.1f}, {1.5f, 1.5f}, 0)),
              (std::vector<std::string>{"Piece"}));
    EXPECT_EQ(names(world().overlap_box_2d({2.3f, 0.6f}, {1, 1}, 45)), (std::vector<std::string>{"Piece"}));
    piece.set_enabled(false);
    EXPECT_TRUE(world().overlap_point_2d({1, 0}).empty());
    Bounds other{{1.5f, -1, 0}, {3, 1, 0}};
    // Disabling takes the collider out of queries, yet its bounds can still be read.
    EXPECT_TRUE(overlaps(piece.bounds(), other));
}

TEST_F(Picking, a_flat_rectangle_is_clamped_with_one_warning) {
    BoxCollider2D& line = rect("Line", {}, {0, 2});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world().overlap_point_2d({0, 0.5f}).size(), 1u);
    EXPECT_TRUE(world().overlap_point_2d({0.01f, 0.5f}).empty());
    // Four queries have met the bad size by now, but the warning is logged once.
    EXPECT_EQ(eng.log().count("\"Line\" BoxCollider2D: size (0, 2) must be above 0; clamped to 0.001"), 1);
    // NaN has no nearest valid size to clamp to, so the rectangle matches nothing.
    line.size = {std::nanf(""), 1};
    EXPECT_TRUE(world().overlap_point_2d({0, 0.5f}).empty());
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "is not finite; the rectangle is empty"));
}

}  // namespace
}  // namespace physics_test
