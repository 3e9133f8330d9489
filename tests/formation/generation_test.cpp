// Formation generation: the layouts of each shape, grid-to-world placement, validation and rebuilds.
#include "formation_fixture.h"
#include "scene/scene_manager.h"

namespace formation_test {
namespace {

class Generation : public FormationTest {
protected:
    // A bare leader with just what generation reads: LdrMain (behaviour, group) and LdrCreate.
    LdrCreate& builder(LdrBehaviourType behaviour = LdrBehaviourType::Normal, Vec3 position = {}) {
        GameObject& o = eng->create_object("Leader");
        o.set_position(position);
        auto& main = o.add_component<LdrMain>();
        main.m_eBehaviour = behaviour;
        main.set_enabled(false);  // its start-up would generate a formation of its own
        auto& create = o.add_component<LdrCreate>();
        create.SetPrefab(eng->service<SceneManager>().load_template(kSlotTemplate));
        return create;
    }
    // Every cell of the rectangle columns x0..x1, rows y0..y1, minus `holes`.
    static Cells rect(int x0, int x1, int y0, int y1, const Cells& holes = {}) {
        Cells out;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (!holes.count({x, y})) out.insert({x, y});
        return out;
    }
};

struct CountCase {
    SpawnMethod shape;
    int xp, xn, yp, yn;
    size_t normal, virtual_leader;
};

TEST_F(Generation, each_shape_creates_the_slot_count_of_its_extents) {
    const CountCase cases[] = {
        {SpawnMethod::Block, 2, 2, 2, 2, 25, 24},  {SpawnMethod::Diamond, 2, 2, 2, 2, 13, 12},
        {SpawnMethod::Circle, 2, 2, 2, 2, 19, 18}, {SpawnMethod::Border, 2, 2, 2, 2, 45, 44},
        {SpawnMethod::Block, 0, 0, 0, 0, 1, 0},    {SpawnMethod::Diamond, 0, 0, 0, 0, 1, 0},
        {SpawnMethod::Circle, 0, 0, 0, 0, 1, 0},   {SpawnMethod::Border, 0, 0, 0, 0, 9, 9},
        {SpawnMethod::Circle, 2, 2, 0, 3, 5, 4},   {SpawnMethod::Circle, 3, 2, 2, 1, 24, 23},
        {SpawnMethod::Border, 2, 1, 1, 2, 35, 34}, {SpawnMethod::Block, 10, 10, 10, 10, 441, 440},
        {SpawnMethod::Block, 3, 0, 0, 1, 8, 7},
    };
    for (const CountCase& c : cases) {
        for (bool is_virtual : {false, true}) {
            LdrCreate& create = builder(is_virtual ? LdrBehaviourType::Virtual : LdrBehaviourType::Normal);
            create.vGenerateFormation(c.shape, c.xp, c.xn, c.yp, c.yn, 5, 5);
            EXPECT_EQ(create.FormationPositions().size(), is_virtual ? c.virtual_leader : c.normal)
                << static_cast<int>(c.shape) << " " << c.xp << c.xn << c.yp << c.yn
                << (is_virtual ? " virtual" : "");
            eng->destroy(create.object());
        }
        eng->step_frame();
    }
}

TEST_F(Generation, layouts_match_the_pictures) {
    struct Case {
        SpawnMethod shape;
        int xp, xn, yp, yn;
        Cells expected;
    };
    const Case cases[] = {
        // The circle: odd rows have no centre slot, the outer rows are one shorter.
        {SpawnMethod::Circle, 2, 2, 2, 2,
         rect(-2, 2, -2, 2, {{-2, 2}, {2, 2}, {0, 1}, {0, -1}, {-2, -2}, {2, -2}})},
        {SpawnMethod::Border, 2, 1, 1, 2, rect(-2, 3, -3, 2, {{1, -1}})},
        {SpawnMethod::Diamond, 1, 2, 0, 1, {{0, 0}, {0, -1}, {-1, 0}, {-2, 0}, {1, 0}}},
        {SpawnMethod::Block, 1, 2, 1, 0, rect(-2, 1, 0, 1)},
        {SpawnMethod::Border, 0, 0, 0, 0, rect(-1, 1, -1, 1)},
        {SpawnMethod::Circle, 2, 2, 0, 3, rect(-2, 2, 0, 0)},
    };
    for (const Case& c : cases) {
        LdrCreate& create = builder();
        create.vGenerateFormation(c.shape, c.xp, c.xn, c.yp, c.yn, 5, 5);
        EXPECT_EQ(cells_of(create), c.expected)
            << static_cast<int>(c.shape) << " " << c.xp << c.xn << c.yp << c.yn;
        eng->destroy(create.object());
    }
}

TEST_F(Generation, grid_coordinates_become_world_positions_around_the_leader) {
    struct Case {
        SpawnMethod shape;
        float yaw;
        float xs, ys;
        int x, y;
        Vec3 expected;  // relative to the leader
    };
    const Case cases[] = {
        {SpawnMethod::Block, 0, 5, 5, 2, -1, {10, 0, -5}},
        {SpawnMethod::Circle, 0, 5, 5, 2, -1, {7.5f, 0, -5}},  // odd row: half a column inward
        {SpawnMethod::Circle, 0, 5, 5, -2, 1, {-7.5f, 0, 5}},
        {SpawnMethod::Circle, 0, 5, 5, 0, -1, {2.5f, 0, -5}},  // x <= 0 shifts right
        {SpawnMethod::Circle, 0, 5, 5, 2, -2, {10, 0, -10}},   // even row: no shift
        {SpawnMethod::Block, 90, 5, 5, 2, -1, {-5, 0, -10}},   // right is -z, forward +x
        {SpawnMethod::Block, 0, -2, 3, 1, 1, {-2, 0, 3}},      // a negative spacing mirrors
    };
    for (const Case& c : cases) {
        LdrCreate& create = builder(LdrBehaviourType::Normal, {3, 1, 4});
        create.object().set_euler_angles({0, c.yaw, 0});
        create.vGenerateFormation(c.shape, 2, 2, 2, 2, c.xs, c.ys);
        const Vec3 at = create.v3PositionToVector(c.x, c.y) - Vec3(3, 1, 4);
        EXPECT_TRUE(at == c.expected)
            << c.x << "," << c.y << " yaw " << c.yaw << ": " << at.x << " " << at.y << " " << at.z;
        if (create.FormationPositions().count(GridKey{c.x, c.y})) {
            GameObject& slot = slot_at(create, c.x, c.y);
            EXPECT_TRUE(slot.position() == create.v3PositionToVector(c.x, c.y));
            EXPECT_EQ(slot.parent(), &create.object());
            EXPECT_TRUE(Quat::angle(slot.rotation(), create.object().rotation()) < 0.01f);
        }
        eng->destroy(create.object());
    }
}

TEST_F(Generation, slots_ride_with_the_leader_and_carry_its_grid_coordinates_and_group) {
    LdrCreate& create = builder();
    create.get_component<LdrMain>()->m_iAgentGroupNum = 4;
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 2, 2);
    auto& slot = *slot_at(create, 1, -1).get_component<PosForScript>();
    EXPECT_TRUE(slot.v2OrigPosition() == Vec2(1, -1));
    EXPECT_EQ(slot.GroupNum(), 4);
    create.object().set_position({10, 0, 0});
    EXPECT_TRUE(slot.object().position() == Vec3(12, 0, -2));

