// Screenshots through the real executable (`ironwing play` on SDL's offscreen driver and Mesa's
// llvmpipe): what a person sees in the first scenes and in mission 0. Where a widget is and what
// colour it has come from the same scene run headless in-process, so the checks follow the scene data.
// Each shot is also compared with a reference image (tests/window/reference) within a tolerance;
// to re-record them after an intended change of the picture:
//
//   IW_RECORD_SCREENSHOTS=1 build/tests/test_window
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "adnet/ad_simulator.h"
#include "camera/camera.h"
#include "core/engine.h"
#include "register_all.h"
#include "render/ad_overlay.h"
#include "render/frame_renderer.h"
#include "scenarios/scenario_support.h"
#include "scene/scene_manager.h"
#include "support/test_engine.h"
#include "ui/pointer_events.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::ScreenRect;
using engine::Vec2;

constexpr int kWidth = 640, kHeight = 360;
constexpr int kFps = 60;

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return width > 0; }
    // Screen coordinates, origin bottom-left (as the UI's rectangles).
    Color at(int x, int y) const {
        x = std::clamp(x, 0, width - 1), y = std::clamp(height - 1 - y, 0, height - 1);
        const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Color mean(Vec2 min, Vec2 max) const {
        Color sum{0, 0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y)
            for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x, ++n) sum = sum + at(x, y);
        return n ? sum * (1.0f / static_cast<float>(n)) : sum;
    }
};

float distance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::string show(Color c) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
    return s;
}

Shot load_png(const std::string& file) {
    Shot s;
    int channels = 0;
    unsigned char* p = stbi_load(file.c_str(), &s.width, &s.height, &channels, 4);
    if (!p) return {};
    s.rgba.assign(p, p + static_cast<size_t>(s.width * s.height * 4));
    stbi_image_free(p);
    return s;
}

// A quarter-size copy: small enough to keep in the tree, fine enough to see a layout change.
Shot quarter(const Shot& s) {
    Shot q;
    q.width = s.width / 4, q.height = s.height / 4;
    q.rgba.resize(static_cast<size_t>(q.width * q.height * 4));
    for (int y = 0; y < q.height; ++y)
        for (int x = 0; x < q.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += s.rgba[static_cast<size_t>(((y * 4 + dy) * s.width + x * 4 + dx) * 4 + c)];
                q.rgba[static_cast<size_t>((y * q.width + x) * 4 + c)] = static_cast<uint8_t>(sum / 16);
            }
    return q;
}

