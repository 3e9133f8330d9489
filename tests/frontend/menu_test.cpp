// The menus, the splash timers and the pointer-state flag.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "frontend/Bu8ttonsScripts.h"
#include "frontend/ButtonPointer.h"
#include "frontend/MainMenu.h"
#include "frontend/ManuSceneScript.h"
#include "frontend/asdf.h"
#include "frontend/gameobject.h"
#include "frontend/main_menu_script.h"
#include "frontend/store_links.h"
#include "input/input.h"
#include "menu_fixture.h"
#include "sprite2d/sprite.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/pointer_events.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace {

using engine::GameObject;
using frontend_test::FrontEnd;
using frontend_test::Stored;

// "MenuScene" as the game ships it: the two sound buttons bound to the menu, a hidden loading screen.
struct MenuScene {
    // `f` takes the stored settings before any object exists, and the menu's three references are
    // set before the single frame at the end. The menu therefore starts with its buttons and
    // loading screen in place, and a test begins with that start already done.
    explicit MenuScene(Stored stored = {}) : f(stored) {
        GameObject& root = f.make("Menu");
        menu = &root.add_component<game::main_menu_script>();
        on = &button("SoundON", root, "SoundOn");
        off = &button("SoundOFF", root, "SoundOFfBtn");
        loading = &f.make("Loading", nullptr, false);
        menu->SoundON = on;
        menu->SoundOFF = off;
        menu->Loading = loading;
        f.frames(1);
    }
    GameObject& button(const char* name, GameObject& target, const char* op) {
        GameObject& b = f.make(name);
        // The binding goes by component type name and operation name, as text, so a click reaches
        // the menu through the registry and not through a direct C++ call.
        b.add_component<engine::Button>().onClick = {{&target, "main_menu_script", op, {}}};
        return b;
    }

    FrontEnd f;
    game::main_menu_script* menu;
    GameObject *on, *off, *loading;
};

// The stored number reads the opposite way to its key: 0 or no entry means sound on, and 1 means
// off. The row with 2 shows that another non-zero value counts as off too.
TEST(MainMenuScript, the_sound_switch_follows_SoundOn_and_each_button_flips_it) {
    struct Row {
        std::optional<int> stored;
        bool starts_on;
    };
    const Row rows[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? *row.stored : -99);
        // Each row builds a new scene, because the stored value is read when the menu starts.
        MenuScene m(row.stored ? Stored{{"SoundOn", *row.stored}} : Stored{});
        auto expect_state = [&](bool sound_on) {
            EXPECT_EQ(m.on->active_self(), sound_on);
            EXPECT_EQ(m.off->active_self(), !sound_on);
            EXPECT_FLOAT_EQ(m.f.listener_volume(), sound_on ? 1.0f : 0.0f);
        };
        // For the row with 0 stored, the scene starts with SoundON showing and volume 1. Clicking
        // SoundON stores 1, hides it, shows SoundOFF and drops the volume to 0; clicking SoundOFF
        // then stores 0 and brings the first state back.
        expect_state(row.starts_on);
        // The button on show is the one to press; each press stores the new state.
        ASSERT_TRUE(engine::ui_click(m.f.e(), row.starts_on ? "SoundON" : "SoundOFF")) << m.f.eng.log_text();
        expect_state(!row.starts_on);
        EXPECT_EQ(m.f.stored("SoundOn"), row.starts_on ? 1 : 0);
        ASSERT_TRUE(engine::ui_click(m.f.e(), row.starts_on ? "SoundOFF" : "SoundON"));
        expect_state(row.starts_on);
        EXPECT_EQ(m.f.stored("SoundOn"), row.starts_on ? 0 : 1);
    }
}

TEST(MainMenuScript, start_sets_the_time_scale_to_1_and_asks_for_the_banner) {
    FrontEnd f;
    // Stopped before the component exists, so the 1 read after the frame can only come from the
    // menu's start.
    f.e().time().set_time_scale(0);
    auto& menu = f.make("Menu").add_component<game::main_menu_script>();
    menu.SoundON = &f.make("SoundON");
    menu.SoundOFF = &f.make("SoundOFF");
    f.frames(1);
    EXPECT_EQ(f.e().time().time_scale(), 1);
    EXPECT_TRUE(f.log().contains("ShowBanner")) << f.eng.log_text();
}

TEST(MainMenuScript, the_back_key_quits_also_while_the_loading_screen_is_up) {
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        MenuScene m;
        if (loading) m.menu->play();
        // 30 frames are half a second, well short of the 3 s wait after play, so the back key
        // arrives while the menu's own scene still stands. The check before the press shows that
        // neither waiting nor play quits by itself.
        m.f.frames(30);
        EXPECT_FALSE(m.f.e().app().quit_requested());
        m.f.back_key();
        EXPECT_TRUE(m.f.e().app().quit_requested());
    }
}

