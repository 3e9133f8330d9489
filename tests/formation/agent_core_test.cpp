// The agent core: start-up hands the tunables to the companions, settings are validated with the
// kit's "FLAG: " warnings, the leader's properties, places and the group-number tool.
#include "camera/renderer.h"
#include "formation/GroupNumber.h"
#include "formation_fixture.h"

namespace formation_test {
namespace {

class AgentCore : public FormationTest {};

TEST_F(AgentCore, a_leader_hands_its_tunables_to_every_companion_before_the_first_frame) {
    LdrMain& l = leader("Leader");
    l.m_fStopDist = 2;
    l.m_fMoveSpeed = 4;
    l.m_fGetObjTimer = 0.5f;
    l.m_sTriggerStrings = {"Obstacle"};
    l.m_fObjDelTimer = 0.25f;
    l.m_v2GenSizePos = {1.9f, 0};
    eng->step_frame();
    GameObject& o = l.object();
    auto& get = *o.get_component<GetObject>();
    EXPECT_EQ(get.CheckTimer(), 0.5f);
    EXPECT_EQ(get.TagToGet(), "PatPos");
    EXPECT_EQ(get.MinimumGetDistance(), 1.5f);
    EXPECT_EQ(get.GetType(), AgentType::Leader);
    auto& go = *o.get_component<GotoObject>();
    EXPECT_EQ(go.MoveSpeed(), 4);
    EXPECT_EQ(go.StopDistance(), 2);
    EXPECT_EQ(go.MoveTransform(), &o);
    EXPECT_EQ(o.get_component<TriggerReaction>()->m_sTagsToCheck, std::vector<std::string>{"Obstacle"});
    auto& del = *o.get_component<LdrDelObjWthnMagntd>();
    EXPECT_FLOAT_EQ(del.m_fDelDistance, 2.1f);
    EXPECT_EQ(del.m_fCheckInterval, 0.25f);
    // 1.9 columns to the right truncate to 1: the default 2 behind and 2 left give 4 x 3.
    EXPECT_EQ(o.get_component<LdrCreate>()->FormationPositions().size(), 12u);
    auto& grid = *o.get_component<LdrFormationMovement>();
    EXPECT_EQ(grid.XTotWidth(), 4);  // ceiling(3 x 1.2)
    EXPECT_EQ(grid.YTotDepth(), 3);
    // The default empty trigger list is refused and the component's own list kept.
    EXPECT_FALSE(eng.log().contains("Tag List given has no values")) << log();
}

TEST_F(AgentCore, the_start_up_runs_first_whatever_the_order_of_the_components) {
    GameObject& o = eng->create_object("Follower");
    auto& get = o.add_component<GetObject>();  // before the agent: its start would come first
    o.add_component<GotoObject>();
    o.add_component<FlrTriggerReaction>();
    o.add_component<FlrBehaviour>();
    o.add_component<FlrLockIntoForm>();
    auto& main = o.add_component<FlrMain>();
    main.m_sTagToMoveTo = "PosFor";
    main.m_fStopDist = 0.5f;
    main.m_fRotateInterval = 2;
    main.m_fBehMoveInterval = 0.75f;
    eng->step_frame();
    EXPECT_EQ(get.TagToGet(), "PosFor");
    EXPECT_EQ(get.GetType(), AgentType::Follower);
    EXPECT_FLOAT_EQ(o.get_component<FlrLockIntoForm>()->m_fMinMagnitude, 0.6f);
    EXPECT_EQ(o.get_component<FlrLockIntoForm>()->m_fCheckTimer, 2);
    EXPECT_EQ(o.get_component<FlrBehaviour>()->m_fMovementInterval, 0.75f);
    EXPECT_EQ(o.get_component<FlrBehaviour>()->m_eBehType, main.m_eBehaviour);
    EXPECT_EQ(eng.log().count("FLAG: A TriggerReaction Tag List given has no values: Follower"), 1) << log();
}

TEST_F(AgentCore, followers_draw_a_pattern_only_while_behaviours_are_enabled) {
    std::set<FlrBehaviourType> drawn;
    for (int i = 0; i < 24; ++i) follower("F" + std::to_string(i));
    FlrMain& fixed = follower("Fixed");
    fixed.m_bEnableBehaviours = false;
    eng->step_frame();
    for (int i = 0; i < 24; ++i) {
        auto* f = eng->find("F" + std::to_string(i))->get_component<FlrMain>();
        const int v = static_cast<int>(f->FlrBehType());
        EXPECT_TRUE(v >= 1 && v <= 4) << v;
        drawn.insert(f->FlrBehType());
    }
    EXPECT_GE(drawn.size(), 3u);
    EXPECT_EQ(fixed.FlrBehType(), FlrBehaviourType::Normal);
}

TEST_F(AgentCore, a_virtual_leader_walks_path_points_and_a_leader_may_seek_one) {
    GameObject& v = eng->create_object("Pacer");
    auto& pacer = v.add_component<LdrVirtualMain>();
    pacer.m_fStopDist = 0.4f;
    pacer.m_fObjDelTimer = 3;
    v.add_component<LdrDelObjWthnMagntd>();
    auto& pacer_get = v.add_component<GetObject>();
    pacer_get.SetType(AgentType::Follower);
    v.add_component<GotoObject>();
    v.add_component<TriggerReaction>();
    LdrMain& seeker = leader("Seeker");
    seeker.m_eBehaviour = LdrBehaviourType::Virtual;
    LdrMain& odd = leader("Odd");
    odd.m_eBehaviour = static_cast<LdrBehaviourType>(5);
    odd.get_component<GetObject>()->SetType(AgentType::Follower);
    eng->step_frame();
    EXPECT_EQ(pacer_get.GetType(), AgentType::Leader);
    EXPECT_FLOAT_EQ(v.get_component<LdrDelObjWthnMagntd>()->m_fDelDistance, 0.5f);
    EXPECT_EQ(v.get_component<LdrDelObjWthnMagntd>()->m_fCheckInterval, 3);
    EXPECT_EQ(seeker.get_component<GetObject>()->GetType(), AgentType::VirtualLeader);
    EXPECT_EQ(odd.get_component<GetObject>()->GetType(), AgentType::Follower);
}

TEST_F(AgentCore, settings_out_of_range_warn_and_keep_the_previous_values) {
    struct Case {
        std::function<void(GameObject&)> apply;
        const char* warning;
        std::function<bool(GameObject&)> kept;
    };
    const Case cases[] = {
        {[](GameObject& o) { o.get_component<GetObject>()->SetSettings(-1, "PatPos", 1, 5); },
         "FLAG: A GetObject was given an invalid value: -1 Check Timer, Agent",
         [](GameObject& o) { return o.get_component<GetObject>()->CheckTimer() == 3; }},
        {[](GameObject& o) { o.get_component<GetObject>()->SetSettings(2, "", 1, 5); },
         "FLAG: A GetObject was given an invalid value:  Tag to find, Agent",
         [](GameObject& o) { return o.get_component<GetObject>()->TagToGet().empty(); }},
        {[](GameObject& o) { o.get_component<GetObject>()->SetSettings(2, "X", 2.5f, -0.25f); },
         "FLAG: A GetObject was given an invalid value: 2.5 Min Dist., -0.25 Max Dist., Agent",
         [](GameObject& o) { return o.get_component<GetObject>()->MinimumGetDistance() == 1; }},
        {[](GameObject& o) { o.get_component<GotoObject>()->SetSettings(7, -10, 0.5f, 6); },
         "FLAG: A GetObject was given an invalid value: 7 Move Speed, -10 Turn Speed, Agent",
         [](GameObject& o) {
             auto* g = o.get_component<GotoObject>();
             return g->MoveSpeed() == 3 && g->TurnSpeed() == 10 && g->StopDistance() == 0.5f &&
                    g->SlowDistance() == 6;
         }},
        {[](GameObject& o) { o.get_component<GotoObject>()->SetSettings(1, 1, -1, 2); },
         "FLAG: A GetObject was given an invalid value: -1 Stop Dist., 2 Slow Dist., Agent",
         [](GameObject& o) { return o.get_component<GotoObject>()->StopDistance() == 1; }},
        {[](GameObject& o) { o.get_component<LdrDelObjWthnMagntd>()->SetSettings(1.1f, -2); },
         "FLAG: An object with LdrDelObjWthnMagntd was given invalid values: 1.1 Del Dist, -2 Check Time, "
         "Agent",
         [](GameObject& o) { return o.get_component<LdrDelObjWthnMagntd>()->m_fDelDistance == 1; }},
        {[](GameObject& o) { o.get_component<TriggerReaction>()->SetSettings({"A"}, -1.5f, 30); },
         "FLAG: A TriggerReaction was given has invalid values: -1.5 Pushback 30 React Rotation, Agent",
         [](GameObject& o) {
             auto* t = o.get_component<TriggerReaction>();
             return t->m_fReactPushBack == 1.5f && t->m_fReactRotateAmount == 45 &&
                    t->m_sTagsToCheck.size() == 1;
         }},
        {[](GameObject& o) { o.get_component<TriggerReaction>()->SetSettings({}, 2, 30); },
         "FLAG: A TriggerReaction Tag List given has no values: Agent",
         [](GameObject& o) { return o.get_component<TriggerReaction>()->m_fReactPushBack == 2; }},
    };
    for (const Case& c : cases) {
        GameObject& o = eng->create_object("Agent");
        o.add_component<GetObject>();
        o.add_component<GotoObject>();
        o.add_component<LdrDelObjWthnMagntd>();
        o.add_component<TriggerReaction>();
        eng.log().clear_captured();
        c.apply(o);
        EXPECT_TRUE(logged(LogLevel::Warning, c.warning)) << c.warning << "\n" << log();
        EXPECT_TRUE(c.kept(o)) << c.warning;
        eng->destroy(o);
    }
}

TEST_F(AgentCore, leader_properties_truncate_counts_and_validate_the_shape_number) {
    LdrMain& l = leader("Leader");
    l.m_v2GenSizePos = {2.9f, -1.5f};
    EXPECT_EQ(l.GenXP(), 2);
    EXPECT_EQ(l.GenYP(), -1);
    l.GenXP(7);
    EXPECT_EQ(l.m_v2GenSizePos.x, 7.0f);

    struct Case {
        int value;
        SpawnMethod result;
        bool error;
    };
    for (Case c : {Case{3, SpawnMethod::Border, false}, Case{4, SpawnMethod::Border, true},
                   Case{-1, SpawnMethod::Border, true}, Case{1, SpawnMethod::Diamond, false}}) {
        eng.log().clear_captured();
        l.iLdrGenType(c.value);
        EXPECT_EQ(l.eLdrGenType(), c.result) << c.value;
        EXPECT_EQ(logged(LogLevel::Error, "FLAG: iLdrGenType was given an invalid SpawnMethod int: " +
                                              std::to_string(c.value)),
                  c.error)
            << log();
    }
}

TEST_F(AgentCore, a_place_left_unset_warns_once_and_is_never_chosen) {
    PosPatScript& p = path_point("Stray", {5, 0, 0});
    p.m_PositionType = PosType::Unset;
    LdrMain& l = leader("Leader");
    eng->run_frames(10);
    EXPECT_EQ(eng.log().count("FLAG: A PositionObj has an unset type: Unset, Stray"), 1) << log();
    EXPECT_EQ(l.get_component<GetObject>()->ObjFound(), nullptr);
    EXPECT_FALSE(p.IsLocked());
}

TEST_F(AgentCore, locking_a_place_shows_the_locked_material) {
    PosPatScript& p = path_point("Point", {});
    p.m_MatOpn.path = "materials/pos_open.json";
    p.m_MatLck.path = "materials/pos_locked.json";
    auto& r = p.object().add_component<Renderer>();
    p.vSetLock(true);
    EXPECT_TRUE(p.IsLocked());
    EXPECT_EQ(r.material.path, "materials/pos_locked.json");
    p.vSetLock(false);
    EXPECT_EQ(r.material.path, "materials/pos_open.json");
}

TEST_F(AgentCore, the_group_number_tool_rebuilds_an_even_formation_once_per_request) {
    struct Case {
        int followers;
        SpawnMethod method;
        size_t slots;
    };
    for (Case c : {Case{7, SpawnMethod::Block, 49}, Case{1, SpawnMethod::Block, 1},
                   Case{1, SpawnMethod::Border, 9}, Case{5, SpawnMethod::Diamond, 13}}) {
        LdrMain& l = leader("Leader");
        GameObject& o = eng->create_object("Tool");
        auto& tool = o.add_component<GroupNumber>();
        tool.goLeaderToEdit = &l;
        tool.iNumberOfFollowers = c.followers;
        tool.eMethod = c.method;
        eng->step_frame();
        tool.bRecreate = true;
        eng->step_frame();
        EXPECT_FALSE(tool.bRecreate);
        EXPECT_EQ(l.get_component<LdrCreate>()->FormationPositions().size(), c.slots) << c.followers;
        EXPECT_EQ(l.GenXN(), c.followers / 2);
        EXPECT_EQ(l.eLdrGenType(), c.method);
        eng->destroy(l.object());
        eng->destroy(o);
        eng->step_frame();
    }
}

}  // namespace
}  // namespace formation_test