// The same scene, run headless at the shot's screen size to the shot's frame, for where things are.
class Layout {
public:
    Layout(const std::string& scene, int frames, const std::vector<std::pair<int, std::string>>& clicks = {})
        : engine_(screen()) {
        ironwing::register_all(engine_->registry());
        ironwing::RunnerHooks hooks;
        ironwing::configure_runner(hooks);
        if (hooks.start) hooks.start(*engine_);
        auto& scenes = engine_->service<engine::SceneManager>();
        if (scene.ends_with(".json"))
            scenes.load_scene_file(scene, nullptr);
        else
            scenes.load_scene(scene, nullptr);
        for (int f = 0; f <= frames; ++f) {
            for (auto& [at, name] : clicks)
                if (at == f) engine::ui_click(*engine_, name);
            engine_->step_frame();
        }
    }
    engine::GameObject& object(const std::string& name) const {
        engine::GameObject* o = engine_->find(name);
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    // Where an object's origin is on the screen through the main camera.
    Vec2 on_screen(const std::string& name) const { return world_on_screen(object(name).position()); }
    Vec2 world_on_screen(engine::Vec3 world) const {
        engine::Vec3 p = engine::Camera::main(*engine_)->world_to_screen_point(world);
        return {p.x, p.y};
    }
    ScreenRect rect(const std::string& name) const {
        return object(name).require_component<engine::UiRect>().screen_rect();
    }
    Color image_color(const std::string& name) const {
        return object(name).require_component<engine::Image>().color;
    }
    // The rectangle of the first Text on the object or below it.
    ScreenRect text_rect(const std::string& name) const {
        auto* t = object(name).get_component_in_children<engine::Text>();
        if (!t) throw std::runtime_error("no text below " + name);
        return t->require_component<engine::UiRect>().screen_rect();
    }

private:
    static engine::EngineConfig screen() {
        engine::EngineConfig config;
        config.screen_width = kWidth, config.screen_height = kHeight;
        return config;
    }
    mutable iwtest::TestEngine engine_;  // the layout is only read, but finding objects needs the engine
};

class Window : public iwtest::ScenarioTest {
protected:
    void SetUp() override {
        iwtest::ScenarioTest::SetUp();
        if (IsSkipped()) return;
        // No display is needed: the offscreen driver and llvmpipe draw anywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        fs::create_directories(path("runtime"));
        setenv("XDG_RUNTIME_DIR", path("runtime").c_str(), 1);
        // Mesa and libdbus keep memory to the end of the process; that is not ours to find.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    }

    // `ironwing play SCENE ARGS --screenshot T FILE ...` at 640 x 360; the shots in order.
    std::vector<Shot> play(const std::string& scene, const std::vector<double>& times,
                           std::vector<std::string> args = {}) {
        std::vector<std::string> command = {
            "play",       scene,
            "--data",     IW_SOURCE_DATA_DIR,
            "--settings", path("settings.db"),
            "--screen",   std::to_string(kWidth) + "x" + std::to_string(kHeight),
            "--log",      path("log.txt")};
        command.insert(command.end(), args.begin(), args.end());
        for (size_t i = 0; i < times.size(); ++i) {
            command.insert(command.end(), {"--screenshot", std::to_string(times[i]),
                                           path("shot" + std::to_string(i) + ".png")});
        }
        iwtest::RunResult r = run_ironwing(command);
        log = iwtest::read_file(path("log.txt"));
        if (r.status != 0 && r.err.find("cannot open a window") != std::string::npos) {
            skipped_ = "no OpenGL 3.3 context here: " + r.err;
            return {};
        }
        EXPECT_EQ(r.status, 0) << r.output() << log;
        std::vector<Shot> shots;
        for (size_t i = 0; i < times.size(); ++i) {
            shots.push_back(load_png(path("shot" + std::to_string(i) + ".png")));
            EXPECT_TRUE(shots.back().ok()) << "no screenshot at " << times[i] << " s\n" << log;
        }
        return shots;
    }

    // The widget's colour a little inside its bottom-left corner, clear of its centred caption.
    void expect_widget_color(const Shot& s, const Layout& l, const std::string& name, Color expected,
                             float tolerance = 0.04f) {
        ScreenRect r = l.rect(name);
        Vec2 p = r.min + Vec2(r.size.x * 0.08f, r.size.y * 0.15f);
        Color seen = s.mean(p, p + Vec2(3, 3));
        EXPECT_LT(distance(seen, expected), tolerance)
            << name << ": saw " << show(seen) << ", expected " << show(expected);
    }

    // A text is drawn: enough pixels in its rectangle stand out from what lies behind it.
    void expect_text(const Shot& s, const ScreenRect& r, Color behind, const std::string& what) {
        int differing = 0, total = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x, ++total)
                differing += distance(s.at(x, y), behind) > 0.3f;
        EXPECT_GT(differing, total / 400 + 15)
            << what << ": " << differing << " of " << total << " pixels stand out";
    }

    void expect_like_reference(const Shot& s, const std::string& name) {
        const fs::path file =
            fs::path(IW_SOURCE_DATA_DIR).parent_path() / "tests/window/reference" / (name + ".png");
        Shot small = quarter(s);
        if (std::getenv("IW_RECORD_SCREENSHOTS")) {
            ASSERT_TRUE(stbi_write_png(file.string().c_str(), small.width, small.height, 4, small.rgba.data(),
                                       small.width * 4));
            return;
        }
        Shot ref = load_png(file.string());
        ASSERT_TRUE(ref.ok()) << "no reference " << file << " (IW_RECORD_SCREENSHOTS=1 records it)";
        ASSERT_EQ(ref.width, small.width);
        int off = 0;
        for (size_t i = 0; i < ref.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(ref.rgba[i + c] - small.rgba[i + c]) > 40) {
                    ++off;
                    break;
                }
        const int pixels = small.width * small.height;
        EXPECT_LT(off, pixels / 50) << name << ": " << off << " of " << pixels << " pixels differ from "
                                    << file
                                    << " (re-record with IW_RECORD_SCREENSHOTS=1 if the change is intended)";
    }

