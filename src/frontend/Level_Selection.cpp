/*
 * Opens the level menu in two steps and handles a level press. on_start restores normal time,
 * stops the object's audio source if sound is stored as off, and starts a routine that unlocks
 * levels before sliding the container in. A press starts a second routine that enlarges the
 * button, reads the level number from its tag, puts it in the shared GameManager and loads the
 * scene of that number.
 */
#include "frontend/Level_Selection.h"

#include <optional>
#include <string>

#include "audio/audio_source.h"
#include "frontend/AppConstants.h"
#include "frontend/GameManager.h"
#include "physics/collider.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

void Level_Selection::describe(engine::Describe<Level_Selection>& d) {
    d.op("Select_Level", &Level_Selection::Select_Level).op("Goto_MainMenu", &Level_Selection::Goto_MainMenu);
}

void Level_Selection::on_start() {
    // The routines here wait in scaled time, so a time scale left at 0 would hold them up.
    time().set_time_scale(1);
    if (!engine().service<engine::StoredSettings>().get_bool(AppConstants::Sound, true))
        require_component<engine::AudioSource>().stop();
    start_routine(opening());
}

engine::Routine Level_Selection::opening() {
    auto& store = engine().service<engine::StoredSettings>();
    // True means locked, and a flag that was never stored reads true, so its level keeps the
    // padlock. An exception from unlock() ends this routine before the slide.
    for (int n = kFirstLockable; n <= kLastLockable; ++n)
        if (!store.get_bool(AppConstants::LevelLock(n), true)) unlock(n);
    co_await engine::wait_seconds(0.3);
    engine::tween::move_to(engine().find_required("Container"),
                           {{"x", 0.0f}, {"time", 2.0f}, {"easeType", "easeOutBack"}});
}

// The padlock sits two levels below the button whose collider is its touch area.
void Level_Selection::unlock(int level) {
    engine::GameObject& lock = engine().find_required("Lock" + std::to_string(level));
    engine::GameObject* button = lock.parent() ? lock.parent()->parent() : nullptr;
    if (!button)
        throw engine::MissingReference(nullptr, "the level button two levels above \"" + lock.name() + "\"");
    button->require_component<engine::BoxCollider>().set_enabled(true);
    lock.set_active(false);
}

void Level_Selection::Select_Level(engine::Ref<engine::UIItem> item) {
    start_routine(select(item));
}

// The item is taken by value, so the coroutine frame keeps its own copy while it waits.
engine::Routine Level_Selection::select(engine::Ref<engine::UIItem> item) {
    engine::tween::scale_to(item->object(),
                            {{"x", 1.5f}, {"y", 1.5f}, {"easeType", "linear"}, {"time", 0.3f}});
    // Longer than the 0.3 s scale tween, so the enlarged button is seen before the loading screen
    // covers it.
    co_await engine::wait_seconds(0.5);
    const std::optional<int> level = item->tag_number();
    if (!level) {
        log().warning("Level_Selection: the level button \"" + item->object().name() + "\" has the tag \"" +
                      item->object().tag() + "\", not a level number");
        co_return;
    }
    // Set before the load is requested, so the level scene finds its number; a failed load leaves
    // it set.
    GameManager::Instance().selected_Level = *level;
    engine::GameObject& loading = engine().find_required("Loading");
    auto& sprite = loading.require_component<engine::Sprite>();
    auto& cover = loading.require_component<engine::BoxCollider>();
    sprite.set_enabled(true);
    cover.set_enabled(true);
    // The loading screen covers the whole menu: a load that fails (its errors are in the log) must
    // not leave it there.
    if (!engine().service<engine::SceneManager>().load_scene("Level" + std::to_string(*level))) {
        sprite.set_enabled(false);
        cover.set_enabled(false);
    }
}

void Level_Selection::Goto_MainMenu() {
    engine().service<engine::SceneManager>().load_scene("MainMenu");
}

}  // namespace game
