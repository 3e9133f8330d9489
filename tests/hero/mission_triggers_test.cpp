// The hero's trigger contacts on a mission: what each tagged zone does, the car entered once,
// checkpoints left to the controller's count, and a hero without a controller.
#include <gtest/gtest.h>

#include "hud/minimap.h"
#include "mission_fixture.h"

namespace hero_test {
namespace {

using engine::GameObject;
using engine::Ref;

// The zone under test has no parent, so it is not one of the mission's checkpoints. CP1 stays in
// the target group throughout, which is why collecting the loose "CP" zone does not complete the
// mission.
TEST(HeroMissionTriggers, each_tagged_zone_has_its_own_outcome) {
    struct Case {
        const char* tag;
        const char* line;  // after the zone's name; null: nothing more
        bool completes, fails, destroyed;
    };
    const Case cases[] = {
        {"Complete", "complete", true, false, false},
        {"Finish", "complete", false, true, false},  // the failure zone logs "complete" too
        {"CP", "CheckPoint_Collected", false, false, true},
        {"Enemy", nullptr, false, false, false},
        {"Untagged", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MissionHeroScene m;
        // Held as a Ref because the "CP" case destroys the zone during the touch.
        Ref<GameObject> zone = &m.zone(std::string("Zone") + c.tag, c.tag);
        m.touch(*zone);
        m.s.frame();  // the controller's next frame
        // The hero logs the name of whatever zone it enters, even one whose tag leads to nothing
        // else.
        EXPECT_EQ(m.lines(std::string("Zone") + c.tag), 1);
        if (c.line) {
            EXPECT_EQ(m.lines(c.line), 1);
        }
        // Adds up both possible outcome lines, so a zone that logged its own line and the other
        // one too would give 2 instead of 1.
        EXPECT_EQ(m.lines("CheckPoint_Collected") + m.lines("complete"), c.line ? 1 : 0);
        EXPECT_EQ(m.completePanel->active_self(), c.completes);
        EXPECT_EQ(m.failedPanel->active_self(), c.fails);
        EXPECT_EQ(m.stored("CurrentLevel"), c.completes ? 1 : 0);
        EXPECT_EQ(!zone, c.destroyed);
        if (zone) {
            EXPECT_EQ(zone->tag(), c.tag);
        }
    }
}

// The first contact strips the zone's tag, and that is what makes a later contact harmless. The
// test undoes the control switch in between, so a second entry into the car would show in the
// active controls.
TEST(HeroMissionTriggers, a_second_touch_of_the_car_finds_it_untagged_and_does_nothing) {
    MissionHeroScene m;
    GameObject& door = m.zone("CarDoor", "CarController");
    m.touch(door);
    EXPECT_EQ(m.lines("Sit into the car boy"), 1);
    EXPECT_EQ(MissionHeroScene::active_names(m.flying), "");
    EXPECT_EQ(MissionHeroScene::active_names(m.car), "CarPedals PlayerCar");
    EXPECT_EQ(m.map->get_component<engine::Minimap>()->follow.get(), m.carBody);
    EXPECT_EQ(door.tag(), "Untagged");

    // Back on the flying controls, out of the car's volume and in again.
    m.states->ShowflyingControls();
    m.states->HideCarControls();
    // Without leaving first, the zone would stay in contact and the second touch would not be a
    // new entry.
    m.leave(door);
    m.touch(door);
    // Two name lines prove that the second contact took place; the unchanged car line below proves
    // it had no effect.
    EXPECT_EQ(m.lines("CarDoor"), 2);
    EXPECT_EQ(m.lines("Sit into the car boy"), 1);
    EXPECT_EQ(MissionHeroScene::active_names(m.flying), "FlyStick FlyButton");
    EXPECT_EQ(MissionHeroScene::active_names(m.car), "");
}

TEST(HeroMissionTriggers, checkpoints_are_destroyed_and_the_controller_counts_what_is_left) {
    MissionHeroScene m("GamePlay", 2);
    Ref<GameObject> first = m.checkpoints[0], second = m.checkpoints[1];
    // The counter is static and outlives a scene, so it is compared with its value at the start,
    // not with zero.
    const int kills = game::GAMEStates::killedEnimies;

    m.touch(*first);
    // Gives the controller many frames in which it could wrongly complete the mission with one
    // checkpoint left.
    m.s.seconds(0.5);
    EXPECT_FALSE(first);
    EXPECT_EQ(m.targets->child_count(), 1);
    EXPECT_FALSE(m.completePanel->active_self());
    m.touch(*second);
    // The controller completes the mission only when it finds the group empty, so it gets a frame
    // after the last one is destroyed.
    m.s.frame();
    EXPECT_EQ(m.lines("CheckPoint_Collected"), 2);
    EXPECT_EQ(m.targets->child_count(), 0);
    EXPECT_TRUE(m.completePanel->active_self());
    EXPECT_EQ(m.stored("CurrentLevel"), 1);
    EXPECT_EQ(game::GAMEStates::killedEnimies, kills);
}

TEST(HeroMissionTriggers, without_a_controller_a_zone_is_one_error_line_and_the_hero_goes_on) {
    MissionHeroScene m;
    m.s.hero->states = nullptr;
    m.touch(m.zone("Goal", "Complete"));
    // Both lines are still logged, so the missing controller is noticed only when the hero turns
    // to it.
    EXPECT_EQ(m.lines("Goal"), 1);
    EXPECT_EQ(m.lines("complete"), 1);
    EXPECT_NE(m.errors().find("states"), std::string::npos) << m.s.eng.log_text();
    EXPECT_FALSE(m.completePanel->active_self());

    // Collecting a checkpoint needs no controller: the zone is destroyed even though nobody counts
    // it.
    Ref<GameObject> checkpoint = m.checkpoints[0];
    m.touch(*checkpoint);
    EXPECT_FALSE(checkpoint);
    EXPECT_EQ(m.s.hero->baseState, game::BaseState::Base);
}

}  // namespace
}  // namespace hero_test
