// Formation movement: the post-formation grid, parking displaced slots, their return, obstructed
// cells and the periodic refresh, and the slots' and path points' trigger reactions.
#include "formation/formation_types.h"
#include "formation_fixture.h"
#include "scene/scene_manager.h"

namespace formation_test {
namespace {

// Drives the grid of cells behind a formation where displaced slots are parked, checking both the
// cell status and the slot's stored cell and position. Tests build a leader through still_leader,
// push a slot with EnterNewObjToMove or let an obstacle touch it, then run frames until the return
// or refresh timer is due. A frame lasts 0.02 s, so frame counts stand for times: 250 frames are 5
// s. Two coordinate systems meet here: slot() takes formation coordinates relative to the leader,
// status() takes a grid column and row. The last test covers path points, which react to contacts
// without any grid.
class Movement : public FormationTest {
protected:
    // A leader with a 2/2/2/2 block formation (spacing 5), not walking anywhere.
    LdrMain& still_leader(int extent = 2) {
        LdrMain& l = leader("Leader");
        l.m_v2GenSizePos = {static_cast<float>(extent), static_cast<float>(extent)};
        l.m_v2GenSizeNeg = {static_cast<float>(extent), static_cast<float>(extent)};
        l.m_sTagToMoveTo = "Nothing";
        // Start-up has to run before the helpers below are used, because they read the slots and
        // the grid it builds.
        eng->step_frame();
        return l;
    }
    LdrFormationMovement& movement(LdrMain& l) { return *l.get_component<LdrFormationMovement>(); }
    LdrCreate& create(LdrMain& l) { return *l.get_component<LdrCreate>(); }
    PosForScript& slot(LdrMain& l, int x, int y) {
        return *slot_at(create(l), x, y).get_component<PosForScript>();
    }
    // The grid is stored row first, so the column and row arguments swap places in the index.
    // There is no bounds check: with a depth of 0 no call is valid.
    PFEStatus status(LdrMain& l, int c, int r) { return movement(l).PostFormSpaces()[r][c]; }
};

TEST_F(Movement, the_grid_is_sized_from_the_formation_in_single_precision) {
    struct Case {
        int yp, xp, yn, xn;
        int width, depth, row_offset, column_offset;
    };
    // Width is the x extents times 1.2 and depth the y extents times 1.5, both rounded up: 2 + 2
    // gives 4.8, so 5 columns, and exactly 6 rows. The row offset is the negative y extent plus 2,
    // the column offset the negative x extent. The 5 x 1.2 case depends on float arithmetic: the
    // float 1.2 is slightly above 1.2, and multiplied in double precision it would exceed 6 and
    // round up to 7.
    const Case cases[] = {
        {2, 2, 2, 2, 5, 6, 4, 2},    {0, 0, 2, 2, 3, 3, 4, 2},  // the leader defaults: ceiling(2.4) = 3
        {0, 5, 0, 0, 6, 0, 2, 0},                               // 5 x 1.2 rounds to exactly 6 in floats
        {4, 10, 4, 0, 12, 12, 6, 0}, {0, 0, 0, 0, 0, 0, 2, 0}, {1, 1, 0, 0, 2, 2, 2, 0},
    };
    LdrMain& l = still_leader();
    for (const Case& c : cases) {
        // The order is y before x, positive before negative, then the return time and the refresh
        // time.
        movement(l).SetSettings(c.yp, c.xp, c.yn, c.xn, 5, 3);
        EXPECT_EQ(movement(l).XTotWidth(), c.width) << c.xp << " " << c.xn;
        EXPECT_EQ(movement(l).YTotDepth(), c.depth) << c.yp << " " << c.yn;
        EXPECT_EQ(movement(l).YMinDepth(), c.row_offset);
        EXPECT_EQ(movement(l).XMinWidth(), c.column_offset);
        EXPECT_EQ(movement(l).PostFormSpaces().size(), static_cast<size_t>(c.depth));
    }
}

TEST_F(Movement, invalid_settings_warn_and_keep_the_old_sizes_and_times) {
    GameObject& o = eng->create_object("Leader");
    auto& m = o.add_component<LdrFormationMovement>();
    // Only the third value is bad, yet all four sizes are refused. The times are judged
    // separately, so the 4 s refresh of this call is accepted and shows up in the last check.
    m.SetSettings(2, 2, -1, 2, 5, 4);
    EXPECT_TRUE(
        logged(LogLevel::Warning,
               "FLAG: A LdrFormationMovement was given invalid Generation values: 2x/2 -x/2 y/-1 -y/Leader"))
        << log();
    EXPECT_EQ(m.XTotWidth(), 3);
    EXPECT_EQ(m.YTotDepth(), 3);
    EXPECT_EQ(m.PostFormSpaces().size(), 3u);  // rebuilt with the old sizes
    EXPECT_EQ(m.ObjBackToOriginTime(), 5);

    m.SetSettings(1, 1, 1, 1, -0.5f, 2);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "FLAG: A LdrFormationMovement was given invalid Time values: -0.5 To origin "
                       "time, 2 Reset Obstructed Entries Time,Leader"))
        << log();
    EXPECT_EQ(m.ObjBackToOriginTime(), 5);
    EXPECT_EQ(m.ResetPostFormTime(), 4);  // valid, but rejected with its partner
}

