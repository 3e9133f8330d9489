// The drag kit's sample mini-games played to their end through the runner, by pointer lines only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

// Each test calls play() once and then questions the final state through the helpers, which read
// the `dump` and `log` of that run. Calling them before play() would find nothing.
class KitMiniGames : public iwtest::ScenarioTest {
protected:
    // `more` goes after the scene and the script, for runs that need further options such as a
    // screen size.
    int play(const std::string& scene, const std::string& script, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {scene, "--input", iwtest::demo_file(script)};
        args.insert(args.end(), more.begin(), more.end());
        last = run_scene(args);
        dump = read_dump();
        return last.status;
    }
    // The reference points into `dump` and is good until the next play(). A missing object is
    // recorded as a failure, and the static empty object gives the caller something to refer to.
    const json& object(const std::string& name) {
        static const json none = json::object();
        const json* o = find_object(dump["objects"], name);
        EXPECT_NE(o, nullptr) << "no " << name << " in the dump";
        return o ? *o : none;
    }
    // Returns a copy of the first component of that type, so callers can index straight into the
    // result without holding on to the object.
    json component(const std::string& name, const std::string& type) {
        for (const json& c : object(name)["components"])
            if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " on " << name;
        return json::object();
    }
    bool enabled(const std::string& name, const std::string& type) {
        return component(name, type)["enabled"].get<bool>();
    }
    float coordinate(const std::string& name, int axis) {
        return object(name)["position"][axis].get<float>();
    }
    // Ends well: no error or warning line, the mini-game praised once.
    void expect_clean_finish() {
        EXPECT_EQ(count("] well done"), 1) << log;
        EXPECT_EQ(count("error: "), 0) << log;
        EXPECT_EQ(count("warning: "), 0) << log;
        EXPECT_TRUE(object("WellDonePanel")["active"].get<bool>());
    }
    // The position must match to 1e-4 in x and y, while z must be exactly 0: dragging may not move
    // an object in depth.
    void expect_at(const std::string& name, float x, float y) {
        EXPECT_NEAR(coordinate(name, 0), x, 1e-4f) << name;
        EXPECT_NEAR(coordinate(name, 1), y, 1e-4f) << name;
        EXPECT_EQ(coordinate(name, 2), 0) << name;
    }
    // The colour is stored as red, green, blue, alpha, hence index 3.
    float alpha(const std::string& name) { return component(name, "Sprite")["color"][3].get<float>(); }
    // Counts plain substring matches, not lines. The search resumes one character after the last
    // hit, so overlapping matches count too.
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
    // The bracket closes the frame number that starts a log line, as in "[240] ", so the text only
    // counts where the message begins with it.
    EXPECT_EQ(count("] well done"), 1) << log;
    EXPECT_EQ(count("finished 15 of 15"), 1) << log;
    EXPECT_EQ(count("error: "), 0) << log;
    EXPECT_EQ(count("warning: "), 0) << log;
    EXPECT_TRUE(object("WellDonePanel")["active"].get<bool>());
    // Faded sprites are tested with "at most 0", since the last fading step may carry the alpha
    // below zero.
    EXPECT_LE(alpha("tear"), 0.0f);
    EXPECT_GE(alpha("plaster"), 1.0f);
    for (int i = 1; i <= 4; ++i) EXPECT_LE(alpha("stain" + std::to_string(i)), 0.0f) << i;
    for (int i = 1; i <= 9; ++i) EXPECT_GT(alpha("skin" + std::to_string(i)), 0.99f) << i;
    // Two stains with the status bar, 101 rub steps each at 2.15 x 0.01.
    EXPECT_NEAR(object("statusBar")["position"][1].get<float>(), -2.2f + 2 * 101 * 0.0215f, 1e-3f);
    // The expected bar height works out as -2.2 + 2 x 101 x 0.0215 = 2.143.
    EXPECT_NEAR(object("bowl")["position"][0].get<float>(), -5, 1e-4f) << "dipped: the bowl slid away";
    EXPECT_EQ(component("cottonTool", "Sprite")["spriteName"], "Antiseptic_Cooten2");
    EXPECT_NEAR(object("DoctorTitle")["position"][1].get<float>(), 4.2f, 1e-3f) << "the title flew in";
    EXPECT_FALSE(object("helpScreenCamera")["active"].get<bool>());
    // find_object is called directly because object() would record a failure for the very absence
    // wanted here.
    EXPECT_EQ(find_object(dump["objects"], "TapHint"), nullptr) << "the pulse went after its time";
}

