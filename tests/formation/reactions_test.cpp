// Contact reactions: the push-back of agents, group immunity of followers, and the warnings of an
// empty tag list.
#include "formation_fixture.h"

namespace formation_test {
namespace {

class Reactions : public FormationTest {
protected:
    // An agent with just its trigger reaction, a follower or a leader.
    GameObject& agent(const std::string& name, Vec3 position, int group, bool follower_kind,
                      std::vector<std::string> tags = {"Follower", "Leader", "Obstacle"}) {
        GameObject& o = eng->create_object(name);
        o.set_tag(follower_kind ? "Follower" : "Leader");
        o.set_position(position);
        AgentMain* main = follower_kind ? static_cast<AgentMain*>(&o.add_component<FlrMain>())
                                        : static_cast<AgentMain*>(&o.add_component<LdrMain>());
        main->m_iAgentGroupNum = group;
        main->m_sTriggerStrings = tags;
        main->set_enabled(false);  // no start-up: only the reaction is under test
        if (follower_kind)
            o.add_component<FlrTriggerReaction>().m_sTagsToCheck = tags;
        else
            o.add_component<LdrTriggerReaction>().m_sTagsToCheck = tags;
        o.add_component<SphereCollider>().isTrigger = true;
        return o;
    }
};

TEST_F(Reactions, agents_jump_apart_and_turn_unless_they_are_followers_of_one_group) {
    struct Case {
        bool a_follower, b_follower;
        int a_group, b_group;
        bool react;
    };
    const Case cases[] = {
        {true, true, 3, 3, false},                                // same group: they ignore each other
        {true, true, -1, -1, false},                              // no group equals no group
        {true, true, 3, 4, true},    {false, false, 3, 3, true},  // leaders react regardless of groups
        {false, true, 3, 3, true},  // a leader and a follower are no followers of one group
    };
    for (const Case& c : cases) {
        GameObject& a = agent("A", {0, 0, 0}, c.a_group, c.a_follower);
        GameObject& b = agent("B", {0.6f, 0, 0}, c.b_group, c.b_follower);
        eng->step_frame();
        if (c.react) {
            EXPECT_TRUE(a.position() == Vec3(-1.5f, 0, 0)) << a.position().x;
            EXPECT_TRUE(b.position() == Vec3(2.1f, 0, 0)) << b.position().x;
            EXPECT_NEAR(a.euler_angles().y, 45, 0.01f);
            EXPECT_NEAR(b.euler_angles().y, 45, 0.01f);
        } else {
            EXPECT_TRUE(a.position() == Vec3(0, 0, 0));
            EXPECT_TRUE(b.position() == Vec3(0.6f, 0, 0));
        }
        eng->destroy(a);
        eng->destroy(b);
        eng->step_frame();
    }
}

TEST_F(Reactions, the_push_is_horizontal_and_a_tag_listed_twice_reacts_twice) {
    GameObject& l = agent("L", {0, 0, 0}, -1, false, {"Obstacle", "Obstacle"});
    obstacle("Rock", {0, 0.5f, 0.8f});
    eng->step_frame();
    EXPECT_TRUE(l.position() == Vec3(0, 0, -3)) << l.position().z;
    EXPECT_NEAR(l.euler_angles().y, 90, 0.01f);
}

TEST_F(Reactions, an_empty_list_warns_at_start_up_and_on_every_contact) {
    GameObject& o = eng->create_object("Lonely");
    o.add_component<TriggerReaction>();
    o.add_component<SphereCollider>().isTrigger = true;
    o.add_component<LdrVirtualMain>();
    eng->step_frame();
    EXPECT_EQ(eng.log().count("FLAG: A TriggerReaction Tag List given has no values: Lonely"), 1) << log();
    GameObject& rock = obstacle("Rock", {0, 0, 0.5f});
    eng->run_frames(3);
    eng->destroy(rock);
    eng->step_frame();
    obstacle("Rock2", {0, 0, 0.5f});
    eng->run_frames(2);
    EXPECT_EQ(eng.log().count("FLAG: TriggerReaction on: Lonely has no strings to check tag against."), 2)
        << log();
}

}  // namespace
}  // namespace formation_test