    bool skip_if_no_gl() {
        if (skipped_.empty()) return false;
        std::cout << "[  SKIPPED ] " << skipped_ << '\n';
        return true;
    }

    std::string skipped_;
};

TEST_F(Window, window_options_are_checked_before_a_window_opens) {
    for (auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"play", "--screenshot", "soon", "a.png"},
              "--screenshot expects a time in seconds, not \"soon\""},
             {{"play", "--screenshot", "1"}, "--screenshot expects a time and a file"},
             {{"play", "--frames", "-3"}, "--frames expects a number of frames"},
             // --frames 1: an option let through ends the run at once rather than hanging the test.
             {{"play", "--frames", "1", "--debug", "colliders,"},
              "--debug expects colliders, contacts, casts"},
             {{"play", "--frames", "1", "--record", "/no/such/folder/rec.input"},
              "--record: cannot write /no/such/folder/rec.input"}}) {
        iwtest::RunResult r = run_ironwing(args);
        EXPECT_EQ(r.status, 2) << r.output();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

// Every shape, a line, particles and a mirrored sprite, each in its own colour.
const char* const kShapesScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -12], "rotation": [12, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 50 } ] },
  { "name": "Ground", "components": [ { "type": "Renderer", "shape": "plane", "color": [0.45, 0.45, 0.42, 1] } ],
    "scale": [3, 1, 3] },
  { "name": "Box", "position": [-4.5, 0.75, 0], "scale": [1.5, 1.5, 1.5], "components": [ { "type": "Renderer", "shape": "box", "color": [0.9, 0.1, 0.1, 1] } ] },
  { "name": "Ball", "position": [-1.8, 0.75, 0], "scale": [1.5, 1.5, 1.5], "components": [ { "type": "Renderer", "shape": "sphere", "color": [0.1, 0.9, 0.1, 1] } ] },
  { "name": "Pill", "position": [0.6, 1, 0], "components": [ { "type": "Renderer", "shape": "capsule", "color": [0.1, 0.2, 0.95, 1] } ] },
  { "name": "Drum", "position": [2.8, 1, 0], "components": [ { "type": "Renderer", "shape": "cylinder", "color": [0.95, 0.85, 0.1, 1] } ] },
  { "name": "Card", "position": [5, 1.2, 0], "scale": [1.5, 1.5, 1], "components": [ { "type": "Renderer", "shape": "quad", "color": [0.9, 0.1, 0.9, 1] } ] },
  { "name": "Laser", "components": [ { "type": "LineRenderer", "positions": [[-5, 3.2, 0], [5, 3.2, 0]], "startWidth": 0.25, "endWidth": 0.25, "color": [0.1, 0.95, 0.95, 1] } ] },
  { "name": "Sparks", "position": [0, 5, 2], "components": [ { "type": "ParticleSystem", "duration": 1, "loop": true, "playOnStart": true } ] },
  { "name": "Sign", "position": [-3, 5, 0], "components": [ { "type": "Sprite", "collection": "sprites/menu.json", "spriteName": "btn_play", "flipX": true } ] }
] }
)";

