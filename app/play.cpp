/*
 * Runs the game in a window until a frame limit, a quit or the last requested screenshot ends it.
 * Each pass of the main loop polls events, routes them to inspector, advert, text field or game,
 * runs as many game frames as the time controls ask for, draws the inspector on top, takes the
 * screenshots that are due and swaps. Window frames and game frames are therefore counted
 * separately: one pass may run none, one or several. The recorder listens beside the input path
 * and stamps actions with the game's frame count.
 */
#include "play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "adnet/ad_simulator.h"
#include "audio/audio_playback.h"
#include "camera/line_renderer.h"
#include "core/engine.h"
#include "formation_view.h"
#include "input/input.h"
#include "record.h"
#include "render/audio_device.h"
#include "render/frame_renderer.h"
#include "render/input_mapper.h"
#include "render/inspector.h"
#include "render/text_entry.h"
#include "render/textures.h"
#include "render/window.h"
#include "settings/stored_settings.h"

namespace ironwing {

namespace {

// Frames "Step physics" may run before giving up (the game may hold its time at 0).
constexpr int kMostFramesForAStep = 600;

// A screenshot that is due once the game frame with this number has been drawn.
struct PendingShot {
    int64_t frame;
    std::filesystem::path file;
};

// Has to run before the window swaps, since OpenGL leaves the back buffer undefined afterwards.
// The caller's pixel buffer is passed in so that its memory can be reused.
void write_shot(engine::Engine& engine, int w, int h, const std::filesystem::path& file,
                std::vector<uint8_t>& pixels) {
    engine::read_frame(w, h, pixels);
    if (engine::write_png(file, w, h, pixels))
        engine.log().info("window: screenshot " + file.string());
    else
        engine.log().error("window: cannot write the screenshot " + file.string());
}

using EventType = engine::WindowEvent::Type;

// Only mouse button 0 counts, so other buttons neither close an advert nor pick an object.
bool is_press(const engine::WindowEvent& e) {
    return (e.type == EventType::MouseDown && e.button == 0) || e.type == EventType::FingerDown;
}
// Mouse releases are missing on purpose of the order in divert, which lets releases through before
// it asks this.
bool is_mouse(const engine::WindowEvent& e) {
    return e.type == EventType::MouseDown || e.type == EventType::MouseMove || e.type == EventType::Wheel;
}
bool is_typing(const engine::WindowEvent& e) {
    return e.type == EventType::KeyDown || e.type == EventType::Text;
}

// Counts physics steps for "Step physics"; the game's clock is not touched.
class StepCounter : public engine::Service {
public:
    explicit StepCounter(engine::Engine&) {}
    void on_physics_step(float) override { ++steps; }
    int64_t steps = 0;
};

// The command that replays a recording: everything a run needs to come out the same.
std::string replay_command(engine::Engine& engine, const RunOptions& o) {
    // Called before the first frame, so the settings written out are those the run starts from.
    std::ostringstream c;
    c << "ironwing run";
    if (!o.scene.empty()) c << ' ' << o.scene;
    if (!o.data.empty()) c << " --data " << o.data.string();
    // The size comes from the application, not the options, because the drawable area may differ
    // from what was asked for. An empty advert mode is written out as the first mode in the list.
    c << " --fps " << o.fps << " --fixed-step " << o.fixed_step << " --screen " << engine.app().screen_width()
      << 'x' << engine.app().screen_height() << " --seed " << o.seed << " --ads "
      << (o.ads.empty() ? engine::AdSimulator::modes().front() : std::string_view(o.ads))
      << " --settings NEW_FILE";
    for (const auto& [key, value] : engine.service<engine::StoredSettings>().all())
        c << " --set " << key << '=' << value;
    c << " --input " << o.record.string();
    return c.str();
}

// The person's input while the inspector may take some of it: what is left goes to the game.
class EventRouter {
public:
    EventRouter(engine::Engine& engine, engine::Inspector* inspector, engine::InputMapper& mapper,
                engine::TextEntry& typing, engine::FrameRenderer& renderer, InputRecorder& recorder)
        : engine_(engine),
          inspector_(inspector),
          mapper_(mapper),
          typing_(typing),
          renderer_(renderer),
          recorder_(recorder) {}