TEST(MainMenuScript, play_shows_the_loading_screen_and_loads_LevelsSelection_3_seconds_later) {
    MenuScene m;
    // Runs frame 60 as well, so the wait started by play counts from 1.0 s and ends at 4.0 s. The
    // check at 3.99 s stops after frame 239, the last one before the wait is over.
    m.f.until(1.0);
    m.f.e().time().set_time_scale(0);  // a paused game is running again once Play is pressed
    m.menu->play();
    EXPECT_TRUE(m.loading->active_self());
    EXPECT_TRUE(m.f.log().contains("i am playin"));
    EXPECT_EQ(m.f.e().time().time_scale(), 1);
    m.f.until(3.99);
    EXPECT_FALSE(m.f.scene_requested());
    // 4.0 s: the wait ends and the background load starts; it is read in the next frame and takes
    // effect in the one after.
    m.f.until(4.0);
    // The name is still empty in the frame that starts the load. A direct load would need one more
    // frame, but this one needs two, hence the 2 passed below.
    EXPECT_EQ(m.f.e().scene_name(), "");
    EXPECT_EQ(m.f.loaded_scene(2), "LevelsSelection") << m.f.eng.log_text();
}

// A menu component made the way scene data makes it: by its registered name, fields by theirs.
engine::Component& add_by_name(FrontEnd& f, const std::string& object, const char* type,
                               std::initializer_list<std::pair<const char*, std::string>> fields = {}) {
    // An unknown type, an unknown field or a refused value throws, so a renamed component or field
    // fails the test loudly instead of leaving the default in place and testing something else.
    const engine::TypeDesc* desc = f.e().registry().find(type);
    if (!desc) throw std::runtime_error(std::string("no component type ") + type);
    engine::Component& c = f.make(object).add_component(*desc);
    for (auto& [name, value] : fields) {
        const engine::FieldDesc* field = desc->field(name);
        if (!field || !field->set(c, engine::Value::of(value)))
            throw std::runtime_error(std::string("field ") + name);
    }
    return c;
}

// The operation is called before any frame has run, so each handler has to work without its
// component's start. Quitting shows at once, while a scene is only pending until the next frame.
TEST(MenuVariants, each_menu_button_loads_its_scene_or_quits) {
    struct Press {
        const char* type;
        const char* op;     // pressed before the first frame
        const char* scene;  // loaded next frame, "" for none
        bool quits;
    };
    const Press rows[] = {
        {"main_menu_script", "Exit", "", true}, {"ManuSceneScript", "Play", "LevelsSelection", false},
        {"ManuSceneScript", "back", "", false}, {"Bu8ttonsScripts", "play", "CarSelection", false},
        {"Bu8ttonsScripts", "quit", "", true},  {"MainMenu", "Play", "Level_Selection", false},
        {"MainMenu", "Exit", "", true},
    };
    for (const Press& row : rows) {
        SCOPED_TRACE(std::string(row.type) + "." + row.op);
        FrontEnd f;
        ASSERT_TRUE(f.e().call(add_by_name(f, "Menu", row.type), row.op));
        EXPECT_EQ(f.e().app().quit_requested(), row.quits);
        // Compares the first character, not the pointer: an empty name means that the button must
        // not request a scene at all.
        EXPECT_EQ(f.scene_requested(), *row.scene != '\0');
        if (*row.scene) {
            EXPECT_EQ(f.loaded_scene(), row.scene);
        }
    }
}

