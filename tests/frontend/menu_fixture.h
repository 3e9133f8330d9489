// The front-end screens built in code over a data root of their own: every scene the front end loads
// exists there as an empty file, in this build order, so a test sees which scene a handler asked for:
//   0 Splash, 1 StoryIntro, 2 MenuScene, 3 LevelsSelection, 4 GamePlay, 5 CarSelection,
//   6 MainMenu, 7 Level_Selection, 8.. Level1 ... Level12
// Stored settings live in the test helper's settings file and can be preset before any component
// starts.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/engine.h"
#include "support/test_engine.h"

namespace frontend_test {

using Stored = std::initializer_list<std::pair<const char*, int>>;

// A temporary data root: scenes/ with the stub scenes and build list, assets/ with a sprite
// collection holding "on" and "off" and three audio clips ("audio/short.json" 0.5 s,
// "audio/long.json" 100 s, "audio/click.json" 0.1 s).
class DataRoot {
public:
    DataRoot();
    const std::filesystem::path& path() const { return root_.path(); }

private:
    iwtest::TempDir root_;
};

class FrontEnd {
public:
    explicit FrontEnd(Stored stored = {});

    engine::Engine& e() { return *eng; }
    engine::Log& log() { return eng.log(); }
    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr,
                             bool active = true);
    void frames(int n) { eng->run_frames(n); }
    // Runs every frame up to and including the one at `seconds` (frame n is at n/60 s while nothing
    // pauses), so what a test does next happens at that time.
    void until(double seconds);

    int stored(const char* key);
    bool has(const char* key);
    float listener_volume();
    // A handler asked for a scene that takes effect at the start of the next frame.
    bool scene_requested() { return eng->scene_pending(); }
    // Runs `n` more frames (a background load takes two) and returns the scene's name then; "" while
    // the scene built in code stands.
    std::string loaded_scene(int n = 1);
    // Presses the back key for one frame (it reads as gone down in that frame).
    void back_key();

    DataRoot data;
    iwtest::TestEngine eng;
};

}  // namespace frontend_test
