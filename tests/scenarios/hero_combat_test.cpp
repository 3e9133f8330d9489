// The hero fighting on foot in the gameplay scene, through the runner: draw the sword, three blows,
// a combat roll, holstering and walking away, read from the state dump at each step; and the punch
// and kick panel of the fighting mission played by its buttons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

const json& component(const json& object, const std::string& type) {
    static const json none = json::object();
    for (const json& c : object["components"])
        if (c["type"] == type) return c;
    ADD_FAILURE() << "no " << type << " on " << object["name"];
    return none;
}

// The animator's parameters of the dump, [name, value] pairs, as a map.
json parameters(const json& animator) {
    json out = json::object();
    for (const json& pair : animator["parameters"]) out[pair[0].get<std::string>()] = pair[1];
    return out;
}

class HeroCombatScenario : public iwtest::ScenarioTest {
protected:
    // The dump after `seconds` of mission 0 played with the combat script (50 frames a second:
    // one physics step a frame, so every tap is seen).
    json run_until(double seconds) {
        iwtest::RunResult r =
            run_scene({"GamePlay", "--fps", "50", "--set", "CurrentLevel=0", "--input",
                       iwtest::demo_file("hero_combat.input"), "--seconds", std::to_string(seconds)});
        EXPECT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        return read_dump();
    }
};

TEST_F(HeroCombatScenario, draw_strike_three_times_roll_holster_and_walk_away) {
    struct Step {
        double at;
        const char* what;
        const char* base_state;
        const char* animator_state;
        std::vector<const char*> set, clear;  // animator bools
        bool sword_in_hand;
        float min_z, max_z;  // the hero's position along the walk
    };
    const Step steps[] = {
        {5.6, "drawn", "Combat", "Combat.SwordMove", {"Sword"}, {"Attack1"}, true, -0.1f, 0.1f},
        {6.2, "first blow", "Combat", "SwordCombo_L.slash1", {"Sword", "Attack1"}, {}, true, -0.1f, 0.1f},
        {7.2, "second blow", "Combat", "SwordCombo_L.slash1", {"Sword", "Attack1"}, {}, true, -0.1f, 0.1f},
        {8.2, "third blow", "Combat", "SwordCombo_L.slash1", {"Sword", "Attack1"}, {}, true, -0.1f, 0.1f},
        {8.9, "between blows", "Combat", "Combat.SwordMove", {"Sword"}, {"Attack1"}, true, -0.1f, 0.1f},
        {9.3, "rolling", "Combat", "Base Layer.CombatEvadeF", {"Sword"}, {"Evade_F"}, true, 0.2f, 1.5f},
        {11.2, "holstered", "Base", "Base Layer.MoveTree", {}, {"Sword", "Evade_F"}, false, 2.5f, 4},
        {14.5, "walked away", "Base", "Base Layer.MoveTree", {}, {"Sword"}, false, 10, 15},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const json dump = run_until(s.at);
        const json* player = find_object(dump["objects"], "Player");
        ASSERT_NE(player, nullptr);
        const json& hero = component(*player, "HeroCtrl");
        const json& animator = component(*player, "Animator");
        const json params = parameters(animator);
        EXPECT_EQ(hero["baseState"], s.base_state);
        EXPECT_EQ(hero["weaponState"], "Sword");
        EXPECT_EQ(animator["state"], s.animator_state);
        for (const char* b : s.set) EXPECT_EQ(params[b], true) << b;
        for (const char* b : s.clear) EXPECT_EQ(params[b], false) << b;
        const json* hand = find_object(dump["objects"], "sword_Hand");
        const json* holster = find_object(dump["objects"], "sword_Holster");
        ASSERT_TRUE(hand && holster);
        EXPECT_EQ(component(*hand, "Renderer")["enabled"], s.sword_in_hand);
        EXPECT_EQ(component(*holster, "Renderer")["enabled"], !s.sword_in_hand);
        const float z = (*player)["position"][2].get<float>();
        EXPECT_GE(z, s.min_z);
        EXPECT_LE(z, s.max_z);
        // The upper body looks along the camera while a weapon is out.
        const float pitch = animator["lookAtSpine"][1].get<float>();
        if (std::string(s.base_state) == "Combat")
            EXPECT_GT(pitch, 0.01f);
        else
            EXPECT_EQ(pitch, 0);
    }
    EXPECT_NE(log.find("I am Evading"), std::string::npos);
}

TEST_F(HeroCombatScenario, the_fighting_mission_panel_plays_its_chain_and_changes_style_by_its_buttons) {
    iwtest::RunResult r =
        run_scene({"GamePlay", "--set", "CurrentLevel=3", "--input", iwtest::demo_file("brawl_panel.input")});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    const json dump = read_dump();
    const json* fighter = find_object(dump["objects"], "FighterBody");
    const json* panel = find_object(dump["objects"], "PunchKickPanel");
    ASSERT_TRUE(fighter && panel);
    const json& animator = component(*fighter, "Animator");
    EXPECT_EQ(animator["controller"], "animators/brawl_kick.json");
    EXPECT_EQ(animator["state"], "Base Layer.PunchB");
    const json& controls = component(*panel, "AnimatorControler");
    EXPECT_EQ(controls["ab"], 0);
    EXPECT_EQ(controls["c"], 1);
    EXPECT_EQ(controls["iskick"], true);
    EXPECT_EQ(find_object(dump["objects"], "Btn_Punch2")->at("active"), false);
    EXPECT_EQ(find_object(dump["objects"], "Btn_Kick2")->at("active"), true);
    const json red = json::array({1.0, 0.0, 0.0, 1.0}), white = json::array({1.0, 1.0, 1.0, 1.0});
    EXPECT_EQ(component(*find_object(dump["objects"], "Btn_Kicks"), "Image")["color"], red);
    EXPECT_EQ(component(*find_object(dump["objects"], "Btn_Punches"), "Image")["color"], white);
    EXPECT_EQ(component(*find_object(dump["objects"], "Btn_Powers"), "Image")["color"], white);
}

}  // namespace
