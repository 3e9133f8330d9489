// A small scene for driving the real hero: a wide ground box tagged "Ground", a camera object tagged
// "MainCamera", and the hero (capsule, body, animator with the game's ground controller, HeroCtrl)
// standing on the ground at the origin. Input goes through the engine's own touch-controls state.
#pragma once
#include <functional>
#include <string>

#include "animation/animator.h"
#include "camera/camera.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "hero/hero_camera.h"
#include "hero/hero_ctrl.h"
#include "input/input.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "support/test_engine.h"

namespace hero_test {

// Runs a callback in every physics step, after the hero's own step and before the world moves.
struct StepProbe : engine::Component {
    std::function<void()> each;
    int steps = 0;
    void on_physics_step() override {
        ++steps;
        if (each) each();
    }
};

struct SceneOptions {
    bool weapons = false;      // all nine weapon models under the hero
    bool hero_camera = false;  // a HeroCamera rig on the hero, placing the camera object
    engine::Vec3 hero_at{0, 0, 0};
    double fixed_step = 1.0 / 60;  // one physics step per frame unless a test asks otherwise
};

class HeroScene {
public:
    explicit HeroScene(SceneOptions options = {});

    engine::Engine& e() { return *eng; }
    engine::InputState& input() { return eng->service<engine::Input>().state(); }
    engine::Animator& anim() { return *animator; }

    // Frame helpers. Input queued before a frame is seen in that frame.
    void frame() { eng->step_frame(); }
    void frames(int n) { eng->run_frames(n); }
    void seconds(double s) { eng->run_seconds(s); }
    // Presses `key` for exactly one frame (released in the next).
    void tap(engine::KeyCode key);
    void tap_button(const char* name);
    // The hero lands on the ground at spawn, which holsters the selected weapon; this waits until
    // that holster and its lock are over.
    void settle() { seconds(1); }
    // Runs frames until at least one physics step has run in the last one.
    void frame_with_step();

    engine::AnimatorStateInfo state() const { return animator->current_state_info(0); }
    engine::Renderer& renderer_of(const engine::Ref<engine::GameObject>& model) {
        return *game::model_renderer(model);
    }

    iwtest::TestEngine eng;
    engine::GameObject* ground = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* player = nullptr;
    game::HeroCtrl* hero = nullptr;
    game::HeroCamera* rig = nullptr;
    engine::Body* body = nullptr;
    engine::Animator* animator = nullptr;
    StepProbe* probe = nullptr;
};

}  // namespace hero_test
