// Checks that keep holding as the game grows: every demo is deterministic, random play over every
// scene neither crashes nor floods the log, and a kill during settings writes loses nothing.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "scenario_support.h"
#include "scene/scene_loader.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The demo scripts of data/demo, each with the arguments its header gives
// ("#   ironwing run ARGS"), less the files a test chooses itself.
std::vector<std::pair<std::string, std::vector<std::string>>> demos() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (auto& entry : fs::directory_iterator(fs::path(IW_SOURCE_DATA_DIR) / "demo")) {
        if (entry.path().extension() != ".input") continue;
        std::vector<std::string> args;
        std::istringstream in(iwtest::read_file(entry.path()));
        for (std::string line; std::getline(in, line);) {
            static const std::regex header(R"(^#.*\bironwing run\b(.*)$)");
            std::smatch m;
            if (!std::regex_match(line, m, header)) continue;
            std::vector<std::string> all = words(m[1].str());
            for (size_t i = 0; i < all.size(); ++i) {
                if (all[i] == "--settings" || all[i] == "--input" || all[i] == "--dump" ||
                    all[i] == "--log") {
                    ++i;
                    continue;
                }
                args.push_back(all[i]);
            }
            break;
        }
        args.insert(args.end(), {"--input", entry.path().string()});
        out.emplace_back(entry.path().filename().string(), args);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Reliability : public iwtest::ScenarioTest {
protected:
    struct Outcome {
        int status;
        std::string log, dump;
    };
    Outcome run_fresh(std::vector<std::string> args) {
        fs::remove(path("settings.db"));
        fs::remove(path("dump.json"));
        fs::remove_all(path("navmesh"));  // the nav-mesh cache lives beside the settings
        iwtest::RunResult r = run_scene(args);
        // The nav-mesh's wall-clock time (baked, or read from the cache by a scene loaded again) is
        // the one figure of a demo's log that may not repeat.
        static const std::regex bake_time(R"(nav-mesh (baked|loaded from cache): (.*) \(\d+\.\d ms\))");
        return {r.status, std::regex_replace(log, bake_time, "nav-mesh $1: $2"),
                iwtest::read_file(path("dump.json"))};
    }
};

TEST_F(Reliability, every_demo_gives_the_same_log_and_dump_twice) {
    for (auto& [name, args] : demos()) {
        std::vector<std::string> seeded = args;
        seeded.insert(seeded.end(), {"--seed", "7"});
        Outcome a = run_fresh(seeded), b = run_fresh(seeded);
        ASSERT_EQ(a.status, 0) << name << "\n" << a.log;
        EXPECT_EQ(a.status, b.status) << name;
        EXPECT_TRUE(a.log == b.log) << name << ": the logs differ";
        EXPECT_TRUE(a.dump == b.dump) << name << ": the dumps differ";
    }
}

// Random play from one seed repeats exactly; two seeds play differently.
TEST_F(Reliability, random_play_repeats_from_its_seed) {
    Outcome a = run_fresh({"--monkey", "11", "--seconds", "40"});
    Outcome b = run_fresh({"--monkey", "11", "--seconds", "40"});
    Outcome c = run_fresh({"--monkey", "12", "--seconds", "40"});
    ASSERT_EQ(a.status, 0) << a.log;
    // Memory figures are the one thing a soak's log may not repeat.
    static const std::regex memory(R"(resident memory \d+ MiB)");
    EXPECT_EQ(std::regex_replace(a.log, memory, ""), std::regex_replace(b.log, memory, ""));
    EXPECT_NE(std::regex_replace(a.log, memory, ""), std::regex_replace(c.log, memory, ""));
}

// Random play over every scene of the build list: no crash or hang, no error repeated every frame.
TEST_F(Reliability, random_play_over_every_scene) {
    // Read as the scene manager reads it: the list holds more than scene names.
    const std::vector<std::string> scenes = engine::read_build_list(IW_SOURCE_DATA_DIR).scenes;
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        Outcome r = run_fresh({scene, "--monkey", "5", "--seconds", "45"});
        EXPECT_EQ(r.status, 0) << scene << "\n"
                               << r.log.substr(r.log.size() > 4000 ? r.log.size() - 4000 : 0);
        std::map<std::string, int> errors;
        std::istringstream in(r.log);
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find("] error: "); at != std::string::npos) ++errors[line.substr(at)];
        for (auto& [text, count] : errors) EXPECT_LE(count, 3) << scene << ": " << count << "x" << text;
    }
}

// What a settings file holds after the process died at an arbitrary moment.
struct Stored {
    bool intact = false;
    std::map<std::string, int> values;
};

Stored read_store(const fs::path& file) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        s.intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    // The table's name is the store's own business: read whichever table holds key/value rows.
    std::vector<std::string> tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& t : tables) {
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\"").c_str(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (sqlite3_column_count(st) >= 2 && sqlite3_column_type(st, 0) == SQLITE_TEXT)
                s.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return s;
}

// Starts the runner and kills it with SIGKILL after `delay` (or lets it end).
int run_and_kill(const fs::path& exe, const std::vector<std::string>& args, std::chrono::microseconds delay) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string program = exe.string();
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    usleep(static_cast<useconds_t>(delay.count()));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A mission completion writes "CurrentLevel" and "UnlockLevels" together: a kill at any moment
// leaves the file intact and holding both old values or both new ones.
TEST_F(Reliability, a_kill_during_a_completion_leaves_both_keys_or_neither) {
    const fs::path store = path("settings.db");
    std::mt19937 random(3);
    int before = 0, after = 0;
    for (int round = 0; round < 60; ++round) {
        fs::remove(store);
        iwtest::RunResult prepared =
            run_ironwing({"run", "GamePlay", "--data", IW_SOURCE_DATA_DIR, "--settings", store.string(),
                          "--set", "CurrentLevel=4", "--set", "UnlockLevels=4", "--frames", "1"});
        ASSERT_EQ(prepared.status, 0) << prepared.output();
        // The whole run takes some 10 to 20 ms here; the completion comes near its end.
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 25000)(random));
        run_and_kill(exe(),
                     {"run", "GamePlay", "--data", IW_SOURCE_DATA_DIR, "--settings", store.string(),
                      "--input", iwtest::demo_file("mission4_complete.input")},
                     delay);
        Stored s = read_store(store);
        ASSERT_TRUE(s.intact) << "round " << round;
        const int level = s.values["CurrentLevel"], unlocked = s.values["UnlockLevels"];
        ASSERT_TRUE((level == 4 && unlocked == 4) || (level == 5 && unlocked == 5))
            << "round " << round << ": CurrentLevel " << level << ", UnlockLevels " << unlocked;
        (level == 4 ? before : after)++;
    }
    RecordProperty("killed_before_the_completion", before);
    RecordProperty("killed_after_it", after);
}

}  // namespace
