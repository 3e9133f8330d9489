/*
 * Limits the listener volume, ignoring values that are not finite, and looks clips up through the
 * map that sources share.
 */
#include "audio/audio.h"

#include <algorithm>
#include <cmath>

#include "core/asset_cache.h"

namespace engine {

void Audio::set_listener_volume(float volume) {
    if (std::isfinite(volume)) listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

std::shared_ptr<const AudioClip> Audio::clip(const AssetPath& path, std::string_view user) {
    return shared_asset(engine_, clips_, path.path, "clip", user, load_audio_clip);
}

}  // namespace engine
