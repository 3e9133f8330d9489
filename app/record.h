// `ironwing play --record FILE`: what the player did, written as an input script that
// `ironwing run --input FILE` plays back to the same end. Every action is stamped with the frame it
// reached the game in, as that frame's unscaled time, so the replay applies it in the same frame.
// The file starts with a comment holding the command that replays it (frame rate, physics step,
// screen, seed, ads and the stored settings at the start as --set options).
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "input/input_script.h"

namespace ironwing {

class InputRecorder {
public:
    // False with the reason when the file cannot be written.
    bool open(const std::filesystem::path& file, double frame_delta, std::string* error);
    bool is_open() const { return out_.is_open(); }
    // A comment line (the header, a warning about what a script cannot say).
    void comment(const std::string& text);
    // The screen the pointer positions are in (the script's `screen` line).
    void screen(int width, int height);
    // The action as played in `frame`.
    void add(int64_t frame, engine::ScriptAction action);
    // Something the player did that an input script has no words for: a warning once per kind, and
    // a comment in the recording at that frame.
    void unreplayable(int64_t frame, const std::string& what, const std::string& why);
    // The run ended after `frames` frames: the replay quits in the last of them.
    void finish(int64_t frames);
    void flush() { out_.flush(); }
    const std::filesystem::path& file() const { return file_; }

    // What `unreplayable` wants logged (once per kind), taken by the caller for the log.
    std::string take_warning();

private:
    std::ofstream out_;
    std::filesystem::path file_;
    double frame_delta_ = 1.0 / 60;
    bool quit_written_ = false;  // a replayed script's own quit was copied: finish adds none
    std::set<std::string> warned_;
    std::string warning_;
};

}  // namespace ironwing