TEST_F(Window, every_shape_line_and_sprite_is_drawn_in_its_colour_where_the_camera_sees_it) {
    const std::string scene = write("shapes.json", kShapesScene);
    auto shots = play(scene, {0.5});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 1u);
    Layout layout(scene, kFps / 2);
    struct Case {
        const char* object;
        Color color;
    };
    for (const Case& c : {Case{"Box", {0.9f, 0.1f, 0.1f}}, Case{"Ball", {0.1f, 0.9f, 0.1f}},
                          Case{"Pill", {0.1f, 0.2f, 0.95f}}, Case{"Drum", {0.95f, 0.85f, 0.1f}},
                          Case{"Card", {0.9f, 0.1f, 0.9f}}}) {
        Vec2 p = layout.on_screen(c.object);
        Color seen = shots[0].mean(p - Vec2(1, 1), p + Vec2(1, 1));
        // Light and shade change the brightness, not which channels lead.
        float scale = std::max({seen.r, seen.g, seen.b}) / std::max({c.color.r, c.color.g, c.color.b});
        EXPECT_LT(distance(seen, c.color * scale), 0.2f) << c.object << ": saw " << show(seen);
    }
    const Vec2 mid = layout.world_on_screen({0, 3.2f, 0});  // the middle of the line's world points
    EXPECT_LT(distance(shots[0].mean(mid - Vec2(1, 1), mid + Vec2(1, 1)), {0.1f, 0.95f, 0.95f}), 0.1f)
        << "the laser line";
    Vec2 sign = layout.on_screen("Sign");
    Color sprite = shots[0].mean(sign - Vec2(1, 1), sign + Vec2(1, 1));
    EXPECT_GT(sprite.g, sprite.r + 0.2f) << "the green sprite " << show(sprite);
    expect_like_reference(shots[0], "shapes");
}

TEST_F(Window, adverts_cover_the_game_as_a_person_sees_them) {
    // The ads demo shows the banner at 1 s, an interstitial at 2 s and a video at 6 s.
    const std::string script =
        write("ads.input", "1.0 click Btn_ShowBanner\n2.0 click Btn_ShowAd\n6.0 click Btn_ShowAd\n");
    const std::string scene = std::string(IW_SOURCE_DATA_DIR) + "/scenes/AdsDemo.json";
    auto shots = play(scene, {1.5, 3.0, 7.0}, {"--input", script, "--ads", "video-skip"});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 3u);
    engine::AdSimulator::Screen banner, card, video;
    banner.banner = engine::AdPosition::Top;
    card.interstitial = true;
    video.video = video.video_skippable = true;
    const auto strip = engine::layout_ad_overlay(banner, kWidth, kHeight).banner_rect;
    const auto close = engine::layout_ad_overlay(card, kWidth, kHeight).close_rect;
    const auto skip = engine::layout_ad_overlay(video, kWidth, kHeight).skip_rect;
    Color strip_seen = shots[0].mean(strip.min + Vec2(4, 4), strip.min + Vec2(8, 8));
    EXPECT_GT(strip_seen.r + strip_seen.g + strip_seen.b, 2.6f) << "the banner strip " << show(strip_seen);
    Color card_seen = shots[1].mean({20, 20}, {30, 30});
    Color close_seen = shots[1].mean(close.center() + Vec2(-close.size.x * 0.3f, 1),
                                     close.center() + Vec2(-close.size.x * 0.3f + 2, 3));
    EXPECT_GT(card_seen.r + card_seen.g + card_seen.b, 2.6f) << "the interstitial card " << show(card_seen);
    EXPECT_LT(close_seen.r + close_seen.g + close_seen.b, 1.2f) << "its close button " << show(close_seen);
    Color player = shots[2].mean({20, 20}, {30, 30});
    EXPECT_LT(player.r + player.g + player.b, 0.4f) << "the video player " << show(player);
    expect_text(shots[2], skip, shots[2].mean(skip.min + Vec2(3, 3), skip.min + Vec2(5, 5)),
                "the skip button");
    expect_like_reference(shots[2], "video_ad");
}

TEST_F(Window, the_splash_shows_its_backdrop_and_the_title) {
    auto shots = play("Splash", {0.5});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 1u);
    Layout layout("Splash", static_cast<int>(0.5 * kFps));
    const Color backdrop = layout.image_color("Backdrop");
    expect_widget_color(shots[0], layout, "Backdrop", backdrop);
    expect_text(shots[0], layout.text_rect("Logo"), backdrop, "the title");
    expect_text(shots[0], layout.text_rect("Studio"), backdrop, "the studio line");
    expect_like_reference(shots[0], "splash");
}