TEST_F(KitMiniGames, the_toy_box_instruments_do_their_work_and_the_syringe_fills_up) {
    ASSERT_EQ(play("ToyBox", "toy_box.input"), 0) << last.output();
    expect_clean_finish();
    // Tags are strings in the dump, so this compares with "100" and not with a number.
    EXPECT_EQ(object("injectionFiller")["tag"], "100");
    EXPECT_EQ(component("injectionFiller", "Sprite")["spriteName"], "filler6") << "six levels";
    EXPECT_EQ(component("INJ", "Sprite")["spriteName"], "inj6");
    EXPECT_NEAR(coordinate("injectionPuzzle", 1), -8, 1e-4f);
    EXPECT_NEAR(coordinate("injectiontool", 0), -1.53f, 1e-4f);
    EXPECT_FALSE(object("indC2")["active"].get<bool>());
    EXPECT_NEAR(coordinate("shaker", 0), 0, 1e-3f) << "followed again inside its box";
    expect_at("knife", 6, -2.883171f);  // back at its start
    expect_at("bone", -6.5f, -0.8f);
    EXPECT_GT(object("Ps_MaskClone")["children"].size(), 60u) << "a paint stamp per frame of brushing";
    EXPECT_TRUE(object("rToy2")["children"].empty()) << "the kite let go of its ribbons";
    // Together with the empty child list this tells letting go from destroying: the ribbon is no
    // longer under the kite but is still in the dump.
    EXPECT_NE(find_object(dump["objects"], "rToy2Ribbon"), nullptr);
    EXPECT_EQ(alpha("toy3"), 0) << "the duck's shadow is hidden again";
    EXPECT_EQ(alpha("rToy1Glow"), 0) << "the doll's highlight is cleared for a tag of 1";
}

TEST_F(KitMiniGames, the_jigsaw_takes_all_22_pieces_and_announces_it_once) {
    ASSERT_EQ(play("Jigsaw", "jigsaw.input"), 0) << last.output();
    expect_clean_finish();
    // A placed piece is not moved into view but swapped: the piece itself ends inactive with tag
    // "2", and the sprite of the slot with the same number is switched on.
    for (int i = 0; i < 22; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(object("piece" + n)["tag"], "2") << n;
        EXPECT_FALSE(object("piece" + n)["active"].get<bool>()) << n;
        EXPECT_TRUE(enabled("slot" + n, "Sprite")) << n;
    }
    // A lower bound only: 21 is one less than the number of pieces, and further announcements are
    // accepted.
    EXPECT_GE(count("random piece is "), 21);
}

TEST_F(KitMiniGames, the_dress_up_buttons_dress_the_doll_and_the_slider_keeps_to_its_limits) {
    // The pointer lines of this script go with a 480x800 portrait screen, so the size has to be
    // passed along with it.
    ASSERT_EQ(play("Dressup", "dressup.input", {"--screen", "480x800"}), 0) << last.output();
    expect_clean_finish();
    // Since count() matches substrings, "picked item 1" would also count a line for an item 10 or
    // 12. Adding such items to the script would upset the count of one.
    for (const char* item : {"picked item 1", "picked item 3", "picked item 5", "picked item 6"})
        EXPECT_EQ(count(item), 1) << item;
    expect_at("ScrollHandle", -2.0f, -3.5f);  // x only, within its limits
    EXPECT_TRUE(object("dress6")["active"].get<bool>());
    EXPECT_FALSE(object("dress1")["active"].get<bool>());
}

TEST_F(KitMiniGames, the_room_is_cleaned_and_every_finished_tool_is_put_away) {
    ASSERT_EQ(play("CleaningRoom", "cleaning_room.input"), 0) << last.output();
    expect_clean_finish();
    EXPECT_EQ(count("finished 16 of 16"), 1);
    // The duster stops at its own limit of 0.5: ten steps of 0.05 pass it in single precision.
    for (const char* tool : {"toyBrush", "mopeTool", "duster", "tool4"}) {
        // The std::string makes this a comparison of text; two const char* would compare
        // addresses. The limit is then 0.5001 for the duster's dirt and 0.0001 for the others.
        const float left = std::string(tool) == "duster" ? 0.5f : 0;
        // A tool that is put away stays in the dump as an object; only its sprite and its collider
        // are switched off.
        EXPECT_FALSE(enabled(tool, "Sprite")) << tool;
        EXPECT_FALSE(enabled(tool, "BoxCollider2D")) << tool;
        EXPECT_EQ(object(std::string(tool) + "Dirt1")["tag"], "1") << tool;
        EXPECT_LE(alpha(std::string(tool) + "Dirt1"), left + 1e-4f) << tool;
    }
    EXPECT_LE(alpha("mopeToolDirt6Ind"), 0.0f) << "the mop fades the overlay with the dirt";
    EXPECT_FALSE(object("CloseUpView")["active"].get<bool>());
    EXPECT_FALSE(enabled("tool4Lens", "Sprite"));
}

}  // namespace