    create.get_component<LdrMain>()->m_iAgentGroupNum = 9;
    create.UpdatePositions();
    for (auto& [key, o] : create.FormationPositions())
        EXPECT_EQ(o->get_component<PosForScript>()->GroupNum(), 9);
}

TEST_F(Generation, invalid_values_warn_and_keep_what_was_stored) {
    LdrCreate& create = builder();
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 5, 5);
    ASSERT_EQ(create.FormationPositions().size(), 9u);

    create.vGenerateFormation(SpawnMethod::Circle, 2, -1, 2, 2, 1.1f, 3);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "FLAG: A LdrCreate was given invalid Generation values: 2x/-1 -x/2 y/2 -y/Leader"))
        << log();
    create.vClearFormation();
    create.vRegeneratePrevious();
    // The counts stayed 1 each; the shape and the spacing were taken.
    EXPECT_EQ(create.spawn_method(), SpawnMethod::Circle);
    EXPECT_EQ(cells_of(create), rect(-1, 1, -1, 1, {{0, 1}, {0, -1}}));
    EXPECT_TRUE(create.v3PositionToVector(2, 0) == Vec3(2.2f, 0, 0));

    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, -2, -3.5f);
    EXPECT_TRUE(
        logged(LogLevel::Warning, "FLAG: A LdrCreate was given invalid Spacing values: -2x, -3.5y, Leader"))
        << log();
    EXPECT_TRUE(create.v3PositionToVector(2, 0) == Vec3(2.2f, 0, 0));

    eng.log().clear_captured();
    create.vClearFormation();
    create.vGenerateFormation(static_cast<SpawnMethod>(7), 1, 1, 1, 1, -2, 3);
    EXPECT_TRUE(
        logged(LogLevel::Warning, "FLAG: A LdrCreate was given an invalid enumeration type value: 7, Leader"))
        << log();
    EXPECT_EQ(create.spawn_method(), SpawnMethod::Block);
    EXPECT_EQ(create.FormationPositions().size(), 9u);  // the previous shape, with the new spacings
    EXPECT_TRUE(create.v3PositionToVector(1, 1) == Vec3(-2, 0, 3));
    EXPECT_EQ(eng.log().count("FLAG:"), 1) << log();
}