// Three menus of the same type share one engine, and each gets its rate press and then its more
// press. Of the six presses four open a link and two are refused, so the expected list also fixes
// the order.
TEST(MenuVariants, rate_and_more_open_the_store_links_and_nothing_but_web_links) {
    struct Row {
        const char* type;
        const char *rate_field, *more_field;
        const char *rate_op, *more_op;
    };
    const Row rows[] = {{"main_menu_script", "rateUrl", "moreUrl", "RateUS", "more"},
                        {"ManuSceneScript", "rateUrl", "moreUrl", "rate", "More"},
                        {"Bu8ttonsScripts", "rateUrl", "moreUrl", "RateUs", "More"},
                        {"MainMenu", "rate_Us", "more_Fun", "Rate_Us", "More_Fun"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        FrontEnd f;
        auto press_both = [&](engine::Component& c) {
            f.e().call(c, row.rate_op);
            f.e().call(c, row.more_op);
        };
        // No field is set here, so the two store links in the expected list come from the
        // component's own defaults.
        press_both(add_by_name(f, "Default", row.type));
        // Neither address is http or https. Both must be missing from the opened list and leave
        // one log line each, which makes the count of 2 below.
        press_both(
            add_by_name(f, "Hostile", row.type,
                        {{row.rate_field, "file:///etc/passwd"}, {row.more_field, "intent://launch#end"}}));
        press_both(add_by_name(
            f, "Custom", row.type,
            {{row.rate_field, "https://example.org/rate"}, {row.more_field, "http://example.org/more"}}));
        EXPECT_EQ(f.e().app().opened_urls(),
                  (std::vector<std::string>{game::store_links::kRateUs, game::store_links::kDeveloper,
                                            "https://example.org/rate", "http://example.org/more"}));
        EXPECT_EQ(f.log().count("refused to open"), 2);
    }
}

// The flag is a static member, so it is read through the class and not through `first`. Starting a
// second component clears what the first one set, even though the first is still there.
TEST(Bu8ttonsScripts, the_click_plays_on_the_sound_object_and_the_seat_flag_is_shared_and_reset_at_start) {
    FrontEnd f;
    GameObject& sound = f.make("ClickSound");
    auto& source = sound.add_component<engine::AudioSource>();
    auto& first = f.make("Menu").add_component<game::Bu8ttonsScripts>();
    // The sound object is separate from the menu object: the click plays on the AudioSource found
    // there, with the clip taken from the menu's own field.
    first.typeSound2 = &sound;
    first.typeClip1 = engine::AssetPath{"audio/click.json"};
    f.frames(1);
    first.clickss();
    EXPECT_TRUE(source.is_playing());
    first.seatbtnclick();
    EXPECT_TRUE(game::Bu8ttonsScripts::isseat);
    f.make("Other").add_component<game::Bu8ttonsScripts>();
    // The new component starts in this frame; until then the flag would still read true.
    f.frames(1);
    EXPECT_FALSE(game::Bu8ttonsScripts::isseat);
}

// "MainMenu" with its five buttons off to the right of their markers "p1" ... "p5".
struct AltMenu {
    // Button k stands at x 10 and its marker at x 0, both at y -k, so a slide changes x alone and
    // an unmoved button is easy to tell from one that has arrived. Names, sprite and music must be
    // ready before the frame at the end, in which the menu starts.
    explicit AltMenu(Stored stored = {}) : f(stored) {
        title = &f.make("Title");
        const char* names[] = {"Btn_Play", "Btn_More_Fun", "Btn_Rate_Us", "Btn_Exit", "Btn_Sound"};
        for (int k = 0; k < 5; ++k) {
            buttons[k] = &f.make(names[k]);
            buttons[k]->set_position({10, -1.0f * k, 0});
            markers[k] = &f.make("p" + std::to_string(k + 1));
            markers[k]->set_position({0, -1.0f * k, 0});
        }
        sprite = &buttons[4]->add_component<engine::Sprite>();
        sprite->collection = engine::AssetPath{game::MainMenu::kResources};
        // Neither "on" nor "off", so a test can tell that the menu's start has chosen the sprite.
        sprite->spriteName = "blank";
        GameObject& root = f.make("MainMenu");
        music = &root.add_component<engine::AudioSource>();
        // At 100 s the clip outlasts the tests here, so music that is not playing was stopped or
        // never started, and did not simply run out.
        music->clip = engine::AssetPath{"audio/long.json"};
        menu = &root.add_component<game::MainMenu>();
        f.frames(1);
    }
    FrontEnd f;
    GameObject *title, *buttons[5], *markers[5];
    engine::Sprite* sprite;
    engine::AudioSource* music;
    game::MainMenu* menu;
};

// This menu uses the key "sound" with 1 for on, the reverse of main_menu_script and its "SoundOn".
// No entry counts as on, and 2 counts as off. From 1, the first toggle stores 0, stops the music
// and shows "off"; the second stores 1 and restarts it.
TEST(MainMenu, the_music_and_the_sound_sprite_follow_the_stored_sound_and_the_toggle_flips_both) {
    struct Row {
        std::optional<int> stored;
        bool on;
    };
    const Row rows[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? *row.stored : -99);
        AltMenu m(row.stored ? Stored{{"sound", *row.stored}} : Stored{});
        EXPECT_EQ(m.music->is_playing(), row.on);
        EXPECT_EQ(m.sprite->spriteName, row.on ? "on" : "off");
        m.menu->Sound_On_Off();
        EXPECT_EQ(m.music->is_playing(), !row.on);
        EXPECT_EQ(m.sprite->spriteName, row.on ? "off" : "on");
        EXPECT_EQ(m.f.stored("sound"), row.on ? 0 : 1);
        m.menu->Sound_On_Off();
        EXPECT_EQ(m.music->is_playing(), row.on);
        EXPECT_EQ(m.f.stored("sound"), row.on ? 1 : 0);
    }
}

