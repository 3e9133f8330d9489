// `ironwing run [SCENE] [options]`: plays a scene from data without a window, at a fixed frame delta.
// `ironwing play [SCENE] [options]`: the same game in a window, with the same options, plus screenshots.
// Exit status: 0 ran to the end or the game quit, 1 internal error, 2 bad arguments, 3 bad scene
// data or input script. Without --seconds or --frames a run lasts until the game quits (an input
// script's `quit`, or game code): there is no other limit.
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/time.h"

namespace ironwing {

struct Screenshot {
    double time = 0;  // unscaled game seconds
    std::filesystem::path file;
};

struct RunOptions {
    std::string scene;  // a build-list name or a path to a scene file; "" for build index 0
    std::filesystem::path data;
    std::filesystem::path settings;  // "" for the user's data folder
    std::vector<std::pair<std::string, int>> sets;
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    double fps = 60;
    double fixed_step = engine::kDefaultFixedStep;
    int screen_width = engine::kDefaultScreenWidth, screen_height = engine::kDefaultScreenHeight;
    uint64_t seed = 0;
    std::filesystem::path input, log, dump;
    std::string ads;            // "" leaves the ad networks in their default mode
    bool window = false;        // `play`
    bool screen_given = false;  // --screen was on the command line (a window has its own default)
    std::vector<Screenshot> screenshots;
    std::filesystem::path record;    // play: what the player did, as an input script
    bool inspector = false;          // play: the inspector open from the start
    std::string debug_views;         // play: debug views switched on at the start ("colliders,casts")
    std::optional<uint64_t> monkey;  // random player input from this seed (soaks)
};

struct ParsedRun {
    RunOptions options;
    std::string error;  // names the bad option; "" when the arguments are good
    bool help = false;
};

// The arguments after "run" (window false) or "play" (window true).
ParsedRun parse_run_arguments(const std::vector<std::string>& args, bool window = false);
std::string usage();

// Plays the scene headless, or in a window when options.window is set.
int run(const RunOptions& options, std::ostream& out, std::ostream& err);
// The whole command line (argv[0] first).
int main_entry(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace ironwing
