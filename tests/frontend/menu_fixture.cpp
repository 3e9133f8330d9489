#include "menu_fixture.h"

#include <fstream>
#include <random>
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

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

engine::EngineConfig config_for(const DataRoot& data) {
    engine::EngineConfig c;
    c.data_root = data.path();
    c.settings_path = data.path() / "settings.db";
    return c;
}

}  // namespace

DataRoot::DataRoot() {
    std::random_device rd;
    for (;;) {
        root_ = fs::temp_directory_path() / ("ironwing-frontend-" + std::to_string(rd()));
        if (fs::create_directories(root_)) break;
    }
    std::string list;
    std::vector<std::string> scenes = {"Splash",   "StoryIntro",   "MenuScene", "LevelsSelection",
                                       "GamePlay", "CarSelection", "MainMenu",  "Level_Selection"};
    for (int k = 1; k <= 12; ++k) scenes.push_back("Level" + std::to_string(k));
    for (const auto& s : scenes) {
        write(root_ / "scenes" / (s + ".json"), R"({"objects": []})");
        list += (list.empty() ? "\"" : ", \"") + s + "\"";
    }
    write(root_ / "scenes" / "build.json", "{\"scenes\": [" + list + "]}");
    write(
        root_ / "assets" / "sprites" / "ui_resources.json",
        R"({"sprites": [{"name": "on", "size": [1, 1]}, {"name": "off", "size": [1, 1]}, {"name": "blank", "size": [1, 1]}]})");
    write(root_ / "assets" / "audio" / "short.json", R"({"length": 0.5})");
    write(root_ / "assets" / "audio" / "long.json", R"({"length": 100})");
    write(root_ / "assets" / "audio" / "click.json", R"({"length": 0.1})");
}

DataRoot::~DataRoot() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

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
    input.state().release_key(engine::KeyCode::Escape);
}

}  // namespace frontend_test
