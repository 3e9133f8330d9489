#include "play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <optional>
#include <thread>

#include "adnet/ad_simulator.h"
#include "audio/audio_playback.h"
#include "core/engine.h"
#include "input/input.h"
#include "render/audio_device.h"
#include "render/frame_renderer.h"
#include "render/input_mapper.h"
#include "render/text_entry.h"
#include "render/textures.h"
#include "render/window.h"

namespace ironwing {

namespace {

struct PendingShot {
    int64_t frame;
    std::filesystem::path file;
};

void write_shot(engine::Engine& engine, int w, int h, const std::filesystem::path& file,
                std::vector<uint8_t>& pixels) {
    engine::read_frame(w, h, pixels);
    if (engine::write_png(file, w, h, pixels))
        engine.log().info("window: screenshot " + file.string());
    else
        engine.log().error("window: cannot write the screenshot " + file.string());
}

bool is_press(const engine::WindowEvent& e) {
    using T = engine::WindowEvent::Type;
    return (e.type == T::MouseDown && e.button == 0) || e.type == T::FingerDown;
}

}  // namespace

int play_in_window(engine::Engine& engine, const RunOptions& o, int64_t limit,
                   const std::function<void()>& end_of_frame, std::ostream& err) {
    engine::Window window;
    std::string error;
    if (!window.open("ironwing", o.screen_width, o.screen_height, &error))
        return err << "ironwing: cannot open a window: " << error << '\n', 1;
    auto& renderer = engine.service<engine::FrameRenderer>();
    struct Release {
        engine::FrameRenderer& r;
        ~Release() { r.shutdown(); }  // before the window and its context go
    } release{renderer};
    if (!renderer.init(&error)) return err << "ironwing: cannot draw: " << error << '\n', 1;
    engine.log().info("window: " + window.description());
    // A person at a screen follows links in their browser; an offscreen run (a test) only logs them.
    if (!window.offscreen())
        engine.app().set_url_opener([&engine](const std::string& url) {
            engine.log().info("open url: " + url);
            engine::Window::open_url(url);
        });

    // Sound: only a window a person sits at opens a device; the mixer and playback exist only then,
    // because unheard voices would pile up with nothing pulling them.
    engine::Mixer mixer(44100);
    engine::AudioDevice speaker;
    std::optional<engine::AudioPlayback> playback;
    std::string no_sound = "offscreen window";
    if (!window.offscreen() && speaker.open(mixer, &no_sound)) playback.emplace(engine, mixer);
    engine.log().info(playback ? "audio: playing at " + std::to_string(mixer.rate()) + " Hz"
                               : "audio: no output device (" + no_sound + "); playing silently");

    auto& input = engine.service<engine::Input>();
    engine::InputMapper mapper(input.state());
    engine::TextEntry typing(engine);
    auto resize = [&] {
        int w = 0, h = 0;
        window.drawable_size(w, h);
        renderer.set_drawable_size(w, h);
        engine.app().set_screen_size(w, h);
        mapper.set_window_height(h);
    };
    resize();

    std::vector<PendingShot> shots;
    for (const Screenshot& s : o.screenshots) shots.push_back({std::llround(s.time * o.fps), s.file});
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    const bool end_after_shots = limit < 0 && !shots.empty();
    size_t next_shot = 0;

    const auto frame_time = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / o.fps));
    auto next_frame = std::chrono::steady_clock::now();
    std::vector<engine::WindowEvent> events;
    std::vector<uint8_t> pixels;
    while (limit < 0 || engine.time().frame_count() < limit) {
        engine::Window::Poll poll = window.poll(events);
        if (poll.quit) break;
        if (poll.resized) resize();
        auto* ads = engine.find_service<engine::AdSimulator>();
        const float height = static_cast<float>(engine.app().screen_height());
        for (const engine::WindowEvent& e : events) {
            // An advert on screen takes the presses that land on it, before the game sees them.
            if (ads && is_press(e) &&
                engine::press_ad_overlay(*ads, renderer.ad_overlay(), {e.position.x, height - e.position.y}))
                continue;
            if (!typing.handle(e)) mapper.handle(e);
        }
        mapper.end_events();
        renderer.set_focused_field(typing.focused());
        engine.step_frame();  // draws in frame step 9
        typing.after_frame();
        if (playback) playback->update();

        int w = 0, h = 0;
        window.drawable_size(w, h);
        const int64_t drawn = engine.time().frame_count() - 1;
        for (; next_shot < shots.size() && shots[next_shot].frame <= drawn; ++next_shot)
            write_shot(engine, w, h, shots[next_shot].file, pixels);
        if (poll.screenshot) write_shot(engine, w, h, "ironwing-" + std::to_string(drawn) + ".png", pixels);
        window.swap();
        end_of_frame();
        if (engine.app().quit_requested() || (end_after_shots && next_shot == shots.size())) break;
        if (!window.offscreen()) {
            next_frame += frame_time;
            auto now = std::chrono::steady_clock::now();
            if (next_frame > now)
                std::this_thread::sleep_until(next_frame);
            else if (now - next_frame > frame_time * 4)
                next_frame = now;  // far behind (a stall): do not rush to catch up
        }
    }
    return 0;
}

}  // namespace ironwing