TEST_F(Window, the_menu_buttons_keep_their_colours_and_captions_under_the_banner) {
    auto shots = play("MenuScene", {1.0});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 1u);
    Layout layout("MenuScene", kFps);
    for (const char* button : {"Btn_Play", "Btn_Cars", "Btn_RateUs", "Btn_More", "Btn_Exit"}) {
        expect_widget_color(shots[0], layout, button, layout.image_color(button));
        expect_text(shots[0], layout.text_rect(button), layout.image_color(button),
                    std::string(button) + " caption");
    }
    // The simulated banner: a light strip at the top of the screen.
    Color banner = shots[0].mean({kWidth / 2.0f - 100, kHeight - 8.0f}, {kWidth / 2.0f - 90, kHeight - 4.0f});
    EXPECT_GT(banner.r + banner.g + banner.b, 2.5f) << "the banner strip: " << show(banner) << '\n' << log;
    expect_like_reference(shots[0], "menu");
}

TEST_F(Window, the_level_selection_shows_open_and_locked_missions_apart) {
    auto shots = play("LevelsSelection", {1.0});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 1u);
    Layout layout("LevelsSelection", kFps);
    expect_widget_color(shots[0], layout, "Btn_Back", layout.image_color("Btn_Back"));
    expect_text(shots[0], layout.text_rect("Btn_Back"), layout.image_color("Btn_Back"), "the back caption");
    expect_like_reference(shots[0], "levels");
}

TEST_F(Window, mission_zero_shows_the_briefing_then_the_city_under_the_sky_with_the_minimap) {
    // The briefing at 1 s; OK pressed at 1.2 s; the mission under way at 3 s.
    const std::string script = write("ok.input", "1.2 click Ok\n");
    auto shots = play("GamePlay", {1.0, 3.0}, {"--input", script});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    ASSERT_EQ(shots.size(), 2u);
    {
        Layout layout("GamePlay", kFps);
        const Color panel = layout.image_color("ObjectivePanel");
        expect_widget_color(shots[0], layout, "ObjectivePanel", panel, 0.08f);  // 92% opaque over the city
        expect_widget_color(shots[0], layout, "Ok", layout.image_color("Ok"));
        expect_text(shots[0], layout.text_rect("Ok"), layout.image_color("Ok"), "the OK caption");
        expect_text(shots[0], layout.text_rect("ObjectivePanel"), panel, "the briefing title");
    }
    const Shot& city = shots[1];
    // Sky above: blue over the centre of the top rows; ground below: no sky colour in the bottom rows.
    Color sky = city.mean({kWidth * 0.35f, kHeight * 0.86f}, {kWidth * 0.45f, kHeight * 0.9f});
    Color ground = city.mean({kWidth * 0.3f, kHeight * 0.03f}, {kWidth * 0.6f, kHeight * 0.08f});
    EXPECT_GT(sky.b - sky.r, 0.15f) << "sky " << show(sky);
    EXPECT_LT(ground.b - ground.r, 0.1f) << "ground " << show(ground);
    // The player's marker sits at the minimap's centre, white on the dark map.
    ScreenRect map = engine::default_minimap_rect(kHeight);
    Color mid = city.mean(map.center() - Vec2(1, 1), map.center() + Vec2(1, 1));
    Color corner = city.mean(map.min + Vec2(3, 3), map.min + Vec2(6, 6));
    EXPECT_GT(mid.r + mid.g + mid.b, 2.4f) << "the player's marker " << show(mid);
    EXPECT_LT(corner.r + corner.g + corner.b, 1.2f) << "the map around it " << show(corner);
    expect_like_reference(shots[0], "mission0_briefing");
    expect_like_reference(city, "mission0_city");
}

