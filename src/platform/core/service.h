// Engine services: the parts of the engine layer (input, physics, animation, tweens, UI, ...) that
// take part in the frame. Core knows only this interface; each service lives in its own folder and
// is created on first use with `engine.service<T>()` (T must be constructible from Engine&).
#pragma once

namespace engine {

class Engine;
class GameObject;

class Service {
public:
    virtual ~Service() = default;

    // The frame contract, in frame order. Every stage is optional.
    virtual void on_frame_begin() {}        // step 1, after a pending scene load (ad events, ...)
    virtual void on_sample_input() {}       // step 2
    virtual void on_pointer_events() {}     // step 3, after start hooks
    virtual void on_physics_begin() {}      // step 4, before the frame's first physics step (if any)
    virtual void on_physics_step(float) {}  // step 4, after the physics-step hooks: world step and contacts
    virtual void on_physics_end() {}        // step 4, after the frame's last physics step (if any)
    virtual void on_animate(float) {}       // step 7 (scaled delta)
    virtual void on_tween(float) {}         // step 8 (scaled delta)
    virtual void on_render() {}             // step 9, after late-frame hooks
    virtual void on_scene_unloaded() {}     // after every object of the old scene is gone
};

}  // namespace engine
