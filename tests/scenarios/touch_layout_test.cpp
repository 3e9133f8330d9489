// The shipped touch layout of "GamePlay" reached the way a player reaches it: once the objective is
// confirmed, a finger on the centre of every on-screen button of the hero's control set holds that
// button (nothing lies over it, nothing hides it), and a thumb on the stick's top edge pushes it.
// The centres come from the scene file itself, so the layout may move and the test still holds it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

struct Control {
    std::string name;
    float x, y;  // the centre on the 1920 x 1080 reference screen
};

const json* component_of(const json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Every object under `o` with a TouchButton, placed by its rectangle on the screen (the groups that
// hold the buttons have no rectangle of their own).
void collect(const json& o, std::vector<Control>& out) {
    if (!o.contains("children")) return;
    for (const json& child : o["children"]) {
        const json* rect = component_of(child, "UiRect");
        if (rect && component_of(child, "TouchButton")) {
            const json& a = (*rect)["anchor"];
            const json& p = (*rect)["position"];
            out.push_back({child["name"], a[0].get<float>() * 1920 + p[0].get<float>(),
                           a[1].get<float>() * 1080 + p[1].get<float>()});
        }
        if (!rect) collect(child, out);
    }
}

class TouchLayout : public iwtest::ScenarioTest {};

TEST_F(TouchLayout, every_button_of_the_hero_controls_answers_a_finger_on_its_centre) {
    const json scene =
        json::parse(iwtest::read_file(std::string(IW_SOURCE_DATA_DIR) + "/scenes/GamePlay.json"));
    const json* flying = nullptr;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "FlyingUI") flying = &o;
    ASSERT_NE(flying, nullptr);
    std::vector<Control> controls;
    collect(*flying, controls);
    ASSERT_GE(controls.size(), 13u)
        << "jump, sprint, walk, sneak, next, draw, climb, dance, two attacks, three views";

    // Nine buttons a run, with the thumb on the stick as the tenth finger; OK is confirmed at 4 s.
    for (size_t first = 0; first < controls.size(); first += 9) {
        std::ostringstream script;
        script << "3.9 pointer down 0 960 320\n4.0 pointer up 0 960 320\n"
               << "5.0 pointer down 9 260 409\n";
        for (size_t i = first; i < std::min(first + 9, controls.size()); ++i)
            script << "5.0 pointer down " << i - first << " " << controls[i].x << " " << controls[i].y
                   << "\n";
        iwtest::RunResult r =
            run_scene({"GamePlay", "--seconds", "5.2", "--input", write("hold.input", script.str())});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        const json dump = read_dump();
        for (size_t i = first; i < std::min(first + 9, controls.size()); ++i) {
            SCOPED_TRACE(controls[i].name);
            const json* o = find_object(dump["objects"], controls[i].name);
            ASSERT_NE(o, nullptr);
            const json* button = component_of(*o, "TouchButton");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ((*button)["held"], true);
        }
        const json* stick = component_of(*find_object(dump["objects"], "FlyJoystick"), "VirtualStick");
        ASSERT_NE(stick, nullptr);
        EXPECT_GT((*stick)["value"][1].get<float>(), 0.95f);
    }
}

}  // namespace
