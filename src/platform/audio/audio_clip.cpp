#include "audio/audio_clip.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

using json = nlohmann::json;

namespace {

std::string line_and_column(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The sound file is read by a window from under assets/; a path climbing out of it is refused.
bool stays_inside_assets(const std::string& path) {
    std::filesystem::path p(path);
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::shared_ptr<const AudioClip> parse_audio_clip(std::string_view text, const std::string& path,
                                                  std::string& error) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto column = what.find("column ");
        auto colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        error = path + ": " + line_and_column(text, e.byte) + ": malformed JSON (" +
                (colon == std::string::npos ? what : what.substr(colon + 2)) + ")";
        return nullptr;
    }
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
    if (!length->is_number() || !std::isfinite(length->get<double>()) || length->get<double>() <= 0)
        return fail("length", "expected a number of seconds > 0");
    clip->length = length->get<float>();
    if (auto file = root.find("file"); file != root.end()) {
        if (!file->is_string()) return fail("file", "expected a path under assets/");
        clip->file = file->get<std::string>();
        if (!stays_inside_assets(clip->file))
            return fail("file", "\"" + clip->file + "\" is not a path under assets/");
    }
    error.clear();
    return clip;
}

std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, const std::string& path,
                                                 std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the clip (looked at " + file.string() + ")";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_audio_clip(text.str(), path, error);
}

}  // namespace engine
