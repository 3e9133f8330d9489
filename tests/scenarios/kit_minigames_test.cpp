// The drag kit's sample mini-games played to their end through the runner, by pointer lines only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

class KitMiniGames : public iwtest::ScenarioTest {
protected:
    int play(const std::string& scene, const std::string& script) {
        last = run_scene({scene, "--input", iwtest::demo_file(script)});
        dump = read_dump();
        return last.status;
    }
    const json& object(const std::string& name) {
        static const json none = json::object();
        const json* o = find_object(dump["objects"], name);
        EXPECT_NE(o, nullptr) << "no " << name << " in the dump";
        return o ? *o : none;
    }
    json component(const std::string& name, const std::string& type) {
        for (const json& c : object(name)["components"])
            if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " on " << name;
        return json::object();
    }
    float alpha(const std::string& name) { return component(name, "Sprite")["color"][3].get<float>(); }
    int count(const std::string& text) const {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    iwtest::RunResult last;
    json dump;
};

TEST_F(KitMiniGames, the_doctor_game_is_cleaned_healed_and_praised_once) {
    ASSERT_EQ(play("DoctorGame", "doctor_game.input"), 0) << last.output();
    EXPECT_EQ(count("] well done"), 1) << log;
    EXPECT_EQ(count("finished 15 of 15"), 1) << log;
    EXPECT_EQ(count("error: "), 0) << log;
    EXPECT_EQ(count("warning: "), 0) << log;
    EXPECT_TRUE(object("WellDonePanel")["active"].get<bool>());
    EXPECT_LE(alpha("tear"), 0.0f);
    EXPECT_GE(alpha("plaster"), 1.0f);
    for (int i = 1; i <= 4; ++i) EXPECT_LE(alpha("stain" + std::to_string(i)), 0.0f) << i;
    for (int i = 1; i <= 9; ++i) EXPECT_GT(alpha("skin" + std::to_string(i)), 0.99f) << i;
    // Two stains with the status bar, 101 rub steps each at 2.15 x 0.01.
    EXPECT_NEAR(object("statusBar")["position"][1].get<float>(), -2.2f + 2 * 101 * 0.0215f, 1e-3f);
    EXPECT_NEAR(object("bowl")["position"][0].get<float>(), -5, 1e-4f) << "dipped: the bowl slid away";
    EXPECT_EQ(component("cottonTool", "Sprite")["spriteName"], "Antiseptic_Cooten2");
    EXPECT_NEAR(object("DoctorTitle")["position"][1].get<float>(), 4.2f, 1e-3f) << "the title flew in";
    EXPECT_FALSE(object("helpScreenCamera")["active"].get<bool>());
    EXPECT_EQ(find_object(dump["objects"], "TapHint"), nullptr) << "the pulse went after its time";
}

}  // namespace