TEST_F(Movement, displaced_slots_take_the_free_cells_in_order_behind_the_formation) {
    LdrMain& l = still_leader();
    LdrFormationMovement& m = movement(l);
    ASSERT_EQ(m.XTotWidth(), 5);
    m.EnterNewObjToMove(slot(l, 2, 2).object(), false);
    m.EnterNewObjToMove(slot(l, 1, 2).object(), false);
    // Cell (0, 0) maps to formation position (0 - 2, 0 - 4), using the column and row offsets. The
    // formation's last row is -2, so row -3 stays free between it and the parked slots. Columns
    // fill before rows, which puts the next slot at (1, 0).
    EXPECT_TRUE(slot(l, 2, 2).v2PostPosition() == Vec2(0, 0));
    EXPECT_TRUE(slot(l, 2, 2).object().position() == create(l).v3PositionToVector(-2, -4));
    EXPECT_TRUE(slot(l, 1, 2).v2PostPosition() == Vec2(1, 0));
    EXPECT_TRUE(slot(l, 1, 2).object().position() == create(l).v3PositionToVector(-1, -4));
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Taken);
    EXPECT_EQ(status(l, 1, 0), PFEStatus::Taken);
    EXPECT_EQ(status(l, 2, 0), PFEStatus::Empty);

    // A parked slot still rides with its leader.
    l.object().set_position({0, 0, 10});
    EXPECT_TRUE(slot(l, 2, 2).object().position() == create(l).v3PositionToVector(-2, -4));
}

TEST_F(Movement, a_full_grid_sends_slots_to_the_middle_of_row_zero_without_marking_it) {
    LdrMain& l = still_leader();
    LdrFormationMovement& m = movement(l);
    PosForScript& s = slot(l, -2, -2);
    // 5 columns by 6 rows make 30 cells. Entering the same slot again takes the next free cell
    // without releasing the previous one, and no frame runs in between, so no return timer can
    // free any.
    for (int i = 0; i < 30; ++i) m.EnterNewObjToMove(s.object(), false);
    EXPECT_TRUE(s.v2PostPosition() == Vec2(4, 5));
    const auto before = m.PostFormSpaces();
    m.EnterNewObjToMove(s.object(), false);
    // The fallback column is half the width in whole numbers, 5 / 2 = 2, which the column offset
    // of 2 turns into formation x 0.
    EXPECT_TRUE(s.v2PostPosition() == Vec2(2, 0));
    EXPECT_TRUE(s.object().position() == create(l).v3PositionToVector(0, -4));
    EXPECT_EQ(m.PostFormSpaces(), before);
}

