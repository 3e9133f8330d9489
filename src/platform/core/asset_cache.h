// The asset caches of the services that share parsed files among components (animator controllers,
// audio clips). Each path is read once; a file that failed stays in the cache as null, so its one error
// line names the object that asked first and later users get null quietly. Like every asset that
// fails to load, it is a warning and the users go on with their defaults (a scene's own data is
// checked before it loads, and its faults are errors).
//
//   std::shared_ptr<const AudioClip> Audio::clip(const AssetPath& path, std::string_view user) {
//       return shared_asset(engine_, clips_, path.path, "clip", user, load_audio_clip);
//   }
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/asset_file.h"
#include "core/engine.h"

namespace engine {

template <class T>
using SharedAssets = std::map<std::string, std::shared_ptr<const T>, std::less<>>;  // null: failed

// `load(file, path, error)` reads the asset at `path` (under assets/) from `file`; `kind` names it in
// the errors ("PATH: a clip path must name a file inside assets/ (clip of "USER")").
template <class T, class Load>
std::shared_ptr<const T> shared_asset(Engine& engine, SharedAssets<T>& cache, const std::string& path,
                                      std::string_view kind, std::string_view user, Load load) {
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string what(kind);
    std::string error;
    std::shared_ptr<const T> loaded;
    // Asset paths come from scene data: one that climbs out of assets/ could read any file.
    if (!is_contained_path(path))
        error = path + ": a " + what + " path must name a file inside assets/";
    else
        loaded = load(engine.asset_path(path), path, error);
    if (!loaded) engine.log().warning(error + " (" + what + " of \"" + std::string(user) + "\")");
    cache.emplace(path, loaded);
    return loaded;
}

}  // namespace engine
