/*
 * Builds the data root and the engine the front-end tests run on, with short calls for driving
 * frames and reading results. The root's files are written first, the engine is created over their
 * path, and component types and preset settings go in before a test adds its first object.
 * Everything afterwards goes through that one engine, so the settings, volume and key state
 * handled here are the ones the components under test see.
 */
#include "menu_fixture.h"

#include <vector>

#include "audio/audio.h"
#include "audio/register.h"
#include "frontend/register.h"
#include "input/input.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "sprite2d/register.h"
#include "ui/register.h"

namespace frontend_test {

namespace {

engine::EngineConfig config_for(const DataRoot& data) {
    engine::EngineConfig c;
    c.data_root = data.path();
    return c;
}

}  // namespace

DataRoot::DataRoot() {
    std::string list;
    std::vector<std::string> scenes = {"Splash",   "StoryIntro",   "MenuScene", "LevelsSelection",
                                       "GamePlay", "CarSelection", "MainMenu",  "Level_Selection"};
    for (int k = 1; k <= 12; ++k) scenes.push_back("Level" + std::to_string(k));
    for (const auto& s : scenes) {
        root_.write_file("scenes/" + s + ".json", R"({"objects": []})");
        // The separator is added only once the list has content: "Splash" goes in bare,
        // "StoryIntro" with a comma before it.
        list += (list.empty() ? "\"" : ", \"") + s + "\"";
    }
    root_.write_file("scenes/build.json", "{\"scenes\": [" + list + "]}");
    root_.write_file(
        "assets/sprites/ui_resources.json",
        R"({"sprites": [{"name": "on", "size": [1, 1]}, {"name": "off", "size": [1, 1]}, {"name": "blank", "size": [1, 1]}]})");
    root_.write_file("assets/audio/short.json", R"({"length": 0.5})");
    root_.write_file("assets/audio/long.json", R"({"length": 100})");
    root_.write_file("assets/audio/click.json", R"({"length": 0.1})");
}

// `data` is declared before `eng` in the class, so the files exist when the engine gets their
// path; swapping the two members would break that.
FrontEnd::FrontEnd(Stored stored) : eng(config_for(data)) {
    auto& registry = eng->registry();
    engine::register_ui(registry);
    engine::register_audio(registry);
    engine::register_sprite2d(registry);
    game::register_frontend(registry);
    auto& settings = eng->service<engine::StoredSettings>();
    for (auto [key, value] : stored) settings.set_int(key, value);
}

engine::GameObject& FrontEnd::make(const std::string& name, engine::GameObject* parent, bool active) {
    engine::GameObject& o = eng->create_object(name, parent);
    o.set_active(active);
    return o;
}

void FrontEnd::until(double seconds) {
    // The small addend keeps a product just below a whole number from being cut to the frame
    // before. 4.0 s gives 240, so the loop stops at a count of 241; 3.99 s gives 239. A time
    // already passed runs nothing.
    const auto last = static_cast<int64_t>(seconds * 60 + 1e-6);
    while (eng->time().frame_count() <= last) eng->step_frame();
}

int FrontEnd::stored(const char* key) {
    return eng->service<engine::StoredSettings>().get_int(key);
}
bool FrontEnd::has(const char* key) {
    return eng->service<engine::StoredSettings>().has_key(key);
}
float FrontEnd::listener_volume() {
    return eng->service<engine::Audio>().listener_volume();
}

std::string FrontEnd::loaded_scene(int n) {
    eng->run_frames(n);
    return eng->scene_name();
}

void FrontEnd::back_key() {
    auto& input = eng->service<engine::Input>();
    input.state().press_key(engine::KeyCode::Escape);
    eng->step_frame();
    // Released only after the step, so the frame sees the key down and a second call counts as a
    // new press.
    input.state().release_key(engine::KeyCode::Escape);
}

}  // namespace frontend_test