TEST_F(Movement, a_slot_returns_home_after_the_return_time_and_frees_its_cell) {
    LdrMain& l = still_leader();  // return time 5 s by default
    PosForScript& s = slot(l, 1, 1);
    const Vec3 home = s.object().position();
    // Calling EnterNewObjToMove directly does not go through a contact, so the flag is set by hand
    // to show that the return clears it.
    s.bAskedToMove(true);
    movement(l).EnterNewObjToMove(s.object(), false);
    eng->run_frames(248);  // 4.96 s
    EXPECT_FALSE(s.object().position() == home);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Taken);
    // Passes the 5 s mark: 251 frames are 5.02 s.
    eng->run_frames(3);
    EXPECT_TRUE(s.object().position() == home);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Empty);
    EXPECT_FALSE(s.bAskedToMove());
    EXPECT_TRUE(s.v2PostPosition() == Vec2(0, 0));
}

TEST_F(Movement, a_second_push_marks_the_cell_obstructed_until_the_refresh) {
    LdrMain& l = still_leader();
    l.m_fResetPostFormTime = 1;
    l.vRegenerate();  // grid and times again, with a 1 s refresh from the next wait on
    // Fetched after vRegenerate, since a rebuild destroys the old slots and an earlier reference
    // would dangle.
    PosForScript& s = slot(l, 0, 2);
    LdrFormationMovement& m = movement(l);
    m.EnterNewObjToMove(s.object(), false);
    // Passing true reports the current cell as blocked: (0, 0) becomes obstructed and the slot
    // moves on to the next free cell.
    m.EnterNewObjToMove(s.object(), true);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Obstr);
    EXPECT_TRUE(s.v2PostPosition() == Vec2(1, 0));
    // The refresh routine's first wait uses the initial 3 s, later ones the 1 s set above.
    eng->run_frames(151);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Empty);
    // The refresh clears obstructed cells only. At 3.02 s the slot's 5 s return is still pending,
    // so its own cell must stay taken.
    EXPECT_EQ(status(l, 1, 0), PFEStatus::Taken);

    // A write outside the grid is an error and changes nothing.
    s.v2PostPosition(Vec2(0, 7));
    m.EnterNewObjToMove(s.object(), true);
    EXPECT_TRUE(logged(LogLevel::Error, "FLAG: vSetSpaceValue got an invalid array entry: y7, x0, Leader"))
        << log();
}

TEST_F(Movement, a_return_timer_of_a_slot_destroyed_by_a_rebuild_ends_quietly) {
    LdrMain& l = still_leader();
    movement(l).EnterNewObjToMove(slot(l, 1, 1).object(), false);
    l.vRegenerate();
    // 6 s, long enough for the 5 s timer started before the rebuild to run out.
    eng->run_frames(300);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Empty);
    EXPECT_FALSE(logged(LogLevel::Error, "")) << log();
}

TEST_F(Movement, with_no_grid_a_slot_still_comes_home_on_time) {
    LdrMain& l = still_leader(0);
    GameObject& centre = slot_at(create(l), 0, 0);
    ASSERT_EQ(movement(l).YTotDepth(), 0);
    movement(l).EnterNewObjToMove(centre, false);
    // With no cell to take, the full-grid fallback applies: column 0 / 2 = 0, and a row offset of
    // 0 + 2 puts the slot at formation row -2.
    EXPECT_TRUE(centre.position() == create(l).v3PositionToVector(0, -2));
    eng->run_frames(251);
    EXPECT_TRUE(centre.position() == l.object().position());
}

