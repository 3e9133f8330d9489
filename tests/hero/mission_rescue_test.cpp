// The hero's rescue hooks, as scene buttons and animation events call them: the patient pick-up
// chain, the web shot in the air and on the ground, and the two parts of the rescue finale.
#include <gtest/gtest.h>

#include <algorithm>

#include "mission_fixture.h"

namespace hero_test {
namespace {

using engine::GameObject;
using engine::Ref;
using game::BaseState;

// Reads the rescue rig, which is separate from the player's animator that `s.anim()` gives.
const std::string& rig_controller(MissionHeroScene& m) {
    return m.rig->controller().path;
}

TEST(HeroRescue, the_pick_up_shows_the_patient_after_1_s_and_flies_off_after_2_s) {
    MissionHeroScene m;
    ASSERT_TRUE(m.s.e().call(*m.s.hero, "PickupPatients"));
    EXPECT_EQ(rig_controller(m), "animators/hero_climb.json");
    m.s.seconds(0.95);
    EXPECT_FALSE(m.girlin->active_self());
    m.s.seconds(0.1);
    EXPECT_TRUE(m.girlin->active_self());
    EXPECT_FALSE(m.girlout->active_self());
    EXPECT_EQ(m.s.hero->baseState, BaseState::Base);

    m.s.seconds(0.9);
    EXPECT_EQ(m.s.hero->baseState, BaseState::Base);
    m.s.seconds(0.1);
    EXPECT_EQ(rig_controller(m), "animators/hero_fly.json");
    EXPECT_EQ(m.s.hero->baseState, BaseState::Fly);
    // Flight entered through the pick-up must also switch gravity off on the body.
    EXPECT_FALSE(m.s.body->useGravity);
    EXPECT_EQ(m.s.hero->flyCounter, 0) << "the fly toggle did not start this flight";
    EXPECT_TRUE(m.particle->active_self());
    EXPECT_TRUE(m.amblunce->active_self());
    EXPECT_FALSE(m.pickupbtn->active_self());
    EXPECT_FALSE(m.flybtn->active_self());
}

TEST(HeroRescue, a_pick_up_without_its_animator_stops_at_once_with_one_error_line) {
    MissionHeroScene m;
    m.s.hero->anim = nullptr;
    m.s.e().call(*m.s.hero, "PickupPatients");
    // Runs past both the 1 s and the 2 s step, so a sequence that went on after the error would
    // show the patient or start the flight.
    m.s.seconds(3);
    const std::string errors = m.errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("anim"), std::string::npos) << errors;
    EXPECT_FALSE(m.girlin->active_self());
    EXPECT_EQ(m.s.hero->baseState, BaseState::Base);
}

// Both cases start from the same shot controller. In the air it is gone by 0.1 s; on the ground it
// is still there at 0.9 s and has given way to the base controller by 1.1 s.
TEST(HeroRescue, the_web_shot_returns_to_flight_at_once_but_plays_1_s_on_the_ground) {
    struct Case {
        bool flying;
        const char* after_01_s;  // the rig's controller 0.1 s after the shot
        const char* after_09_s;
        const char* after_11_s;
    };
    const char* shot = "animators/hero_swim.json";
    const Case cases[] = {
        {true, "animators/hero_fly.json", "animators/hero_fly.json", "animators/hero_fly.json"},
        {false, shot, shot, "animators/hero_base.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flying ? "flying" : "grounded");
        // A fresh scene per case, so no timer or flight state carries over.
        MissionHeroScene m;
        if (c.flying) m.s.hero->FlyBtn();
        ASSERT_TRUE(m.s.e().call(*m.s.hero, "SPidershot"));
        EXPECT_EQ(rig_controller(m), shot);
        m.s.seconds(0.1);
        EXPECT_EQ(rig_controller(m), c.after_01_s);
        // Adds to the 0.1 s already run, giving 0.9 s; the next wait brings it to 1.1 s.
        m.s.seconds(0.8);
        EXPECT_EQ(rig_controller(m), c.after_09_s);
        m.s.seconds(0.2);
        EXPECT_EQ(rig_controller(m), c.after_11_s);
    }
}

TEST(HeroRescue, the_finale_flies_off_in_the_rescue_scenes_and_completes_the_mission_elsewhere) {
    struct Case {
        const char* scene;
        bool rescue;
    };
    // "Level1" is a prefix of "Level10", so matching by prefix would fail here, and "Level12" lies
    // between two rescue scenes, so a range check from 10 to 15 would fail as well.
    const Case cases[] = {{"GamePlay", false}, {"Level1", false}, {"Level12", false},
                          {"Level10", true},   {"Level11", true}, {"Level15", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        MissionHeroScene m(c.scene);
        ASSERT_EQ(m.s.e().scene_name(), c.scene);
        // A copy, because the second hook replaces entries of the hero's set and the old values
        // are compared below.
        const game::AnimControllers before = m.s.hero->animCtrl;
        // Any value other than 1 works: the rescue scenes must put the scale back to 1, the others
        // must leave 0.5 alone.
        m.s.e().time().set_time_scale(0.5f);

        ASSERT_TRUE(m.s.e().call(*m.s.hero, "gamecompletechaku"));
        EXPECT_TRUE(m.rescued->active_self());
        EXPECT_FALSE(m.injured->active_self());
        EXPECT_EQ(m.cameraGirl->active_self(), !c.rescue);
        EXPECT_EQ(m.s.e().time().time_scale(), c.rescue ? 1.0f : 0.5f);

        // A Ref turns empty when its object is destroyed, while the fixture's plain pointer would
        // be left dangling.
        Ref<GameObject> level = m.level;
        ASSERT_TRUE(m.s.e().call(*m.s.hero, "gamecompletechaku1"));
        // Gives the destruction and the mission's completion a frame to take effect before the
        // checks.
        m.s.frame();
        const game::AnimControllers& now = m.s.hero->animCtrl;
        const engine::AssetPath& rescue_fly = before.RescueFly;
        // The two outcomes exclude each other: a rescue scene loses its level content and stores
        // no progress, while elsewhere the level stays, the panel opens and CurrentLevel goes from
        // 0 to 1.
        EXPECT_EQ(!level, c.rescue);
        EXPECT_EQ(m.completePanel->active_self(), !c.rescue);
        EXPECT_EQ(m.stored("CurrentLevel"), c.rescue ? 0 : 1);
        EXPECT_EQ(now.baseC, c.rescue ? rescue_fly : before.baseC);
        EXPECT_EQ(now.fly, c.rescue ? rescue_fly : before.fly);
        // Only the base and fly entries are replaced by the rescue flight; climbing keeps its
        // controller.
        EXPECT_EQ(now.climb, before.climb);
        // Checked on the player's own animator: the new controller must be playing, not just
        // stored in the set.
        EXPECT_EQ(m.s.anim().controller() == rescue_fly, c.rescue);
    }
}

}  // namespace
}  // namespace hero_test