    // Offers the event to one taker after another and stops at the first that accepts it:
    // inspector, advert, focused text field, game. Window positions count down from the top and
    // screen positions up from the bottom, so at height 720 an event at y 20 becomes y 700.
    void route(const engine::WindowEvent& e) {
        const float height = static_cast<float>(engine_.app().screen_height());
        const engine::Vec2 screen{e.position.x, height - e.position.y};
        if (inspector_ && divert(e, screen)) return;
        // An advert on screen takes the presses that land on it, before the game sees them.
        auto* ads = engine_.find_service<engine::AdSimulator>();
        if (ads && is_press(e) && engine::press_ad_overlay(*ads, renderer_.ad_overlay(), screen)) {
            unreplayable("a press on an advert", "the replay's advert closes by itself");
            return;
        }
        if (typing_.handle(e)) {
            unreplayable("typing into a text field", "scripts have no typing");
            return;
        }
        mapper_.handle(e);
    }

private:
    // True when the inspector takes the event. Releases always reach the game, so nothing held there
    // stays held when the overlay takes the rest.
    bool divert(const engine::WindowEvent& e, engine::Vec2 screen) {
        // Losing focus counts as a release, since key and button releases may then go to another
        // window.
        const bool release = e.type == EventType::KeyUp || e.type == EventType::MouseUp ||
                             e.type == EventType::FingerUp || e.type == EventType::FocusLost;
        // The free camera takes all events. Releases are passed to the game as well, for keys that
        // were already down when the camera was switched on.
        if (inspector_->free_camera_on()) {
            inspector_->free_camera().handle(e);
            if (release) mapper_.handle(e);
            return true;
        }
        // Not diverted, so the release goes on through the rest of route like any other event.
        if (release) return false;
        if (is_mouse(e) && inspector_->wants_mouse()) return true;
        if (is_typing(e) && inspector_->wants_keyboard()) return true;
        // While picking, a press selects an object in the view last drawn, which is what the
        // person was looking at, and the game does not see it.
        if (inspector_->picking() && is_press(e)) {
            inspector_->pick_at(screen, renderer_.last_view());
            return true;
        }
        return false;
    }

    // Notes in the recording that something happened which a replay cannot repeat. The recorder
    // decides whether it is worth a warning; an empty one is not logged.
    void unreplayable(const std::string& what, const std::string& why) {
        if (!recorder_.is_open()) return;
        recorder_.unreplayable(engine_.time().frame_count(), what, why);
        if (std::string warning = recorder_.take_warning(); !warning.empty()) engine_.log().warning(warning);
    }

