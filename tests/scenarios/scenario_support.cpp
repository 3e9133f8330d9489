/*
 * Runs the built executable through the shell and turns what it leaves in the test's temporary
 * folder into values a test can check. SetUp has to find the executable before run_ironwing is
 * called. run_scene adds the usual files, goes through run_ironwing and reads the log back, while
 * read_dump parses the dump on request. The finders search such a dump, and demo_script reads an
 * input script without running anything.
 */
#include "scenarios/scenario_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace iwtest {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Every argument goes through the shell: quote it whole, with its own quotes escaped.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    // A single-quoted shell string cannot hold a single quote, so each one closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string demo_file(const std::string& name) {
    return std::string(IW_SOURCE_DATA_DIR) + "/demo/" + name;
}

// Depth first: an object's children are searched before its next sibling. The result points into
// the caller's json, which has to outlive it.
const json* find_object(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o["name"] == name) return &o;
        if (const json* found = find_object(o["children"], name)) return found;
    }
    return nullptr;
}

const json* find_component(const json* object, const std::string& type) {
    if (!object) return nullptr;
    for (const json& c : (*object)["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

std::vector<ScriptLine> demo_script(const std::string& name) {
    const std::string text = read_file(demo_file(name));
    if (text.empty()) ADD_FAILURE() << demo_file(name) << " is missing or empty";
    std::vector<ScriptLine> lines;
    std::istringstream script(text);
    for (std::string line; std::getline(script, line);) {
        if (line.starts_with("screen ")) continue;  // the screen the script was written on, no action
        // Without a # find gives npos and substr keeps the whole line. A line that is blank or all
        // comment yields no two words and is dropped.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string time, action;
        if (words >> time >> action) lines.push_back({action, line});
    }
    if (!text.empty() && lines.empty()) ADD_FAILURE() << demo_file(name) << " holds no action";
    return lines;
}

void ScenarioTest::SetUp() {
    const char* build = std::getenv("IW_BUILD_DIR");
    if (!build) GTEST_SKIP() << "IW_BUILD_DIR is not set (ctest sets it)";
    exe_ = fs::path(build) / "app" / "ironwing";
    ASSERT_TRUE(fs::exists(exe_)) << exe_ << " is not built";
}

RunResult ScenarioTest::run_ironwing(const std::vector<std::string>& args) const {
    std::string cmd = shell_quote(exe_.string());
    for (const std::string& a : args) cmd += " " + shell_quote(a);
    cmd += " >" + shell_quote(path("out.txt")) + " 2>" + shell_quote(path("err.txt"));
    const int raw = std::system(cmd.c_str());
    RunResult r;
    // system() returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768,
    // so the macros take it apart.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(path("out.txt"));
    r.err = read_file(path("err.txt"));
    return r;
}

// Neither settings.db nor dump.json is cleared first, so a test with several runs removes them
// itself when it needs a fresh start.
RunResult ScenarioTest::run_scene(const std::vector<std::string>& args) {
    std::vector<std::string> command = {
        "run",   "--data",        IW_SOURCE_DATA_DIR, "--settings",     path("settings.db"),
        "--log", path("log.txt"), "--dump",           path("dump.json")};
    command.insert(command.end(), args.begin(), args.end());
    RunResult r = run_ironwing(command);
    log = read_file(path("log.txt"));
    return r;
}

std::string ScenarioTest::path(const std::string& name) const {
    return (helper_.temp_dir() / name).string();
}

std::string ScenarioTest::write(const std::string& name, const std::string& text) const {
    return helper_.write_file(name, text).string();
}

json ScenarioTest::read_dump(const std::string& name) const {
    const fs::path file = path(name);
    return fs::exists(file) ? json::parse(read_file(file)) : json::object();
}

}  // namespace iwtest
