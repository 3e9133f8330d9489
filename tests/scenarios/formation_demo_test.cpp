// The formation demo through the runner, played with its demo input script: squads walk the city,
// the tools spawn, edit and delete, Escape quits.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

class FormationDemo : public iwtest::ScenarioTest {
protected:
    int run(std::optional<double> seconds) {
        std::vector<std::string> args = {"FormationDemo", "--input", iwtest::demo_file("formation.input")};
        if (seconds) args.insert(args.end(), {"--seconds", std::to_string(*seconds)});
        last = run_scene(args);
        dump = read_dump();
        return last.status;
    }
    // Calls f on every object of the dump.
    void each(const std::function<void(const json&)>& f) const {
        std::function<void(const json&)> walk = [&](const json& list) {
            for (const json& o : list) {
                f(o);
                if (o.contains("children")) walk(o["children"]);
            }
        };
        walk(dump["objects"]);
    }
    int tagged(const std::string& tag) const {
        int n = 0;
        each([&](const json& o) { n += o["tag"] == tag; });
        return n;
    }
    static const json* component(const json& o, const std::string& type) {
        for (const json& c : o["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }
    // The log's lines from `from` on that start with `prefix`, without their frame numbers.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(start, end - start);
            start = end + 1;
            const size_t text = line.find("] ");
            if (text != std::string::npos && line.compare(text + 2, prefix.size(), prefix) == 0)
                out.push_back(line.substr(text + 2));
        }
        return out;
    }

    iwtest::RunResult last;
    json dump;
};

TEST_F(FormationDemo, squads_claim_every_slot_and_walk_their_routes) {
    ASSERT_EQ(run(12.0), 0) << last.output();
    EXPECT_EQ(log.find("FLAG:"), std::string::npos) << log;
    int slots = 0, locked = 0;
    each([&](const json& o) {
        if (const json* p = component(o, "PosForScript")) ++slots, locked += p->at("m_bLocked").get<bool>();
    });
    EXPECT_EQ(slots, 66 + 6);  // the scene's squads, and the spawned leader's circle without its centre
    EXPECT_GE(locked, 66);     // every follower holds a slot (the spawned one too, once it found one)
    const json* block = find_object(dump["objects"], "Leader Block");
    ASSERT_NE(block, nullptr);
    EXPECT_GT((*block)["position"][0].get<double>(), -20);             // walked east from x = -30
    EXPECT_EQ(find_object(dump["objects"], "Path Block 1"), nullptr);  // consumed on the way
    const json* stats = find_object(dump["objects"], "Stats");
    ASSERT_NE(stats, nullptr);
    const json& panel = *component(*stats, "StatsGUIScript");
    EXPECT_EQ(panel["m_iFPS"], 60);
    EXPECT_EQ(panel["m_iAgentsLdrs"], 6);
    EXPECT_EQ(panel["m_iAgentsFlrs"], 67);
    EXPECT_EQ(panel["m_iFors"], 72);
    EXPECT_GT(panel["m_iFormObsCalls"].get<int>() + panel["m_iFormMoveCalls"].get<int>(),
              0);  // buildings push
}

TEST_F(FormationDemo, the_tools_spawn_edit_delete_and_quit_by_their_keys) {
    ASSERT_EQ(run(std::nullopt), 0) << last.output();
    EXPECT_EQ(lines("UserCreateObj: "),
              (std::vector<std::string>{
                  "UserCreateObj: spawned \"PathPoint\"", "UserCreateObj: spawned \"Follower\"",
                  "UserCreateObj: spawned \"PacedLeader\"", "UserCreateObj: spawned \"VirtualLeader\""}))
        << log;
    const std::vector<std::string> edits = lines("UserEditLdrPopup: ");
    EXPECT_NE(std::find(edits.begin(), edits.end(), "UserEditLdrPopup: editing \"Leader Border\""),
              edits.end())
        << log;
    EXPECT_NE(
        std::find(edits.begin(), edits.end(), "UserEditLdrPopup: \"Leader Border\" rebuilt its formation"),
        edits.end())
        << log;
    EXPECT_EQ(lines("UserDeleteObj: "),
              (std::vector<std::string>{"UserDeleteObj: deleted 67 followers, rebuilt 6 formations",
                                        "UserDeleteObj: deleted 6 leaders"}))
        << log;
    // Escape at 25 s quit the run; nothing of the squads is left.
    EXPECT_NEAR(dump["time"].get<double>(), 25.0, 0.05);
    EXPECT_EQ(tagged("Leader"), 0);
    EXPECT_EQ(tagged("Follower"), 0);
    EXPECT_EQ(tagged("PosFor"), 0);
    const json* rig = find_object(dump["objects"], "CameraRig");
    ASSERT_NE(rig, nullptr);
    EXPECT_NEAR((*rig)["position"][0].get<double>(), 10, 0.2);  // one second east at 10 m/s
    EXPECT_NEAR((*rig)["position"][2].get<double>(), 0, 0.2);   // one second north
    const json* cam = find_object(dump["objects"], "Main Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR((*cam)["position"][1].get<double>(), 41, 0.2);  // zoomed out and back in
}

}  // namespace
