/*
 * Supplies the pointer arithmetic, overlap test and completion message that the tools build on.
 * grab has to run before follow, which only adds the stored offset to the current pointer point.
 * Both need the same depth, so that the depth cancels out and the tool keeps its own z.
 */
#include "dragkit/drag_tool.h"

#include "camera/camera.h"
#include "input/input.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

engine::Vec3 DragTool::pointer_world(float depth) const {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera)
        throw engine::MissingReference(nullptr, "the main camera (an active object tagged \"MainCamera\")");
    const engine::Vec2 pointer = engine().service<engine::Input>().pointer_position();
    return camera->screen_to_world_point(pointer.x, pointer.y, depth);
}

void DragTool::grab(float depth) {
    // A tool at x 2 pressed at world x 1.5 stores 0.5; when the pointer reaches 3, follow puts it
    // at 3.5, so it doesn't jump at the press.
    offset = object().position() - pointer_world(depth);
    engine().service<engine::Input>().set_cursor_visible(false);
}

void DragTool::follow(float depth) {
    object().set_position(pointer_world(depth) + offset);
}

void DragTool::release_cursor() {
    engine().service<engine::Input>().set_cursor_visible(true);
}

engine::Sprite& DragTool::own_sprite() const {
    return require_component<engine::Sprite>();
}

void DragTool::set_sort_order(int order) const {
    own_sprite().sortOrder = order;
}

int DragTool::sort_order() const {
    return own_sprite().sortOrder;
}

void DragTool::stop_running_tweens() const {
    if (engine::tween::has_tween(object()) && engine::tween::is_running(object()))
        engine::tween::stop(object());
}

bool in_half_box(engine::Vec2 probe, const engine::Sprite& sprite, float shift_x) {
    const engine::Vec3 at = sprite.object().position();
    const engine::Bounds local = sprite.local_bounds();
    const engine::Vec3 lo = local.min, hi = local.max;
    // The shift moves the box, not the probe: bounds from -1 to 1 at x 3 give 2.5 to 3.5, and a
    // shift of 0.5 gives 3 to 4.
    return probe.x > at.x + lo.x / 2 + shift_x && probe.y > at.y + lo.y / 2 &&
           probe.x < at.x + hi.x / 2 + shift_x && probe.y < at.y + hi.y / 2;
}

void send_completion(engine::Engine& engine, const engine::Ref<engine::GameObject>& target,
                     const std::string& action, engine::Sprite* with) {
    if (!target || action.empty()) return;
    engine.send_message(*target, action, with ? engine::Value::reference(with) : engine::Value{}, true);
}

}  // namespace game
