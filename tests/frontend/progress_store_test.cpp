// The progress store: the boolean format, the first-run defaults, the unlock functions and the
// screen-scale helpers.
#include <gtest/gtest.h>

#include "frontend/AppConstants.h"
#include "frontend/LockInApps.h"
#include "frontend/Utils.h"
#include "input/input.h"
#include "settings/stored_settings.h"
#include "support/test_engine.h"
#include "tween/tween.h"

namespace {

using engine::Engine;

// An engine on a screen of the given size. Its stored settings are the test helper's fresh file, or
// `store` of an earlier engine to reopen it.
struct StoreEngine {
    // Only the path and the screen size are filled in; the other settings keep the engine's
    // defaults.
    static engine::EngineConfig config(const std::filesystem::path& store, int w, int h) {
        engine::EngineConfig c;
        c.settings_path = store;
        c.screen_width = w;
        c.screen_height = h;
        return c;
    }
    explicit StoreEngine(const std::filesystem::path& store = {}, int w = 1080, int h = 1920)
        : eng(config(store, w, h)) {
        eng->app().set_screen_size(w, h);
    }
    engine::StoredSettings& store() { return eng->service<engine::StoredSettings>(); }
    const std::filesystem::path& path() const { return eng.settings_path(); }

    iwtest::TestEngine eng;
};

TEST(ProgressStore, a_boolean_is_true_exactly_when_it_holds_1_and_absent_reads_the_default) {
    struct Row {
        std::optional<int> stored;
        bool fallback, read;
    };
    // The two rows without a value must come first: all rows share one engine and nothing removes
    // the key, so after the first set_int the fallback could no longer be seen. 2 and -1 read
    // false even with a fallback of true.
    const Row rows[] = {{std::nullopt, true, true}, {std::nullopt, false, false},
                        {1, false, true},           {0, true, false},
                        {2, true, false},           {-1, true, false}};
    StoreEngine s;
    for (const Row& row : rows) {
        if (row.stored) s.store().set_int("sound", *row.stored);
        EXPECT_EQ(s.store().get_bool("sound", row.fallback), row.read) << (row.stored ? *row.stored : 99);
    }
    s.store().set_bool(game::AppConstants::Car2, true);
    s.store().set_bool(game::AppConstants::Car3, false);
    // Read back as integers to pin the stored form: true is 1 and false is 0, under the keys
    // "car2" and "car3".
    EXPECT_EQ(s.store().get_int("car2"), 1);
    EXPECT_EQ(s.store().get_int("car3"), 0);
    EXPECT_EQ(s.store().get_int("CurrentLevel"), 0);
}

// Adds the component to a new object and runs one frame so that it starts, then returns every
// stored setting for the caller to compare as a whole.
std::vector<std::pair<std::string, int>> run_lock_in_apps(StoreEngine& s) {
    s.eng->create_object("FirstRun").add_component<game::LockInApps>();
    s.eng->step_frame();
    return s.store().all();
}

TEST(ProgressStore, first_run_defaults_lock_everything_switch_the_music_on_and_run_once) {
    StoreEngine s;
    auto written = run_lock_in_apps(s);
    // Sorted by key as text, which puts "level10" before "level2". For the cars and levels 1 means
    // locked, while for "sound" it means on.
    const std::vector<std::pair<std::string, int>> expected = {
        {"car2", 1},   {"car3", 1},   {"car4", 1},   {"isFirstTime", 1}, {"level10", 1},
        {"level2", 1}, {"level3", 1}, {"level4", 1}, {"level5", 1},      {"level6", 1},
        {"level7", 1}, {"level8", 1}, {"level9", 1}, {"sound", 1}};
    EXPECT_EQ(written, expected);

    // A later start, after the player opened a level and muted the music, writes nothing.
    s.store().set_bool("level2", false);
    s.store().set_bool("sound", false);
    auto before = s.store().all();
    // The second engine opens the same settings file while the first is still alive, so the
    // changes above must reach it through that file. "isFirstTime" is already stored there, and
    // the defaults must not overwrite the opened level or the muted sound.
    StoreEngine again(s.path());
    EXPECT_EQ(run_lock_in_apps(again), before);
}

TEST(ProgressStore, unlock_all_opens_every_food_item_and_nothing_else) {
    StoreEngine s;
    game::Utils::unlock_All(s.eng.get());
    const char* items[] = {"_1cupcake",
                           "_2cupcake",
                           "_3cupcake",
                           "_5cupcake",
                           "_7cupcake",
                           "_8cupcake",
                           "_9cupcake",
                           "breadsticks",
                           "cola",
                           "strawberryshake",
                           "strawberryshake2",
                           "cake",
                           "candy",
                           "cookie",
                           "pancake",
                           "pasta",
                           "applepie",
                           "omelete",
                           "jamslice",
                           "waffles",
                           "egg",
                           "lasagne",
                           "sub"};
    auto all = s.store().all();
    // The equal size is what proves "nothing else": with every listed key present, one extra key
    // would make the count differ.
    EXPECT_EQ(all.size(), std::size(items));
    for (const char* item : items) {
        EXPECT_TRUE(s.store().has_key(item)) << item;
        // The fallback is true, so false can only come from a stored value; a missing key would
        // read as locked.
        EXPECT_FALSE(s.store().get_bool(item, true)) << item;
    }
}

// The expected numbers follow from a 480 by 800 layout: 240 * 1080 / 480 is 540, and 400 * 1920 /
// 800 is 960.
TEST(ProgressStore, screen_scale_maps_the_reference_layouts_onto_the_screen) {
    StoreEngine s;  // 1080 x 1920
    Engine& e = s.eng.get();
    EXPECT_FLOAT_EQ(game::Utils::getX(e, 240), 540);
    EXPECT_FLOAT_EQ(game::Utils::percX(e, 480), 1080);
    EXPECT_FLOAT_EQ(game::Utils::getY(e, 400), 960);
    EXPECT_FLOAT_EQ(game::Utils::percY(e, 0), 0);
    // The same engine is resized to show that the scale uses the current size and not the one at
    // start: 120 * 720 / 480 is 180.
    e.app().set_screen_size(720, 1280);
    EXPECT_FLOAT_EQ(game::Utils::getX(e, 120), 180);
}

TEST(ProgressStore, the_back_key_counts_in_the_frame_it_went_down) {
    StoreEngine s;
    auto& input = s.eng->service<engine::Input>();
    input.state().press_key("Escape");
    s.eng->step_frame();
    EXPECT_TRUE(game::Utils::isBackKeyPressed(s.eng.get()));
    // The key is never released, so the second frame tells "went down" apart from "is held".
    s.eng->step_frame();
    EXPECT_FALSE(game::Utils::isBackKeyPressed(s.eng.get()));
}

TEST(ProgressStore, zoom_in_out_breathes_the_scale_until_stopped) {
    StoreEngine s;
    engine::GameObject& o = s.eng->create_object("Badge");
    // One way takes 0.5 s, which is 30 frames: the scale goes from 1 to 1.2 and is back at 1 after
    // 60. The tween must still be running then, so it repeats until stop removes it.
    game::Utils::ZoomInOutModifier(o, 0.5f, 1.2f, 1.2f, 1);
    s.eng->run_frames(30);  // one way, then back
    EXPECT_NEAR(o.local_scale().x, 1.2f, 0.01f);
    s.eng->run_frames(30);
    EXPECT_NEAR(o.local_scale().x, 1.0f, 0.01f);
    EXPECT_TRUE(engine::tween::is_running(o));
    engine::tween::stop(o);
    EXPECT_FALSE(engine::tween::has_tween(o));
}

}  // namespace