    engine::Engine& engine_;
    engine::Inspector* inspector_;
    engine::InputMapper& mapper_;
    engine::TextEntry& typing_;
    engine::FrameRenderer& renderer_;
    InputRecorder& recorder_;
};

// A view asked for by name that no subsystem offers is most likely a typing slip.
void warn_unoffered_views(engine::Engine& engine, const engine::DebugViews& views) {
    const auto& offered = engine.service<engine::DebugDraw>().views();
    for (const std::string& name : views.offered)
        if (!offered.count(name))
            engine.log().warning("window: no debug view \"" + name + "\" is offered in this scene (" +
                                 engine::debug_view_names() + ")");
}

// How many game frames this window frame runs, from the time controls.
int frames_to_run(engine::TimeControls& t, double& owed) {
    // Fractions of a frame are carried over in owed. At scale 0.5 it reaches 0.5, then 1, so every
    // second window frame runs one game frame; at 2.5 the passes run 2 and 3 in turn. The clamp
    // keeps one pass to at most 16 whole frames plus the carried fraction.
    if (!t.paused) {
        owed += std::clamp(static_cast<double>(t.scale), 0.0, 16.0);
        const int n = static_cast<int>(owed);
        owed -= n;
        return n;
    }
    // Pausing drops the fraction, so resuming starts from a clean count.
    owed = 0;
    // Requested single steps are used up one per window frame, so each of them can be seen.
    if (t.step_frames > 0) return --t.step_frames, 1;
    return 0;
}

}  // namespace

// Returns 0 after a normal end, 1 when the window or the renderer cannot start and 2 when the
// recording cannot be opened. A negative limit means no limit. end_of_frame is called after each
// game frame, not after each window frame.
int play_in_window(engine::Engine& engine, const RunOptions& o, int64_t limit, const engine::LogHistory& log,
                   const std::function<void()>& end_of_frame, std::ostream& err) {
    // Opened before the window, so a bad path is reported without one appearing.
    InputRecorder recorder;
    std::string error;
    if (!o.record.empty() && !recorder.open(o.record, 1.0 / o.fps, &error))
        return err << "ironwing: --record: " << error << '\n', 2;
    engine::Window window;
    if (!window.open("ironwing", o.screen_width, o.screen_height, &error))
        return err << "ironwing: cannot open a window: " << error << '\n', 1;
    auto& renderer = engine.service<engine::FrameRenderer>();
    auto inspector = std::make_unique<engine::Inspector>(engine, log);
    // Being declared after the window, this is destroyed before it on every return below, the
    // early ones included. It refers to the inspector's pointer rather than copying it, so it
    // notices when the inspector has been dropped.
    struct Release {
        engine::FrameRenderer& r;
        std::unique_ptr<engine::Inspector>& i;
        ~Release() {  // before the window and its context go
            if (i) i->shutdown();
            r.shutdown();
        }
    } release{renderer, inspector};
    if (!renderer.init(&error)) return err << "ironwing: cannot draw: " << error << '\n', 1;
    engine.log().info("window: " + window.description());
    // Unlike the renderer, the inspector is optional: on failure the pointer becomes null, and the
    // code below tests it before each use.
    if (!inspector->init(window.sdl_window(), window.gl_context(), &error)) {
        engine.log().warning("window: " + error + "; no inspector in this run");
        inspector.reset();
    }
    if (inspector) {
        window.set_raw_events([&inspector](const SDL_Event& e) { inspector->process_event(e); });
        std::string why;
        if (!o.debug_views.empty()) engine::parse_debug_views(o.debug_views, inspector->debug_views(), &why);
        renderer.set_debug_views(&inspector->debug_views());
        offer_formation_view(engine);
        if (o.inspector) inspector->toggle();
    }
    // A person at a screen follows links in their browser; an offscreen run (a test) only logs them.
    if (!window.offscreen())
        engine.app().set_url_opener([&engine](const std::string& url) {
            engine.log().info("open url: " + url);
            engine::Window::open_url(url);
        });

    // Sound: only a window a person sits at opens a device; the mixer and playback exist only then,
    // because unheard voices would pile up with nothing pulling them.
    engine::Mixer mixer(44100);
    // Destruction runs in reverse: playback goes first, then the device, and the mixer they use
    // last.
    engine::AudioDevice speaker;
    std::optional<engine::AudioPlayback> playback;
    std::string no_sound = "offscreen window";
    // For an offscreen window open is not called, so no_sound keeps its first text; otherwise a
    // failed open can put its own reason there.
    if (!window.offscreen() && speaker.open(mixer, &no_sound)) playback.emplace(engine, mixer);
    engine.log().info(playback ? "audio: playing at " + std::to_string(mixer.rate()) + " Hz"
                               : "audio: no output device (" + no_sound + "); playing silently");

    auto& input = engine.service<engine::Input>();
    auto& steps = engine.service<StepCounter>();
    engine::InputMapper mapper(input.state());
    engine::TextEntry typing(engine);
    // Renderer, application and input mapper must agree on the size, or pointer positions would
    // miss what is drawn. Called once before the first frame, as the drawable size may differ from
    // the requested one, and again on each resize.
    auto resize = [&] {
        int w = 0, h = 0;
        window.drawable_size(w, h);
        renderer.set_drawable_size(w, h);
        engine.app().set_screen_size(w, h);
        mapper.set_window_height(h);
    };
    resize();
    if (recorder.is_open()) {
        recorder.comment("input script recorded by ironwing play; replay it with a fresh settings file:");
        recorder.comment(replay_command(engine, o));
        recorder.screen(engine.app().screen_width(), engine.app().screen_height());
        // Window input and script actions share this function, so they land in one sequence. The
        // count of frames already run is also the number of the frame about to run: an action
        // before the first frame gets 0.
        auto record = [&](const engine::ScriptAction& a) { recorder.add(engine.time().frame_count(), a); };
        mapper.set_recorder(record);
        input.on_script_action = record;
    }
    // Built after the inspector's start, so it receives null when that failed.
    EventRouter router(engine, inspector.get(), mapper, typing, renderer, recorder);

    std::vector<PendingShot> shots;
    // Seconds become the nearest frame number: 1.5 s at 60 fps is frame 90.
    for (const Screenshot& s : o.screenshots) shots.push_back({std::llround(s.time * o.fps), s.file});
    // A stable sort keeps shots of the same frame in the order they were asked for.
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    // With no frame limit, the screenshots themselves decide when the run ends.
    const bool end_after_shots = limit < 0 && !shots.empty();
    size_t next_shot = 0;

    const auto frame_time = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / o.fps));
    auto next_frame = std::chrono::steady_clock::now();
    auto last_window_frame = next_frame;
    std::vector<engine::WindowEvent> events;
    std::vector<uint8_t> pixels;
    // Used as the time controls when there is no inspector; nothing in the loop asks it to pause.
    engine::TimeControls idle;
    double owed = 0;
    bool ended = false;
    auto out_of_frames = [&] { return limit >= 0 && engine.time().frame_count() >= limit; };
    // Every game frame goes through here, from normal running as well as from stepping. It sets
    // ended as soon as the game quits or the limit is reached, and the loops that run several
    // frames test that before the next one.
    auto run_frame = [&] {
        engine.step_frame();  // draws in frame step 9
        typing.after_frame();
        if (playback) playback->update();
        // Waits until two frames have run, so that views offered during startup are not reported
        // as unknown.
        if (inspector && engine.time().frame_count() == 2)
            warn_unoffered_views(engine, inspector->debug_views());
        end_of_frame();
        if (engine.app().quit_requested() || out_of_frames()) ended = true;
    };
    while (!out_of_frames()) {
        engine::Window::Poll poll = window.poll(events);
        if (poll.quit) break;
        if (poll.resized) {
            resize();
            if (recorder.is_open())
                engine.log().warning("record: the window was resized to " +
                                     std::to_string(engine.app().screen_width()) + "x" +
                                     std::to_string(engine.app().screen_height()) +
                                     "; the replay keeps the size it started with");
        }
        if (poll.inspector && inspector) inspector->toggle();
        // Events are routed before any game frame of this pass, so the next frame already sees
        // them; end_events follows once the whole batch is in.
        for (const engine::WindowEvent& e : events) router.route(e);
        mapper.end_events();
        renderer.set_focused_field(typing.focused());

        const auto now = std::chrono::steady_clock::now();
        const float real_seconds = std::chrono::duration<float>(now - last_window_frame).count();
        last_window_frame = now;
        engine::TimeControls& time = inspector ? inspector->time_controls() : idle;
        if (inspector && inspector->free_camera_on()) {
            // The free camera moves by real time, so it works while the game is paused. The cap of
            // 0.1 s stops it from leaping after a stall.
            inspector->free_camera().advance(std::min(real_seconds, 0.1f));
            renderer.set_view_override(inspector->free_camera().pose());
        } else {
            renderer.set_view_override(std::nullopt);
        }
        int run = frames_to_run(time, owed);
        for (int i = 0; i < run && !ended; ++i) run_frame();
        // A frame need not contain a physics step, so frames are run until the step counter
        // changes, the frame cap is reached or the run ends. The request is cleared first, so it
        // is served once. Counting these frames in run keeps the redraw below from drawing the
        // picture a second time.
        if (time.paused && time.step_physics && !ended) {
            time.step_physics = false;
            if (engine.time().time_scale() == 0) {
                engine.log().info("window: no physics step runs while the game holds its time scale at 0");
            } else {
                const int64_t before = steps.steps;
                for (int i = 0; i < kMostFramesForAStep && steps.steps == before && !ended; ++i, ++run)
                    run_frame();
            }
        }
        if (run == 0) renderer.on_render();  // the same frame again, as the inspector or free camera see it
        if (inspector) {
            // Brings the inspector's count up to the service's, one call per step, as a pass may
            // have run several steps or none.
            for (int64_t s = inspector->physics_steps(); s < steps.steps; ++s)
                inspector->count_physics_step();
            inspector->draw();
        }

        int w = 0, h = 0;
        window.drawable_size(w, h);
        // Frames are numbered from 0, so the last one drawn is one less than the count; before the
        // first frame this is -1 and no shot is due.
        const int64_t drawn = engine.time().frame_count() - 1;
        // When a pass runs several frames, a shot may be due for one already drawn over. It gets
        // the newest picture: with frames 8 to 11 run in one pass, shots for 10 and 11 both show
        // frame 11.
        for (; next_shot < shots.size() && shots[next_shot].frame <= drawn; ++next_shot)
            write_shot(engine, w, h, shots[next_shot].file, pixels);
        if (poll.screenshot) write_shot(engine, w, h, "ironwing-" + std::to_string(drawn) + ".png", pixels);
        window.swap();
        // Tested after the swap, so the last frame is still shown and its screenshots are written.
        if (ended || (end_after_shots && next_shot == shots.size())) break;
        if (!window.offscreen()) {
            // The deadline advances by a fixed amount instead of being set from the current time,
            // so small oversleeps do not add up. At 60 fps, being more than about 67 ms late
            // starts the schedule afresh. Offscreen runs skip this and go as fast as they can.
            next_frame += frame_time;
            auto after = std::chrono::steady_clock::now();
            if (next_frame > after)
                std::this_thread::sleep_until(next_frame);
            else if (after - next_frame > frame_time * 4)
                next_frame = after;  // far behind (a stall): do not rush to catch up
        }
    }
    if (recorder.is_open()) {
        // The frame count goes in last, when the length of the run is known.
        recorder.finish(engine.time().frame_count());
        engine.log().info("record: " + o.record.string() + " (" +
                          std::to_string(engine.time().frame_count()) + " frames)");
    }
    return 0;
}

}  // namespace ironwing
