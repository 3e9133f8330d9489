/*
 * Turns clip JSON into an immutable AudioClip. load_audio_clip() reads the text and hands it to
 * parse_audio_clip(), which checks it key by key and stops at the first fault. Both report through
 * `error` and a null result, so callers test the pointer.
 */
#include "audio/audio_clip.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/asset_file.h"

namespace engine {

using json = nlohmann::json;

std::shared_ptr<const AudioClip> parse_audio_clip(std::string_view text, const std::string& path,
                                                  std::string& error) {
    const std::optional<json> parsed = parse_asset_json<json>(path, text, error);
    if (!parsed) return nullptr;
    const json& root = *parsed;
    // Returns a bare nullptr, which converts to the function's shared_ptr, so a check can report
    // and leave in one statement.
    auto fail = [&](const std::string& where, const std::string& message) {
        error = path + ": " + where + ": " + message;
        return nullptr;
    };
    if (!root.is_object()) return fail("(top level)", "expected an object");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "length" && it.key() != "file") return fail(it.key(), "unknown key");
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    auto length = root.find("length");
    if (length == root.end()) return fail("length", "missing (expected a number of seconds)");
    // The type test must come first: get<double>() throws on a value such as a string, while a
    // wrong type should end as an ordinary error.
    if (!length->is_number() || !std::isfinite(length->get<double>()) || length->get<double>() <= 0)
        return fail("length", "expected a number of seconds > 0");
    clip->length = length->get<float>();
    if (auto file = root.find("file"); file != root.end()) {
        if (!file->is_string()) return fail("file", "expected a path under assets/");
        clip->file = file->get<std::string>();
        // The sound file is read by a window from under assets/; a path climbing out of it is refused.
        if (!is_contained_path(clip->file))
            return fail("file", "\"" + clip->file + "\" is not a path under assets/");
    }
    // Clears what an earlier call may have left, so success always comes with an empty error.
    error.clear();
    return clip;
}

std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, const std::string& path,
                                                 std::string& error) {
    std::string why;
    const auto text = read_text_file(file, why);
    if (!text) {
        // Names both the asset path and the resolved file, which shows where the lookup went.
        error = path + ": cannot read the clip (looked at " + file.string() + ")";
        return nullptr;
    }
    return parse_audio_clip(*text, path, error);
}

}  // namespace engine
