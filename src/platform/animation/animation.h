// The animation service: frame step 7 for every Animator, and the controller assets they share.
//
//   auto& animation = engine.service<engine::Animation>();
//   std::shared_ptr<const AnimatorController> c = animation.controller({"animators/hero.json"}, "Hero");
//
// Animators join when they are created on an active object and update in that order; disabled ones,
// and those on inactive objects, keep their state until they run again.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animator_controller.h"
#include "core/field_types.h"
#include "core/ref.h"
#include "core/service.h"

namespace engine {

class Engine;
class Animator;

class Animation : public Service {
public:
    explicit Animation(Engine& engine) : engine_(engine) {}

    // The controller at `path` under assets/, read once and shared. Null when the file is missing,
    // malformed or outside assets/: one error line per file, naming it and the place in it
    // (`user` names the object that asked first).
    std::shared_ptr<const AnimatorController> controller(const AssetPath& path, std::string_view user);

    void add(Animator& animator);
    size_t animator_count() const { return animators_.size(); }

    void on_animate(float dt) override;

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>
        controllers_;  // null: failed
};

}  // namespace engine
