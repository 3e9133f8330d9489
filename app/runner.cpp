/*
 * Turns a command line into one run of the game and an exit status. main_entry picks the command
 * and parse_run_arguments fills a RunOptions through a table of option readers; run then checks
 * the files, builds the engine, queues the first scene and either steps the frames itself or hands
 * the loop to play_in_window. A bad option comes back as text, which is printed with the usage
 * before an engine exists. Order matters in run: stored settings, input script and start hook come
 * before the first scene is queued, and the dump follows the last frame.
 */
#include "runner.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

#include "adnet/ad_simulator.h"
#include "core/engine.h"
#include "describe.h"
#include "dump.h"
#include "input/input.h"
#include "monkey.h"
#include "play.h"
#include "register_all.h"
#include "render/debug_views.h"
#include "render/inspector.h"
#include "scene/scene_loader.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"

namespace ironwing {

namespace {

// kBadArguments covers what the command line names wrongly, such as a scene missing from the build
// list; kBadData covers scene data or an input script that fails to load.
constexpr int kOk = 0, kInternal = 1, kBadArguments = 2, kBadData = 3;

// Bounds that keep the frame count and the clock far from overflow: a run of a thousand years at
// the highest frame rate still counts its frames exactly.
constexpr double kMaxSeconds = 1e9;
// At 1e9 seconds and 1000 frames a second the count is 1e12, below both the int64_t limit and
// 2^53, up to which a double holds each whole number exactly.
constexpr double kMaxFps = 1000;
constexpr double kMaxFixedStep = 1;
constexpr int kMaxScreenSide = 16384;

// The number must use up the whole string, so "60fps", " 60" and "" fail. from_chars also reads
// "inf" and "nan", which isfinite turns away, and it ignores the locale: the decimal sign is a
// point everywhere.
bool whole_double(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// The type of `out` sets the range: 3000000000 fails for an int and passes for an int64_t, and an
// unsigned type refuses a minus sign.
template <class I>
bool whole_integer(const std::string& s, I& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Each option reads its value into the options, or returns why it cannot.
using OptionReader = std::function<std::string(const std::string& value, RunOptions& o)>;

// The number lands in `out` before the range test, so after an error `out` may hold a refused
// value and the options must not be used.
std::string read_positive(const std::string& v, double& out, double most, const char* what) {
    if (!whole_double(v, out) || out <= 0 || out > most)
        return std::string("expects ") + what + ", not " + quoted(v);
    return "";
}

// Built on the first call and shared afterwards. An empty string means success; the short readers
// use the comma operator to assign first and then return it. Some readers test o.window, so it
// must be set before parsing starts.
const std::map<std::string, OptionReader>& option_readers() {
    static const std::map<std::string, OptionReader> readers = {
        {"--data", [](const std::string& v, RunOptions& o) { return o.data = v, std::string(); }},
        {"--settings", [](const std::string& v, RunOptions& o) { return o.settings = v, std::string(); }},
        {"--input", [](const std::string& v, RunOptions& o) { return o.input = v, std::string(); }},
        {"--log", [](const std::string& v, RunOptions& o) { return o.log = v, std::string(); }},
        {"--dump", [](const std::string& v, RunOptions& o) { return o.dump = v, std::string(); }},
        {"--set",
         [](const std::string& v, RunOptions& o) {
             // Splits at the first '=', so a key cannot contain one: "a=b=5" leaves "b=5", which
             // is no integer. A position of 0 would mean an empty key.
             auto eq = v.find('=');
             int value = 0;
             if (eq == 0 || eq == std::string::npos || !whole_integer(v.substr(eq + 1), value))
                 return "expects KEY=INT (a 32-bit integer), not " + quoted(v);
             o.sets.emplace_back(v.substr(0, eq), value);
             return std::string();
         }},
        {"--seconds",
         [](const std::string& v, RunOptions& o) {
             double s = 0;
             if (!whole_double(v, s) || s < 0 || s > kMaxSeconds)
                 return "expects a number of seconds from 0 to 1e9, not " + quoted(v);
             o.seconds = s;
             return std::string();
         }},
        {"--frames",
         [](const std::string& v, RunOptions& o) {
             int64_t n = 0;
             if (!whole_integer(v, n) || n < 0) return "expects a number of frames, not " + quoted(v);
             o.frames = n;
             return std::string();
         }},
        {"--fps",
         [](const std::string& v, RunOptions& o) {
             return read_positive(v, o.fps, kMaxFps, "a frame rate above 0, at most 1000");
         }},
        {"--fixed-step",
         [](const std::string& v, RunOptions& o) {
             return read_positive(v, o.fixed_step, kMaxFixedStep, "a step in seconds above 0, at most 1");
         }},
        {"--screen",
         [](const std::string& v, RunOptions& o) {
             // "800x" leaves an empty height and "800x600x2" leaves "600x2"; whole_integer refuses
             // both. The options are touched only after both sides have passed.
             auto x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !whole_integer(v.substr(0, x), w) ||
                 !whole_integer(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxScreenSide ||
                 h > kMaxScreenSide)
                 return "expects WIDTHxHEIGHT in pixels (1 to 16384 each), not " + quoted(v);
             o.screen_width = w;
             o.screen_height = h;
             o.screen_given = true;
             return std::string();
         }},
        {"--seed",
         [](const std::string& v, RunOptions& o) {
             // The seed is unsigned, so the parse itself refuses "-1" and no sign test is needed.
             if (!whole_integer(v, o.seed)) return "expects a non-negative integer, not " + quoted(v);
             return std::string();
         }},
        {"--monkey",
         [](const std::string& v, RunOptions& o) {
             // Kept in an optional, so that seed 0 still switches the monkey on.
             uint64_t seed = 0;
             if (!whole_integer(v, seed)) return "expects a non-negative integer seed, not " + quoted(v);
             o.monkey = seed;
             return std::string();
         }},
        {"--record",
         [](const std::string& v, RunOptions& o) {
             if (!o.window) return std::string("needs a window: use ironwing play");
             return o.record = v, std::string();
         }},
        {"--debug",
         [](const std::string& v, RunOptions& o) {
             if (!o.window) return std::string("needs a window: use ironwing play");
             // Parsed here only to refuse a bad name before the run; the result is dropped and the
             // options keep the text.
             engine::DebugViews views;
             std::string why;
             if (!engine::parse_debug_views(v, views, &why))
                 return "expects " + std::string(engine::debug_view_names()) + ": " + why;
             return o.debug_views = v, std::string();
         }},
        {"--ads",
         [](const std::string& v, RunOptions& o) {
             if (engine::AdSimulator::valid_mode(v)) return o.ads = v, std::string();
             return "expects " + engine::AdSimulator::mode_list() + ", not " + quoted(v);
         }},
    };
    return readers;
}

// Where the log goes: standard output or the --log file, flushed once a frame so a crash loses
// at most the frame it happened in.
class LogTarget {
public:
    // Lines go to `fallback`, which must outlive this object, until open succeeds; a failed open
    // leaves that unchanged. Afterwards stream_ points at the object's own file_, so the object
    // must stay where it was built.
    LogTarget(std::ostream& fallback) : stream_(&fallback) {}
    bool open(const std::filesystem::path& file) {
        file_.open(file, std::ios::binary | std::ios::trunc);
        if (file_) stream_ = &file_;
        return static_cast<bool>(file_);
    }
    void write(const engine::LogLine& line) { *stream_ << engine::format_log_line(line) << '\n'; }
    void flush() { stream_->flush(); }

private:
    std::ofstream file_;
    std::ostream* stream_;
};

// "levels/one" and "one.json" count as paths, "one" as a name in the build list. The length must
// exceed 5, so a bare ".json" is taken as a name.
bool looks_like_path(const std::string& scene) {
    return scene.find('/') != std::string::npos ||
           (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0);
}

// Queues the first scene. Returns an exit status, kOk when the scene will load.
int queue_first_scene(const RunOptions& o, engine::Engine& engine, std::ostream& err) {
    auto& scenes = engine.service<engine::SceneManager>();
    std::vector<std::string> errors;
    // The scene calls below add to the same `errors` list, so one helper prints whatever has
    // gathered and passes the status through.
    auto fail = [&](int status) {
        for (auto& e : errors) err << e << '\n';
        return status;
    };
    // A path goes round the build list, so a scene that is not listed there can still be run.
    if (!o.scene.empty() && looks_like_path(o.scene)) {
        if (!std::filesystem::is_regular_file(o.scene)) {
            errors.push_back("ironwing: no scene file " + o.scene);
            return fail(kBadArguments);
        }
        return scenes.load_scene_file(o.scene, &errors) ? kOk : fail(kBadData);
    }
    engine::BuildList list = engine::read_build_list(engine.data_root());
    if (!list.errors.empty()) return errors = list.errors, fail(kBadData);
    if (o.scene.empty()) {
        if (list.scenes.empty()) return errors.push_back("build.json: lists no scenes"), fail(kBadData);
        return scenes.load_scene(0, &errors) ? kOk : fail(kBadData);
    }
    // Looked up before loading so the two failures stay apart: an unlisted name is a bad argument,
    // a listed scene that fails to load is bad data.
    if (std::find(list.scenes.begin(), list.scenes.end(), o.scene) == list.scenes.end()) {
        errors.push_back("ironwing: scene " + quoted(o.scene) + " is not in the build list");
        return fail(kBadArguments);
    }
    return scenes.load_scene(o.scene, &errors) ? kOk : fail(kBadData);
}

// The division needs fps above 0, which read_positive ensures for a given --fps. An empty data
// option leaves the root that EngineConfig starts with.
engine::EngineConfig config_for(const RunOptions& o) {
    engine::EngineConfig c;
    c.frame_delta = 1.0 / o.fps;
    c.fixed_step = o.fixed_step;
    c.seed = o.seed;
    if (!o.data.empty()) c.data_root = o.data;
    c.settings_path = o.settings;
    c.screen_width = o.screen_width;
    c.screen_height = o.screen_height;
    return c;
}

// -1 means no limit and must stay distinct from 0, a run of no frames. --seconds 2.5 at 60 frames
// a second gives 150; adding --frames 100 lowers that to 100.
int64_t frame_limit(const RunOptions& o) {
    int64_t limit = -1;
    // Rounded, not cut off, because the product can fall just short of a whole number: 0.29 * 100
    // comes out slightly below 29 and a plain cast would lose a frame.
    if (o.seconds) limit = static_cast<int64_t>(std::llround(*o.seconds * o.fps));
    if (o.frames) limit = limit < 0 ? *o.frames : std::min(limit, *o.frames);
    return limit;
}

int bad_arguments(const std::string& message, std::ostream& err) {
    err << "ironwing: " << message << "\n\n" << usage();
    return kBadArguments;
}

}  // namespace

// The stream drops trailing zeros, where std::to_string would show 0.5 as 0.500000.
static std::string number_text(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

// Some defaults are put in from their constants and follow a change to them. Others, such as 60
// frames a second and the 1280x720 window, are plain text here and have to be edited along with
// the code.
std::string usage() {
    return "usage: ironwing run [SCENE] [options]\n"
           "       ironwing play [SCENE] [options] [--screenshot T FILE]...\n"
           "       ironwing describe   (the component reference, as Markdown)\n"
           "       ironwing --help\n"
           "\n"
           "`run` plays a scene from data without a window; `play` opens a window and takes the keyboard,\n"
           "mouse and touch. SCENE is a name in the build list or a path to a scene file (its templates\n"
           "and assets still come from the data root); without it the game starts at build index 0.\n"
           "\n"
           "  --data DIR        the root holding scenes/ and assets/ (default: " IW_SOURCE_DATA_DIR
           ")\n"
           "  --settings FILE   the stored-settings file (default: the user's data folder)\n"
           "  --set KEY=INT     store an integer before the first frame (repeatable)\n"
           "  --seconds S       run S seconds of unscaled time\n"
           "  --frames N        run N frames; with --seconds, whichever ends first. Without either the\n"
           "                    run lasts until the game quits (an input script's quit)\n"
           "  --fps N           frames per second (default 60)\n"
           "  --fixed-step S    physics step in seconds (default " +
           number_text(engine::kDefaultFixedStep) +
           ")\n"
           "  --screen WxH      screen size in pixels (default " +
           std::to_string(engine::kDefaultScreenWidth) + "x" + std::to_string(engine::kDefaultScreenHeight) +
           "; a window: 1280x720)\n"
           "  --seed N          random seed (default 0)\n"
           "  --input FILE      an input script to play\n"
           "  --log FILE        where the log goes (default: standard output)\n"
           "  --dump FILE       a JSON state dump written at the end\n"
           "  --ads MODE        how the ad networks answer: " +
           engine::AdSimulator::mode_list() +
           "\n"
           "                    (default " +
           std::string(engine::AdSimulator::modes().front()) +
           ")\n"
           "  --screenshot T FILE  (play) write the frame at T seconds as a PNG (repeatable; unscaled\n"
           "                    seconds since the start, as input scripts count them); without\n"
           "                    --seconds or --frames the window closes after the last one.\n"
           "                    F12 while playing writes ironwing-FRAME.png\n"
           "  --record FILE     (play) write what the player does as an input script that\n"
           "                    `ironwing run --input FILE` replays (its first line says how)\n"
           "  --inspector       (play) the inspector open from the start (F1 shows and hides it)\n"
           "  --debug VIEWS     (play) debug views on from the start: colliders, contacts, casts,\n"
           "                    navmesh, paths, markers, sight, comma-separated, or all. F1 opens\n"
           "                    the inspector (objects, fields, log, settings, time, views)\n"
           "  --monkey SEED     random but plausible player input (clicks, axes, keys, drags, back\n"
           "                    key) from SEED, for soaks\n"
           "\n"
           "Exit status: 0 ran to the end or the game quit, 1 internal error, 2 bad arguments,\n"
           "3 bad scene data or input script.\n";
}

// --screenshot T FILE: the one option with two values.
static std::string read_screenshot(const std::vector<std::string>& args, size_t& i, RunOptions& o) {
    if (!o.window) return "needs a window: use ironwing play";
    // `i` is at the option itself, so the time is at i + 1 and the file at i + 2.
    if (i + 2 >= args.size()) return "expects a time and a file";
    double t = 0;
    if (!whole_double(args[i + 1], t) || t < 0)
        return "expects a time in seconds, not " + quoted(args[i + 1]);
    o.screenshots.push_back({t, args[i + 2]});
    // Moves to the file argument; the caller's loop then steps past it. On an error `i` stays put,
    // as parsing ends there.
    i += 2;
    return "";
}

// Reads the arguments once, left to right. The first error ends the parse and comes back together
// with the options read so far, so a caller must test `error` before using them.
ParsedRun parse_run_arguments(const std::vector<std::string>& args, bool window) {
    ParsedRun parsed;
    parsed.options.window = window;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad option later in the line is still found.
            parsed.help = true;
            continue;
        }
        if (arg == "--inspector") {
            if (!window) return parsed.error = arg + " needs a window: use ironwing play", parsed;
            parsed.options.inspector = true;
            continue;
        }
        if (arg == "--screenshot") {
            if (std::string why = read_screenshot(args, i, parsed.options); !why.empty())
                return parsed.error = arg + " " + why, parsed;
            continue;
        }
        if (arg.empty() || arg[0] != '-') {
            if (!parsed.options.scene.empty())
                return parsed.error = "one scene only, not also " + quoted(arg), parsed;
            parsed.options.scene = arg;
            continue;
        }
        // `--fps=30` and `--fps 30` both work: without '=' the position is npos and substr returns
        // the whole argument. Only the first '=' counts here, so `--set=coins=5` hands "coins=5"
        // to its reader.
        auto eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        auto reader = option_readers().find(name);
        if (reader == option_readers().end()) return parsed.error = "unknown option " + name, parsed;
        // The next argument is taken as the value even if it starts with a dash: `--log --fps`
        // names a log file "--fps".
        std::string value;
        if (eq != std::string::npos)
            value = arg.substr(eq + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return parsed.error = name + " needs a value", parsed;
        if (std::string why = reader->second(value, parsed.options); !why.empty())
            return parsed.error = name + " " + why, parsed;
    }
    // Done after the loop because --screen can stand anywhere among the arguments.
    if (window && !parsed.options.screen_given)
        parsed.options.screen_width = 1280, parsed.options.screen_height = 720;
    return parsed;
}

// The data root, input script, dump target and log file are checked before the engine is built, so
// a mistake in them ends the run before a scene is queued.
int run(const RunOptions& o, std::ostream& out, std::ostream& err) {
    engine::EngineConfig config = config_for(o);
    if (!std::filesystem::is_directory(config.data_root / "scenes"))
        return bad_arguments("--data: no scenes/ folder in " + config.data_root.string(), err);
    std::optional<engine::InputScript> script;
    if (!o.input.empty()) {
        script = engine::load_input_script(o.input.string());
        if (!script->ok()) return err << script->error << '\n', kBadData;
    }
    // A dump that cannot be written is found now, not after the whole run.
    if (!o.dump.empty()) {
        // A bare file name has an empty parent path, which here means the current folder.
        const std::filesystem::path folder = o.dump.parent_path().empty() ? "." : o.dump.parent_path();
        // With an error code the file system calls report trouble as false and do not throw, so a
        // path that cannot be examined becomes a message about --dump and not an internal error.
        std::error_code ec;
        std::string why;
        if (!std::filesystem::is_directory(folder, ec))
            why = "there is no folder " + folder.string();
        else if (::access(folder.c_str(), W_OK) != 0)
            why = "the folder " + folder.string() + " is not writable";
        else if (std::filesystem::is_directory(o.dump, ec))
            why = "it is a folder";
        if (!why.empty()) return bad_arguments("--dump: cannot write " + o.dump.string() + ": " + why, err);
    }
    LogTarget log(out);
    if (!o.log.empty() && !log.open(o.log))
        return bad_arguments("--log: cannot write " + o.log.string(), err);

    engine::Engine engine(config);
    engine::LogHistory history;  // the inspector's list
    // Set before registration and scene loading, so that lines logged during those reach the log
    // too. The history is filled only for a window, the one place it is passed to.
    engine.log().set_sink([&](const engine::LogLine& line) {
        log.write(line);
        if (o.window) history.add(line);
    });
    register_all(engine.registry());
    RunnerHooks hooks;
    configure_runner(hooks);

    // The pairs are applied in command-line order, before the first scene is queued.
    auto& settings = engine.service<engine::StoredSettings>();
    for (auto& [key, value] : o.sets) settings.set_int(key, value);
    auto& input = engine.service<engine::Input>();
    // The script is moved out here and must not be read afterwards.
    if (script) input.play_script(std::move(*script));
    if (hooks.start) hooks.start(engine);
    if (int status = queue_first_scene(o, engine, err); status != kOk) return status;
    // After the scene manager, so a frame still loads its scene before the ads deliver their events.
    if (!o.ads.empty()) engine.service<engine::AdSimulator>().set_mode(o.ads);

    std::optional<Monkey> monkey;
    if (o.monkey) monkey.emplace(*o.monkey);
    const int64_t limit = frame_limit(o);
    if (o.window) {
        // The callback gives the window loop the same flush per frame as the loop below. A failed
        // window run returns from here, past the final flush, so it flushes for itself.
        if (int status = play_in_window(
                engine, o, limit, history, [&log] { log.flush(); }, err);
            status != kOk)
            return log.flush(), status;
    } else {
        // Tested before the step, so a limit of 0 runs no frame and a negative one leaves the end
        // to a quit.
        while (limit < 0 || engine.time().frame_count() < limit) {
            if (monkey) monkey->act(engine);
            engine.step_frame();
            log.flush();
            if (!engine.app().quit_requested()) continue;
            // Without a monkey a quit ends the run. With one, the frame limit is what ends this
            // loop; if there is none, it goes on until the process is stopped.
            if (!monkey) break;
            // A soak goes on: a player who quits starts the game again.
            engine.log().info("monkey: the game quit; starting again from build index 0");
            // Without this the request would still be set after the next frame, and scene 0 would
            // be queued again on each pass.
            engine.app().clear_quit();
            engine.service<engine::SceneManager>().load_scene(0);
        }
    }
    // Comes before the flush, so that lines it adds are written out as well.
    engine.log().report_repeats();
    log.flush();
    // The folder passed its check at the start, so a failure at this point counts as internal and
    // not as a bad argument.
    if (!o.dump.empty())
        if (std::string why = write_dump(engine, hooks, o.dump); !why.empty())
            return err << "ironwing: " << why << '\n', kInternal;
    return kOk;
}

// argv[0] is the program's name, so fewer than two entries mean that no command was given.
// Exceptions thrown by a command end in a message and status 1.
int main_entry(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    try {
        if (argv.size() < 2) return bad_arguments("no command", err);
        const std::string& command = argv[1];
        if (command == "--help" || command == "-h" || command == "help") return out << usage(), kOk;
        if (command == "describe") {
            engine::Registry registry;
            register_all(registry);
            describe_components(registry, out);
            return kOk;
        }
        if (command != "run" && command != "play")
            return bad_arguments("unknown command " + quoted(command), err);
        // Skips the program and command names. The second argument unlocks the options that need a
        // window.
        ParsedRun parsed = parse_run_arguments({argv.begin() + 2, argv.end()}, command == "play");
        // Errors go before help: `run --help --bogus` prints the error and returns 2, while `run
        // --help` alone returns 0.
        if (!parsed.error.empty()) return bad_arguments(parsed.error, err);
        if (parsed.help) return out << usage(), kOk;
        return run(parsed.options, out, err);
    } catch (const std::exception& e) {
        err << "ironwing: internal error: " << e.what() << '\n';
    } catch (...) {
        err << "ironwing: internal error\n";
    }
    // Reached only from the two handlers, since each path through the try block returns.
    return kInternal;
}

}  // namespace ironwing
