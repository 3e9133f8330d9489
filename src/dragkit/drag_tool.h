// The grab-and-follow mechanic every tool of the touch-drag kit shares. A tool is a scene object with
// a Sprite, a BoxCollider2D (so the pointer finds it through the orthographic main camera) and one
// tool component derived from DragTool. The engine calls on_pointer_down when the pointer goes down
// on the collider, on_pointer_drag every frame while it is held (moved or not) and on_pointer_up on
// release; each tool builds its handlers from the steps below:
//
//   grab(depth)    offset = tool position - world point of the pointer; hides the cursor
//   follow(depth)  tool position = world point of the pointer + offset (the offset's z keeps the z)
//   release_cursor shows the cursor again
//
// The three notifications are raised last in the handlers unless a tool says otherwise; one without
// listeners is not raised. A missing scene object or component named by a tool is one log line
// naming it, and the handler that met it ends there (later steps and its notification skipped).
#pragma once
#include <string>
#include <string_view>

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "core/engine.h"
#include "dragkit/notification.h"
#include "sprite2d/sprite.h"

namespace game {

class DragTool : public engine::Component {
public:
    Notification<> ActionDownEvent, ActionMoveEvent, ActionUpEvent;

    // The main camera's world point of the pointer at this depth (the main camera must exist).
    engine::Vec3 pointer_world(float depth) const;

    const engine::Vec3& grab_offset() const { return offset; }

protected:
    void grab(float depth = 0);
    void follow(float depth = 0);
    void release_cursor();

    // The tool's own sprite and its draw order.
    engine::Sprite& own_sprite() const;
    void set_sort_order(int order) const;
    int sort_order() const;
    engine::Vec2 position_2d() const { return object().position().xy(); }
    // Sets a 2D position: z becomes 0.
    static void place(engine::GameObject& object, engine::Vec2 at) { object.set_position({at.x, at.y, 0}); }

    engine::GameObject& find_named(std::string_view name) const { return engine().find_required(name); }
    // The component a named scene object must carry.
    template <class T>
    T& on_named(std::string_view name) const {
        return find_named(name).template require_component<T>();
    }

    // Ends the tool's tweens when it has a running tween record.
    void stop_running_tweens() const;

    engine::Vec3 screenPoint;  // its z (always 0) is the depth of the pointer's world point
    engine::Vec3 offset;
};

// The half box of a sprite: half its local bounds around its world position, scale and rotation not
// applied, all four limits strict.
bool in_half_box(engine::Vec2 probe, const engine::Sprite& sprite, float shift_x = 0);

// The completion message of the reveal tools: `action` to `target` when both are set, with the
// finished sprite as its argument when `with` is given; a missing receiver is one error line.
void send_completion(engine::Engine& engine, const engine::Ref<engine::GameObject>& target,
                     const std::string& action, engine::Sprite* with = nullptr);

}  // namespace game
