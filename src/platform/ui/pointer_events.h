// Pointer events (frame step 3), the one owner of touches. Every pointer (each finger, the mouse) is
// picked on its own when it goes down: the topmost UI widget under it takes the press; otherwise the
// collider under it seen through the main camera does (3D colliders by a ray, nearest first; with an
// orthographic camera first the BoxCollider2D at the pointer's world x, y, nearest to the camera and
// then highest sort order first). The pressed object's components get on_pointer_down, then
// on_pointer_drag every frame while that pointer is held (moved or not), then on_pointer_up when it is
// released; inside those hooks the input's pointer position is that pointer's. On-screen touch
// controls on the object (TouchControl) get the pointer itself. Releasing over the Button that took
// the press clicks it.
//
// A pointer taken by a widget (a button, a touch control, an image that blocks touches) is claimed:
// it is no raw pointer-button press for game code, so tapping an on-screen button does not also
// count as a tap on the world.
//
// The service exists once something installs it: every Canvas and Button does, and a runner whose
// scenes pick colliders without any UI calls install_pointer_events at start. It is also the one
// handler of an input script's "click" lines (Input::on_click).
#pragma once
#include <string>
#include <string_view>

#include "core/math.h"
#include "core/ref.h"
#include "core/service.h"

namespace engine {

class Engine;
class GameObject;
class Input;
class Camera;

class PointerEvents : public Service {
public:
    explicit PointerEvents(Engine& engine);

    // The object a press at this screen point would go to through the UI (the widget's nearest Button
    // or InputField, else the widget itself), or null when no widget is there.
    GameObject* ui_target_at(Vec2 screen) const;
    // The object a press at this screen point would go to in the world (no UI considered), or null.
    GameObject* world_target_at(Vec2 screen) const;
    // The object holding the press of that pointer (0: the primary finger or the mouse), or null.
    GameObject* pressed(int pointer = 0) const;
    // Some finger holds a press on this widget (drawn pressed).
    bool holds_ui_press(const GameObject& widget) const;

    void on_pointer_events() override;
    void on_scene_unloaded() override;

private:
    struct Press {
        Ref<GameObject> target;
        bool ui = false;
    };
    void press(int pointer, Vec2 screen);
    void hold(int pointer);
    void release(int pointer, Vec2 screen);
    GameObject* pick_2d(Vec2 world_xy, const Camera& camera) const;
    GameObject* pick_3d(Vec2 screen, const Camera& camera) const;

    Engine& engine_;
    Input& input_;
    std::vector<Press> presses_;  // by pointer id
};

// Creates the pointer-events service if it is not there yet, and routes the input script's `click`
// lines to ui_click.
PointerEvents& install_pointer_events(Engine& engine);

// Presses and releases the Button on the active object of that name, as a tap on it would (its
// pointer-state components see the press and the release, then the bindings run). False, with one
// warning, when there is no such active object, it has no enabled Button or it is not interactable.
bool ui_click(Engine& engine, std::string_view object_name);

}  // namespace engine
