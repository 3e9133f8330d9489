#include "audio/audio.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"

namespace engine {

namespace {
bool stays_inside_assets(const std::string& path) {
    std::filesystem::path p(path);
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}
}  // namespace

void Audio::set_listener_volume(float volume) {
    if (std::isfinite(volume)) listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

std::shared_ptr<const AudioClip> Audio::clip(const AssetPath& path, std::string_view user) {
    if (auto it = clips_.find(path.path); it != clips_.end()) return it->second;
    std::string error;
    std::shared_ptr<const AudioClip> loaded;
    // Asset paths come from scene data: one that climbs out of assets/ could read any file.
    if (!stays_inside_assets(path.path))
        error = path.path + ": a clip path must name a file inside assets/";
    else
        loaded = load_audio_clip(engine_.asset_path(path.path), path.path, error);
    if (!loaded) engine_.log().error(error + " (clip of \"" + std::string(user) + "\")");
    clips_.emplace(path.path, loaded);
    return loaded;
}

}  // namespace engine
