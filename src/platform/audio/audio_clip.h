// Audio clip assets: a JSON file under data/assets/ (by convention audio/*.json), for example
//
//   { "length": 0.35,                      seconds of one play, > 0
//     "file": "audio/click.wav" }          optional: the sound a window plays, under assets/
//
// Unknown keys are errors. Headless runs only time the clip; the file is never opened here.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AudioClip {
    std::string path;  // the asset path it was read from
    float length = 0;
    std::string file;  // "" when the clip has no sound file
};

// On a fault returns null and sets `error` to "FILE: key: what is wrong" (or "FILE: line L, column C:
// malformed JSON (...)").
std::shared_ptr<const AudioClip> parse_audio_clip(std::string_view text, const std::string& path,
                                                  std::string& error);
std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, const std::string& path,
                                                 std::string& error);

}  // namespace engine