TEST_F(Generation, generating_again_without_clearing_only_adds_new_coordinates) {
    LdrCreate& create = builder();
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 5, 5);
    GameObject* corner = &slot_at(create, 1, 1);
    create.object().set_position({0, 0, 20});  // moves the old slots with it
    create.vGenerateFormation(SpawnMethod::Block, 2, 2, 2, 2, 5, 5);
    EXPECT_EQ(create.FormationPositions().size(), 25u);
    EXPECT_EQ(&slot_at(create, 1, 1), corner);
    EXPECT_EQ(create.object().child_count(), 25);
}

TEST_F(Generation, clearing_destroys_the_slots_and_a_slot_destroyed_elsewhere_keeps_its_place) {
    LdrCreate& create = builder();
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 5, 5);
    eng->destroy(slot_at(create, 0, 1));
    eng->step_frame();
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 5, 5);
    EXPECT_EQ(create.object().child_count(), 8);  // the lost coordinate still counts as taken
    create.UpdatePositions();                     // and restamping skips it

    create.vClearFormation();
    eng->step_frame();
    EXPECT_EQ(create.object().child_count(), 0);
    EXPECT_TRUE(create.FormationPositions().empty());
    create.vRegeneratePrevious();
    EXPECT_EQ(create.object().child_count(), 9);
}

TEST_F(Generation, a_template_without_a_slot_component_makes_no_slots_and_says_so_once) {
    GameObject& bare = eng->create_template("Bare");
    LdrCreate& create = builder();
    create.SetPrefab(&bare);
    create.vGenerateFormation(SpawnMethod::Block, 1, 1, 1, 1, 5, 5);
    EXPECT_TRUE(create.FormationPositions().empty());
    EXPECT_EQ(eng.log().count("has no PosForScript"), 1) << log();
}

// Counts set in scene data are not checked like the generation call's: a huge one must not hang.
TEST_F(Generation, a_count_beyond_the_limit_in_scene_data_generates_nothing_and_says_which) {
    LdrCreate& create = builder();
    ASSERT_TRUE(create.type()->field("m_iXPosSpawns")->set(create, Value::of(2000000000)));
    create.vRegeneratePrevious();
    EXPECT_TRUE(create.FormationPositions().empty());
    EXPECT_EQ(eng.log().count("m_iXPosSpawns 2000000000 is more than 256, so no formation is generated"), 1)
        << log();
}

}  // namespace
}  // namespace formation_test
