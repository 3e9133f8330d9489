/*
 * Appends the script to an output stream line by line, turning frame numbers into times with the
 * frame delta given to open. While the stream is closed the writing calls return without effect,
 * so callers need no check of their own. finish closes it, adding a quit when the last action was
 * not one.
 */
#include "record.h"

#include <utility>

namespace ironwing {

bool InputRecorder::open(const std::filesystem::path& file, double frame_delta, std::string* error) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) return *error = "cannot write " + file.string(), false;
    file_ = file;
    frame_delta_ = frame_delta;
    return true;
}

void InputRecorder::comment(const std::string& text) {
    if (out_.is_open()) out_ << "# " << text << '\n';
}

void InputRecorder::screen(int width, int height) {
    if (out_.is_open()) out_ << "screen " << width << 'x' << height << '\n';
}

void InputRecorder::add(int64_t frame, engine::ScriptAction action) {
    if (!out_.is_open()) return;
    quit_written_ = action.kind == engine::ScriptActionKind::Quit;
    // The frame's own clock value: the replay's player takes an action once the clock reaches it.
    action.time = static_cast<double>(frame) * frame_delta_;
    out_ << engine::format_script_action(action) << '\n';
}

void InputRecorder::unreplayable(int64_t frame, const std::string& what, const std::string& why) {
    if (!out_.is_open()) return;
    out_ << "# " << engine::format_script_time(static_cast<double>(frame) * frame_delta_)
         << " not recorded: " << what << '\n';
    // The comment goes into the recording each time; the set lets only the first of a kind raise a
    // warning.
    if (warned_.insert(what).second)
        warning_ = "record: " + what + " cannot be written in an input script (" + why +
                   "); the replay goes its own way from frame " + std::to_string(frame);
}

std::string InputRecorder::take_warning() {
    // Leaves an empty string behind, so a warning is handed out once.
    return std::exchange(warning_, {});
}

void InputRecorder::finish(int64_t frames) {
    if (!out_.is_open()) return;
    if (!quit_written_) {
        engine::ScriptAction quit;
        quit.kind = engine::ScriptActionKind::Quit;
        // After 300 frames the quit is stamped with frame 299; a run of none uses 0, not -1.
        add(frames > 0 ? frames - 1 : 0, quit);
    }
    out_.close();
}

}  // namespace ironwing