TEST_F(Movement, a_circle_slot_parked_in_an_odd_row_is_shifted_like_the_rows) {
    LdrMain& l = still_leader();
    l.m_eGenerationType = SpawnMethod::Circle;
    l.m_v2GenSizeNeg = {2, 1};
    l.vRegenerate();  // row offset 3: cell row 0 is formation row -3
    movement(l).EnterNewObjToMove(slot(l, 1, 1).object(), false);
    const Vec3 at = slot(l, 1, 1).object().position() - l.object().position();
    // Column 0 is formation x -2; the odd row -3 adds half a step, giving -1.5. With spacing 5
    // that is x -7.5 and z -15.
    EXPECT_TRUE(at == Vec3(-1.5f * 5, 0, -15)) << at.x << " " << at.z;
}

TEST_F(Movement, an_obstacle_touching_a_slot_pushes_it_and_the_panel_counts_the_calls) {
    GameObject& panel = eng->create_object("Stats");
    auto& stats = panel.add_component<StatsGUIScript>();
    stats.m_fCheckInterval = 100;
    LdrMain& l = still_leader();
    PosForScript& s = slot(l, 2, 2);
    const Vec3 home = s.object().position();
    obstacle("Rock", home);
    eng->run_frames(2);
    EXPECT_TRUE(s.bAskedToMove());
    EXPECT_FALSE(s.object().position() == home);
    // One call although two frames ran: the push carried the slot away from the rock, so the
    // contact did not repeat.
    EXPECT_EQ(stats.m_iFormMoveCalls, 1);
    EXPECT_EQ(stats.m_iFormObsCalls, 0);

    // An obstacle that follows the slot keeps blocking: each contact step is an obstruction call.
    GameObject& chaser = obstacle("Chaser", s.object().position());
    eng->run_frames(3);
    EXPECT_GE(stats.m_iFormObsCalls, 1);
    EXPECT_EQ(status(l, 0, 0), PFEStatus::Obstr);
    eng->destroy(chaser);
}

TEST_F(Movement, contacts_with_unlisted_tags_and_slots_without_a_leader) {
    LdrMain& l = still_leader();
    PosForScript& s = slot(l, 2, 2);
    const Vec3 home = s.object().position();
    GameObject& crate = obstacle("Crate", home);
    // Retagged before any frame runs, so the first contact step already sees the unlisted tag.
    crate.set_tag("Untagged");
    eng->run_frames(2);
    EXPECT_TRUE(s.object().position() == home);

    // Created without a parent, and far from the formation, whose slots reach 10 units from the
    // leader on each axis.
    GameObject& loose = eng->instantiate(*eng->service<SceneManager>().load_template(kSlotTemplate),
                                         {50, 0, 0}, Quat::identity());
    loose.set_name("LooseSlot");
    obstacle("Rock", {50, 0, 0});
    eng->run_frames(2);
    EXPECT_TRUE(
        logged(LogLevel::Warning,
               "FLAG: Object with PosForScript cannot find FormationMovement component on parent: LooseSlot"))
        << log();
}

TEST_F(Movement, a_path_point_is_consumed_by_a_listed_tag_touching_it) {
    PosPatScript& p = path_point("Point", {0, 0, 0});
    p.m_sTagsToCheck = {"Leader"};
    p.object().add_component<SphereCollider>().isTrigger = true;
    // Keeps its default tag list and stands 20 units away, so only the stranger, which is given no
    // tag, can touch it.
    PosPatScript& q = path_point("Other", {20, 0, 0});
    q.object().add_component<SphereCollider>().isTrigger = true;
    GameObject& walker = eng->create_object("Walker");
    walker.set_tag("Leader");
    walker.set_position({0, 0, 0.5f});
    walker.add_component<SphereCollider>();
    GameObject& stranger = eng->create_object("Stranger");
    stranger.set_position({20, 0, 0.5f});
    stranger.add_component<SphereCollider>();
    Ref<PosPatScript> consumed = &p, kept = &q;  // the consumed one is freed at the end of its frame
    eng->run_frames(2);
    EXPECT_FALSE(consumed);
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace formation_test