TEST(MainMenu, the_title_pops_in_and_the_buttons_reach_their_markers_one_after_another) {
    AltMenu m;
    // Frame 1 scales the title; from frame 19 (0.3 s later) each button takes 0.3 s, then the next.
    m.f.until(40 / 60.0);  // button 2 has moved for 4 of its 18 frames
    // Button 0 moves in frames 19 to 36 and has arrived by frame 40. Button 1 is on its way, and
    // button 2 still stands at 10, which proves that the slides run in turn and not together.
    EXPECT_NEAR(m.buttons[0]->position().x, 0, 1e-4);
    EXPECT_GT(m.buttons[1]->position().x, 0.5f);
    EXPECT_NEAR(m.buttons[2]->position().x, 10, 1e-4);
    // Five slides of 0.3 s after the 0.3 s delay end at about 1.8 s, so 3 s leaves room to see
    // that the buttons stay put.
    m.f.until(3.0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(m.buttons[k]->position().x, m.markers[k]->position().x, 1e-4) << k;
        EXPECT_NEAR(m.buttons[k]->position().y, m.markers[k]->position().y, 1e-4) << k;
    }
    EXPECT_NEAR(m.title->local_scale().x, 0.8f, 1e-4);
    EXPECT_NEAR(m.title->local_scale().y, 0.8f, 1e-4);
    EXPECT_NEAR(m.title->local_scale().z, 1.0f, 1e-4);
}

// Due frames are seconds times 60 plus the paused frames: 3 s is frame 180, or 240 with 60 frames
// at scale 0. Timers running on real time would fire early in the paused rows.
TEST(Splash, the_timers_count_scaled_time_from_the_scene_start) {
    struct Row {
        const char* name;
        bool asdf;          // else gameobject
        int paused_frames;  // frames at time scale 0 from frame 60 on
        int due_frame;      // the frame whose timed calls fire
    };
    const Row rows[] = {{"asdf loads the menu at 3 s", true, 0, 180},
                        {"asdf, with a second of pause", true, 60, 240},
                        {"gameobject hides itself at 6 s", false, 0, 360},
                        {"gameobject, with a second of pause", false, 60, 420}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrontEnd f;
        GameObject& splash = f.make("Splash");
        if (row.asdf)
            splash.add_component<game::asdf>();
        else
            splash.add_component<game::gameobject>();
        f.frames(60);
        f.e().time().set_time_scale(0);
        f.frames(row.paused_frames);
        f.e().time().set_time_scale(1);
        // With a due frame of 240 and 60 paused, this runs 120 frames, and 60 + 60 + 120 makes 240
        // frames, numbered 0 to 239. Nothing may have fired yet; the single frame after the checks
        // is the due one.
        f.frames(row.due_frame - 60 - row.paused_frames);  // frames 0 .. due - 1
        EXPECT_FALSE(f.scene_requested());
        EXPECT_TRUE(splash.active_self());
        f.frames(1);
        if (row.asdf) {
            // The request is made in the due frame, and loaded_scene runs the one further frame in
            // which it takes effect.
            EXPECT_EQ(f.loaded_scene(), "MenuScene");
        } else {
            EXPECT_FALSE(splash.active_self());
        }
    }
}

// The flag describes a state, not an event: it has to stay true through ten frames without new
// input and fall only after the release. Each input change is followed by a frame, since the flag
// is updated while a frame runs.
TEST(ButtonPointer, pressing_lasts_from_the_pointer_going_down_on_the_widget_to_its_release) {
    FrontEnd f;
    GameObject& canvas = f.make("Canvas");
    canvas.add_component<engine::Canvas>();
    GameObject& pedal = f.make("Pedal", &canvas);
    pedal.add_component<engine::UiRect>().size = {200, 200};
    pedal.add_component<engine::Image>();
    auto& pointer = pedal.add_component<game::ButtonPointer>();
    auto& input = f.e().service<engine::Input>().state();
    const engine::Vec2 centre{960, 540};
    f.frames(1);
    input.pointer_press(0, centre);
    f.frames(1);
    EXPECT_TRUE(pointer.pressing);
    f.frames(10);
    EXPECT_TRUE(pointer.pressing);
    input.pointer_release(0, centre);
    f.frames(1);
    EXPECT_FALSE(pointer.pressing);
}

}  // namespace
