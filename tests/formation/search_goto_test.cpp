// Target search and goto: candidates by search type and group, the distance band and ties, claims
// (and claims lost to a faster searcher), and the speeds of the plain steering.
#include "formation_fixture.h"

namespace formation_test {
namespace {

class Search : public FormationTest {
protected:
    // A free formation slot outside any formation (a follower's candidate).
    PosForScript& slot(const std::string& name, Vec3 position, int group) {
        GameObject& o = eng->create_object(name);
        o.set_tag("PosFor");
        o.set_position(position);
        auto& p = o.add_component<PosForScript>();
        p.m_PositionType = PosType::Formation;
        p.m_GroupNum = group;
        return p;
    }
    // A follower that searches but never moves.
    FlrMain& still_follower(const std::string& name, Vec3 position = {}, int group = -1) {
        FlrMain& f = follower(name, position, group);
        f.m_bEnableBehaviours = false;
        f.m_fMoveSpeed = 0;
        return f;
    }
    static GameObject* found(AgentMain& agent) { return agent.get_component<GetObject>()->ObjFound(); }
};

TEST_F(Search, a_follower_without_group_claims_the_nearest_slot_and_takes_its_group) {
    PosForScript& far3 = slot("Far3", {0, 0, 5}, 3);
    PosForScript& near2 = slot("Near2", {0, 0, 3}, 2);
    FlrMain& f = still_follower("F");
    eng->run_frames(3);
    EXPECT_EQ(found(f), &near2.object());
    EXPECT_TRUE(near2.IsLocked());
    EXPECT_FALSE(far3.IsLocked());
    EXPECT_EQ(f.AgntGroupNum(), 2);

    // From now on only slots of group 2 qualify, however near the others are.
    eng->destroy(near2.object());
    slot("Near3", {0, 0, 2}, 3);
    PosForScript& far2 = slot("Far2", {0, 0, 20}, 2);
    eng->run_frames(60);
    EXPECT_EQ(found(f), &far2.object());
}

TEST_F(Search, candidates_by_search_type_group_lock_and_place_type) {
    PosPatScript& g5 = path_point("G5", {0, 0, 4}, 5);
    PosPatScript& none = path_point("None", {0, 0, 6}, -1);
    path_point("G4", {0, 0, 3}, 4);
    path_point("Locked", {0, 0, 3}, 5).m_bLocked = true;
    path_point("Unset", {0, 0, 3}, 5).m_PositionType = PosType::Unset;
    slot("Slot", {0, 0, 3}, 5).object().set_tag("PatPos");  // a formation slot is no path point
    LdrMain& l = leader("Leader");
    l.m_iAgentGroupNum = 5;
    l.m_fMoveSpeed = 0;
    eng->step_frame();
    std::vector<GameObject*> names;
    for (auto& c : l.get_component<GetObject>()->ReturnUnlockedObjects()) names.push_back(c.get());
    // The leader claimed G5 at its first search; what is left to qualify is the group -1 point.
    EXPECT_EQ(found(l), &g5.object());
    EXPECT_EQ(names, std::vector<GameObject*>{&none.object()});
}

TEST_F(Search, the_distance_band_is_strict_and_ties_go_to_the_earlier_candidate) {
    struct Case {
        std::vector<Vec3> candidates;
        int expected;
    };
    const Case cases[] = {
        {{{0, 0, 0.5f}, {0, 0, 1}}, 0},           // none inside (1.5, 100): the first is claimed anyway
        {{{0, 0, 50}, {0, 0, 1.5f}}, 0},          // exactly the minimum is not preferred
        {{{4, 0, 0}, {-4, 0, 0}, {0, 0, 5}}, 0},  // a tie
        {{{0, 0, 200}, {0, 0, 30}, {0, 0, 2}}, 2},
        {{{0, 0, 100}, {0, 0, 99}}, 1},  // exactly the maximum is out of the band
    };
    for (const Case& c : cases) {
        std::vector<PosForScript*> slots;
        for (size_t i = 0; i < c.candidates.size(); ++i)
            slots.push_back(&slot("S" + std::to_string(i), c.candidates[i], -1));
        FlrMain& f = still_follower("F");
        eng->run_frames(static_cast<int>(c.candidates.size()) + 1);
        EXPECT_EQ(found(f), &slots[c.expected]->object()) << "case with " << c.candidates.size();
        eng->destroy(f.object());
        for (auto* s : slots) eng->destroy(s->object());
        eng->step_frame();
    }
}

TEST_F(Search, a_slot_claimed_first_by_another_search_sends_the_second_searcher_on_at_once) {
    PosForScript& near = slot("Near", {0, 0, 3}, -1);
    PosForScript& far = slot("Far", {0, 0, 8}, -1);
    FlrMain& a = still_follower("A");
    FlrMain& b = still_follower("B");
    eng->run_frames(2);
    EXPECT_EQ(found(a), &near.object());
    EXPECT_EQ(found(b), &far.object());
    EXPECT_TRUE(far.IsLocked());
}

TEST_F(Search, a_candidate_destroyed_during_the_search_is_skipped) {
    PosForScript& first = slot("First", {0, 0, 9}, -1);
    slot("Second", {0, 0, 12}, -1);
    PosForScript& gone = slot("Gone", {0, 0, 3}, -1);  // examined last, in the second frame
    FlrMain& f = still_follower("F");
    eng->step_frame();
    ASSERT_EQ(found(f), nullptr);
    eng->destroy(gone.object());
    eng->run_frames(2);
    EXPECT_EQ(found(f), &first.object());
}

TEST_F(Search, a_virtual_seeker_attaches_to_one_free_pacer_and_takes_its_group) {
    GameObject& p = eng->create_object("Pacer");
    p.set_tag("Virtual");
    auto& pacer = p.add_component<LdrVirtualMain>();
    pacer.m_iAgentGroupNum = 6;
    pacer.set_enabled(false);  // it stays where it is
    std::vector<LdrMain*> seekers;
    for (const char* name : {"First", "Second"}) {
        LdrMain& l = leader(name, {0, 0, -4});
        l.m_eBehaviour = LdrBehaviourType::Virtual;
        l.m_sTagToMoveTo = "Virtual";
        l.m_fMoveSpeed = 0;
        l.m_v2GenSizeNeg = {1, 1};
        seekers.push_back(&l);
    }
    eng->run_frames(3);
    EXPECT_TRUE(pacer.HasVirtualLeader());
    EXPECT_EQ(found(*seekers[0]), &p);
    EXPECT_EQ(found(*seekers[1]), nullptr);
    EXPECT_EQ(seekers[0]->AgntGroupNum(), 6);
    for (auto& [key, s] : seekers[0]->get_component<LdrCreate>()->FormationPositions())
        EXPECT_EQ(s->get_component<PosForScript>()->GroupNum(), 6);
    EXPECT_EQ(seekers[1]->AgntGroupNum(), -1);
}

TEST_F(Search, the_plain_steering_drives_faster_while_far_and_stands_within_the_stop_distance) {
    struct Case {
        float distance;
        float speed;  // units per second
    };
    for (Case c : {Case{10, 4.5f}, Case{3, 3}, Case{0.9f, 0}}) {
        path_point("Point", {0, 0, c.distance});
        LdrMain& l = leader("Leader", {}, false);
        l.m_fSlowDist = 4;
        l.m_fGetMinDist = 0;
        l.get_component<LdrDelObjWthnMagntd>()->m_bDelete = false;
        eng->run_frames(2);  // claimed, then taken over by the steering
        const Vec3 before = l.object().position();
        eng->step_frame();
        EXPECT_NEAR(Vec3::distance(before, l.object().position()), c.speed * 0.02f, 1e-4f) << c.distance;
        eng->destroy(l.object());
        eng->destroy(*eng->find("Point"));
        eng->step_frame();
    }
}

TEST_F(Search, a_leader_walks_its_path_consuming_each_point_within_the_deletion_distance) {
    path_point("P1", {0, 0, 6});
    path_point("P2", {6, 0, 6});
    path_point("Other", {-6, 0, 0}, 4);
    LdrMain& l = leader("Leader", {}, false);
    l.m_iAgentGroupNum = 1;
    eng->run_seconds(10);
    EXPECT_EQ(eng->find("P1"), nullptr);
    EXPECT_EQ(eng->find("P2"), nullptr);
    EXPECT_NE(eng->find("Other"), nullptr);
    EXPECT_LT(Vec3::distance(l.object().position(), {6, 0, 6}), 1.2f);
}

TEST_F(Search, deletion_includes_the_exact_distance_and_can_be_switched_off) {
    for (bool enabled : {true, false}) {
        Ref<PosPatScript> p = &path_point("Point", {0, 0, 2});
        LdrMain& l = leader("Leader", {}, false);
        l.m_fStopDist = 1.9f;  // deletion distance 1.9 + 0.1 = 2, exactly the distance
        l.m_fMoveSpeed = 0;
        l.get_component<LdrDelObjWthnMagntd>()->DeleteWhenInRange(enabled);
        eng->run_frames(120);
        EXPECT_EQ(!p, enabled);
        eng->destroy(l.object());
        if (p) eng->destroy(p->object());
        eng->step_frame();
    }
}

}  // namespace
}  // namespace formation_test