// The person is an input script pressing the buttons where the screen shows them; the recording
// of that game, replayed headless by the command its header gives, ends in the same dump.
TEST_F(Window, a_mission_played_with_a_recording_replays_headless_to_the_same_end) {
    Layout layout("GamePlay", kFps);
    const Vec2 ok = layout.rect("Ok").center(), fly = layout.rect("Btn_Fly").center();
    auto at = [](Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    const std::string person =
        write("person.input", "1.2 pointer down 0 " + at(ok) + "\n1.25 pointer up 0 " + at(ok) +
                                  "\n1.6 pointer down 0 " + at(fly) + "\n1.65 pointer up 0 " + at(fly) +
                                  "\n2.0 axis Vertical 1\n2.9 axis Vertical 0\n");
    iwtest::RunResult played = run_ironwing(
        {"play", "GamePlay", "--data", IW_SOURCE_DATA_DIR, "--settings", path("played.db"), "--screen",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--input", person, "--record",
         path("rec.input"), "--seconds", "3.5", "--dump", path("played.json"), "--log", path("played.log")});
    if (played.status != 0 && played.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 3.3 context here: " << played.err;
    ASSERT_EQ(played.status, 0) << played.output();
    const std::string recording = iwtest::read_file(path("rec.input"));
    // The second line is the replay command, with a fresh settings file to fill in.
    const size_t from = recording.find("# ironwing run "), to = recording.find('\n', from);
    ASSERT_NE(from, std::string::npos) << recording;
    std::istringstream words(recording.substr(from + 11, to - from - 11));
    std::vector<std::string> replay;
    for (std::string w; words >> w;) replay.push_back(w == "NEW_FILE" ? path("replayed.db") : w);
    replay.insert(replay.end(), {"--dump", path("replayed.json"), "--log", path("replayed.log")});
    iwtest::RunResult replayed = run_ironwing(replay);
    ASSERT_EQ(replayed.status, 0) << replayed.output();
    const std::string a = iwtest::read_file(path("played.json")),
                      b = iwtest::read_file(path("replayed.json"));
    EXPECT_EQ(a, b) << "recording:\n" << recording;
    // And the input mattered: the hero took off.
    EXPECT_NE(recording.find("pointer up 0"), std::string::npos) << recording;
    EXPECT_NE(iwtest::read_file(path("played.log")).find("FlyBtn: flying"), std::string::npos);
}

// Colliders and triggers drawn as wireframes over the city: the mission's checkpoints are trigger
// spheres (green), the hero's capsule is solid (orange).
TEST_F(Window, debug_views_draw_colliders_where_they_stand) {
    const std::string script = write("ok.input", "1.2 click Ok\n");
    auto plain = play("GamePlay", {2.0}, {"--input", script});
    if (skip_if_no_gl()) GTEST_SKIP() << skipped_;
    auto debug = play("GamePlay", {2.0}, {"--input", script, "--debug", "colliders"});
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(debug.size(), 1u);
    Layout layout("GamePlay", 2 * kFps, {{static_cast<int>(1.2 * kFps), "Ok"}});
    // Along the hero's capsule outline: orange in the debug shot only.
    int orange = 0, orange_before = 0, green = 0, green_before = 0;
    auto is_orange = [](Color c) { return c.r > 0.85f && c.g > 0.4f && c.g < 0.7f && c.b < 0.25f; };
    auto is_green = [](Color c) { return c.g > 0.85f && c.r < 0.4f && c.b < 0.5f; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            orange += is_orange(debug[0].at(x, y)), orange_before += is_orange(plain[0].at(x, y));
            green += is_green(debug[0].at(x, y)), green_before += is_green(plain[0].at(x, y));
        }
    EXPECT_GT(orange, orange_before + 200) << "solid colliders";
    EXPECT_GT(green, green_before + 50) << "trigger colliders";
    // The hero's capsule outline crosses the column of pixels through the hero's centre.
    const Vec2 hero = layout.on_screen("Player");
    int on_hero = 0;
    for (int y = static_cast<int>(hero.y) - 60; y < static_cast<int>(hero.y) + 60; ++y)
        on_hero += is_orange(debug[0].at(static_cast<int>(hero.x), y));
    EXPECT_GT(on_hero, 0) << "no outline through the hero at " << hero.x << ", " << hero.y;
    expect_like_reference(debug[0], "debug_colliders");
}

}  // namespace
