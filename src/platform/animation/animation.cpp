#include "animation/animation.h"

#include <algorithm>

#include "animation/animator.h"
#include "core/engine.h"

namespace engine {

namespace {
// Asset paths come from scene data: one that climbs out of assets/ could read any file.
bool stays_inside_assets(const std::string& path) {
    std::filesystem::path p(path);
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}
}  // namespace

std::shared_ptr<const AnimatorController> Animation::controller(const AssetPath& path,
                                                                std::string_view user) {
    if (auto it = controllers_.find(path.path); it != controllers_.end()) return it->second;
    std::string error;
    std::shared_ptr<const AnimatorController> loaded;
    if (!stays_inside_assets(path.path)) {
        error = path.path + ": a controller path must name a file inside assets/";
    } else {
        loaded = load_animator_controller(engine_.asset_path(path.path), path.path, error);
    }
    if (!loaded) engine_.log().error(error + " (controller of \"" + std::string(user) + "\")");
    controllers_.emplace(path.path, loaded);
    return loaded;
}

void Animation::add(Animator& animator) {
    animators_.emplace_back(animator);
}

void Animation::on_animate(float dt) {
    // Animators created by the hooks below join next frame.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->is_active_and_enabled()) engine_.guard(a, "animate", [&] { a->animate(dt); });
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace engine
