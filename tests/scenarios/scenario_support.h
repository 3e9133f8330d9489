// Scenario tests drive the built `ironwing` executable as a user starts it, in a temporary folder of
// their own, and read back its log, its state dump and its exit status.
//
//   class Missions : public iwtest::ScenarioTest {};
//   TEST_F(Missions, the_briefing_is_typed) {
//       iwtest::RunResult r = run_scene({"GamePlay", "--seconds", "6"});
//       ASSERT_EQ(r.status, 0) << r.output();
//       EXPECT_NE(log.find("objective typed"), std::string::npos) << log;
//       nlohmann::json dump = read_dump();
//   }
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace iwtest {

// One run of the executable.
struct RunResult {
    int status = -1;                                  // the exit status; -1 when it did not exit by itself
    std::string out, err;                             // what it wrote to standard output and standard error
    std::string output() const { return out + err; }  // both, for failure messages
};

// The whole file; "" when it cannot be read.
std::string read_file(const std::filesystem::path& file);
// The source tree's data/demo/NAME (the input scripts the demos and tests share).
std::string demo_file(const std::string& name);
// The first object named `name` anywhere below `objects` (a dump's "objects" or "children"), or null.
const nlohmann::json* find_object(const nlohmann::json& objects, const std::string& name);
// The first component of `type` on a dumped object, or null (also when the object is null).
const nlohmann::json* find_component(const nlohmann::json* object, const std::string& type);

// One line of an input script that holds an action (comments and blank lines are left out).
struct ScriptLine {
    std::string action;  // the word after the time: "click", "axis", "pointer", "quit" ...
    std::string text;    // the whole line, for failure messages
};
// The action lines of the demo script data/demo/NAME. A missing or empty script fails the test.
std::vector<ScriptLine> demo_script(const std::string& name);

// Skips the test when IW_BUILD_DIR is not set (ctest sets it) and fails it when the runner is not built.
class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override;

    // `ironwing ARGS`, with the command ("run") first; its output is captured through the folder.
    RunResult run_ironwing(const std::vector<std::string>& args) const;
    // `ironwing run ARGS` on the source tree's data, with this test's settings file, and its log and
    // state dump written to log.txt and dump.json in the folder. The log is read back into `log`.
    RunResult run_scene(const std::vector<std::string>& args);

    // NAME in this test's temporary folder (removed with the test).
    std::string path(const std::string& name) const;
    // Writes NAME in the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    // The state dump in NAME of the folder; an empty object when the run wrote none.
    nlohmann::json read_dump(const std::string& name = "dump.json") const;

    // The executable under test.
    const std::filesystem::path& exe() const { return exe_; }

    std::string log;  // of the last run_scene

private:
    std::filesystem::path exe_;
    TestEngine helper_;  // for its temporary folder
};

}  // namespace iwtest
