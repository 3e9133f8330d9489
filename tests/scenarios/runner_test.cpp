// The runner from the outside: `ironwing run` as a user starts it, its exit statuses, its state dump
// and the stored settings it leaves behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::RunResult;
using json = nlohmann::json;

// Unlike run_scene, run adds neither --log nor --dump, so the log stays on standard output and a
// test names its dump file itself. Calls within one test share settings.db in the test's folder,
// which lets a later run see what an earlier one stored.
class Runner : public iwtest::ScenarioTest {
protected:
    // Runs `ironwing run --data <source data> ARGS` with a settings file of this test.
    RunResult run(const std::vector<std::string>& args, bool with_settings = true) const {
        std::vector<std::string> command = {"run", "--data", IW_SOURCE_DATA_DIR};
        if (with_settings) command.insert(command.end(), {"--settings", path("settings.db")});
        command.insert(command.end(), args.begin(), args.end());
        return run_ironwing(command);
    }
};

// One simulated second ends at frame 60 and time 1.0, so these figures also hold the default rate
// at 60 frames a second.
TEST_F(Runner, the_sample_scene_runs_and_dumps_its_state) {
    RunResult r = run({"Sample", "--seconds", "1", "--dump", path("dump.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    json d = read_dump();
    EXPECT_EQ(d["scene"], "Sample");
    EXPECT_EQ(d["frame"], 60);
    EXPECT_DOUBLE_EQ(d["time"].get<double>(), 1.0);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_EQ(d["listenerVolume"], 1.0);
    EXPECT_TRUE(d["settings"].is_object());
    ASSERT_TRUE(d["objects"].is_array());

    // The exact list fixes the order of the top-level objects too; the checks below index them by
    // position, Turntable as 1 and Score as 2.
    std::vector<std::string> names;
    for (auto& o : d["objects"]) names.push_back(o["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "Turntable", "Score"}));
    const json& turntable = d["objects"][1];
    for (const char* key :
         {"name", "tag", "layer", "active", "position", "rotation", "components", "children"})
        EXPECT_TRUE(turntable.contains(key)) << key;
    EXPECT_EQ(turntable["layer"], 8);
    EXPECT_NEAR(turntable["rotation"][1].get<double>(), 45.0, 1e-3);  // 45°/s for one second
    EXPECT_EQ(turntable["components"][0]["type"], "Spinner");
    EXPECT_EQ(turntable["components"][0]["enabled"], true);
    EXPECT_EQ(turntable["components"][0]["degreesPerSecond"], json::array({0.0, 45.0, 0.0}));
    EXPECT_EQ(turntable["children"][1]["name"], "Beacon East");
    // a reference is written as its target's name
    EXPECT_EQ(d["objects"][2]["components"][0]["watched"], "Turntable");
}

// The second run gets no --set, so the 4 in its dump has to come from the settings file that the
// first run left on disk.
TEST_F(Runner, a_stored_integer_set_in_one_run_is_there_in_the_next) {
    RunResult first = run({"Sample", "--set", "CurrentLevel=4", "--frames", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    RunResult second = run({"Sample", "--frames", "1", "--dump", path("dump.json")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_dump()["settings"]["CurrentLevel"], 4);
}

TEST_F(Runner, an_input_script_calls_operations_clicks_and_quits) {
    std::string script = write("play.input",
                               "# the score goes up, a click finds no button, then the game quits\n"
                               "0.1 call Score Add 5\n"
                               "0.2 click Btn_Play\n"
                               "0.5 quit\n");
    RunResult r = run({"Sample", "--input", script, "--dump", path("dump.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[6] \"Score\" count 5 (watching \"Turntable\")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[12] warning: " + script + ":3: click \"Btn_Play\": no active object of that name"),
              std::string::npos)
        << r.out;
    json d = read_dump();
    EXPECT_EQ(d["frame"], 31);  // quit in frame 30 (t = 0.5 s), which still completes
    EXPECT_EQ(d["objects"][2]["components"][0]["count"], 5);
}

TEST_F(Runner, the_log_goes_to_a_file_when_asked) {
    std::string script = write("play.input", "0 call Score Add 2\n");
    RunResult r = run({"Sample", "--input", script, "--frames", "2", "--log", path("run.log")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Compared whole, so an extra line fails the test. It also fixes the order: an action at time
    // 0 runs in frame 0, after the scene has loaded.
    EXPECT_EQ(iwtest::read_file(path("run.log")),
              "[0] scene \"Sample\" loaded\n[0] \"Score\" count 2 (watching \"Turntable\")\n");
}

// One row of the table below. The rows are built before a test has its temporary folder, so a
// leading TMP/ in an argument or in the message stands for that folder and is replaced when the
// row runs.
struct Failure {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;  // a line of standard error
};

class RunnerFailures : public Runner, public ::testing::WithParamInterface<Failure> {
protected:
    void SetUp() override {
        // The base call goes first since it sets the executable's path. A skip or failed assertion
        // in it returns from that function alone, so the writes below still happen, but the test
        // body does not run.
        Runner::SetUp();
        // The empty first object moves the faulty one to index 1, so the expected message also
        // shows that the reported path counts from 0.
        write("scenes/Bad.json",
              R"({"objects": [{}, {"components": [{"type": "Spinner", "degreesPerSecond": "fast"}]}]})");
        write("bad.input", "# first line\n0.5 jump\n");
    }
};

TEST_P(RunnerFailures, exit_with_their_status_and_say_why) {
    std::vector<std::string> args;
    for (auto& a : GetParam().args) args.push_back(a.find("TMP/") == 0 ? path(a.substr(4)) : a);
    RunResult r = run(args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    std::string message = GetParam().message;
    if (message.find("TMP/") == 0) message = path(message.substr(4));
    // A substring is enough, so a row may give just the start of a long message or, as with
    // Bad.json, leave out the folder before it.
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

// In these rows status 2 goes with the command line, including a dump path whose folder does not
// exist, and 3 with a file whose contents cannot be used. The lambda names each case after its
// row, so a row's name must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerFailures,
    ::testing::Values(
        Failure{"bad_number",
                {"--frames", "abc"},
                2,
                "ironwing: --frames expects a number of frames, not \"abc\""},
        Failure{"unknown_option", {"--speed", "2"}, 2, "ironwing: unknown option --speed"},
        Failure{"missing_value", {"--seconds"}, 2, "ironwing: --seconds needs a value"},
        Failure{"bad_ads_mode", {"--ads", "always"}, 2, "ironwing: --ads expects fill, none"},
        Failure{"bad_set", {"--set", "CurrentLevel"}, 2, "ironwing: --set expects KEY=INT"},
        Failure{"screenshot_without_window",
                {"--screenshot", "1", "shot.png"},
                2,
                "ironwing: --screenshot needs a window: use ironwing play"},
        Failure{"record_without_window",
                {"--record", "out.input"},
                2,
                "ironwing: --record needs a window: use ironwing play"},
        Failure{"scene_not_in_build_list", {"Nope"}, 2, "ironwing: scene \"Nope\" is not in the build list"},
        Failure{"bad_scene_data",
                {"TMP/scenes/Bad.json"},
                3,
                "Bad.json: objects[1].components[0].degreesPerSecond: expected [x, y, z]"},
        Failure{"seconds_beyond_range",
                {"Sample", "--seconds", "2e17"},
                2,
                "ironwing: --seconds expects a number of seconds from 0 to 1e9, not \"2e17\""},
        Failure{"fps_beyond_range", {"Sample", "--fps", "1e300"}, 2, "ironwing: --fps expects a frame rate"},
        Failure{"dump_into_missing_folder",
                {"Sample", "--frames", "1", "--dump", "TMP/no/such/dump.json"},
                2,
                "TMP/no/such/dump.json: there is no folder"},
        Failure{"bad_input_script",
                {"Sample", "--input", "TMP/bad.input"},
                3,
                "TMP/bad.input:2: unknown action \"jump\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
