/*
 * Keeps the list of animators and advances each active, enabled one once per frame, and hands out
 * controllers through a cache keyed by path.
 */
#include "animation/animation.h"

#include <algorithm>

#include "animation/animator.h"
#include "core/asset_cache.h"

namespace engine {

std::shared_ptr<const AnimatorController> Animation::controller(const AssetPath& path,
                                                                std::string_view user) {
    return shared_asset(engine_, controllers_, path.path, "controller", user, load_animator_controller);
}

void Animation::add(Animator& animator) {
    animators_.emplace_back(animator);
}

void Animation::on_animate(float dt) {
    // Animators created by the hooks below join next frame.
    const size_t count = animators_.size();
    // Indexed because a hook may call add(), which can reallocate the vector and would invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->is_active_and_enabled()) engine_.guard(a, "animate", [&] { a->animate(dt); });
    }
    // Emptied references are removed only after the pass, so the indices above stay valid.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace engine
