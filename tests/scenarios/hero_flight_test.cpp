// The hero in the gameplay scene, through the runner: take-off with the fly button, three seconds of
// flight along the camera at flight speed, and the landing on the ground, read from the state dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const json* find_object(const json& list, const std::string& name) {
    for (const json& o : list) {
        if (o["name"] == name) return &o;
        if (const json* found = find_object(o["children"], name)) return found;
    }
    return nullptr;
}

class HeroFlight : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("IW_BUILD_DIR");
        if (!build) GTEST_SKIP() << "IW_BUILD_DIR is not set (ctest sets it)";
        exe = fs::path(build) / "app" / "ironwing";
        ASSERT_TRUE(fs::exists(exe)) << exe << " is not built";
    }

    // Plays mission 0 with the flight script, for `seconds` or to the script's end. At 50 frames a
    // second every frame has exactly one physics step, so no key press of the script falls into a
    // frame without one (which the hero would never see).
    int run(std::optional<double> seconds) {
        const std::string script = std::string(IW_SOURCE_DATA_DIR) + "/demo/hero_flight.input";
        std::string cmd = quote(exe.string()) + " run GamePlay --data " + quote(IW_SOURCE_DATA_DIR) +
                          " --settings " + quote(path("settings.db")) +
                          " --fps 50 --set CurrentLevel=0 --input " + quote(script) + " --log " +
                          quote(path("log.txt")) + " --dump " + quote(path("dump.json"));
        if (seconds) cmd += " --seconds " + std::to_string(*seconds);
        cmd += " >" + quote(path("out.txt")) + " 2>&1";
        const int raw = std::system(cmd.c_str());
        log = read(path("log.txt"));
        dump = fs::exists(path("dump.json")) ? json::parse(read(path("dump.json"))) : json::object();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string path(const std::string& name) const { return (helper.temp_dir() / name).string(); }
    const json& player() {
        static const json none = json::object();
        const json* p = find_object(dump["objects"], "Player");
        EXPECT_NE(p, nullptr) << "no Player in the dump";
        return p ? *p : none;
    }
    const json& hero_ctrl() {
        static const json none = json::object();
        for (const json& c : player()["components"])
            if (c["type"] == "HeroCtrl") return c;
        ADD_FAILURE() << "no HeroCtrl on the Player";
        return none;
    }
    float coordinate(int axis) { return player()["position"][axis].get<float>(); }

    fs::path exe;
    iwtest::TestEngine helper;  // for its temporary folder
    std::string log;
    json dump;
};

TEST_F(HeroFlight, takes_off_flies_along_the_camera_and_lands_on_the_ground) {
    // The end of the flight: 3 s at 15 m/s along the level camera, high above the ground.
    ASSERT_EQ(run(9.0), 0) << read(path("out.txt"));
    EXPECT_EQ(hero_ctrl()["baseState"], "Fly");
    EXPECT_EQ(hero_ctrl()["flyCounter"], 1);
    EXPECT_GT(coordinate(1), 3);
    EXPECT_NEAR(coordinate(2), 45, 2);
    EXPECT_NEAR(coordinate(0), 0, 0.5f);

    // Coasting to a hover, then Z: back on the ground a little further on.
    ASSERT_EQ(run(std::nullopt), 0) << read(path("out.txt"));
    EXPECT_NE(log.find("FlyBtn: take-off"), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    EXPECT_EQ(hero_ctrl()["baseState"], "Base");
    EXPECT_EQ(hero_ctrl()["grounded"], true);
    EXPECT_NEAR(coordinate(1), 0, 0.1f);
    EXPECT_GT(coordinate(2), 50);
    EXPECT_LT(coordinate(2), 60);
}

}  // namespace
