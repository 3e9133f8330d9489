/*
 * Turns pointer input into notifications in two ways. The button polls the input service and, on
 * the frame of a press or release, builds its screen rectangle anew from the camera and its
 * sprite, so it follows a moving camera or button. The slider works from the collider callbacks
 * and relies on the offset stored at the press.
 */
#include "dragkit/dialog_controls.h"

#include "camera/camera.h"
#include "frontend/Utils.h"
#include "input/input.h"

namespace game {

// --- Dialogbtn -----------------------------------------------------------------------------------

void Dialogbtn::describe(engine::Describe<Dialogbtn>& d) {
    d.field("nameOfParent", &Dialogbtn::nameOfParent);
    d.field("texture1", &Dialogbtn::texture1).field("texture2", &Dialogbtn::texture2);
}

void Dialogbtn::on_start() {
    sprite = &require_component<engine::Sprite>();
}

Dialogbtn::Rect Dialogbtn::createRect() const {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera)
        throw engine::MissingReference(nullptr, "the main camera (an active object tagged \"MainCamera\")");
    const engine::Vec3 c = camera->world_to_screen_point(object().position());
    const engine::Vec3 size = sprite->local_bounds().size();
    const float w = Utils::getX(engine(), size.x * 100);
    const float h = Utils::getY(engine(), size.y * 100);
    const float screen_h = static_cast<float>(engine().app().screen_height());
    // With a screen 800 high, a centre at y 600 and h 100, top is 800 - 600 - 50 = 150.
    return {c.x - w / 2, screen_h - c.y - h / 2, w, h};
}

void Dialogbtn::on_frame() {
    const auto& input = engine().service<engine::Input>();
    const engine::Vec2 p = input.pointer_position();
    // createRect measures y from the top edge, so the pointer's y is flipped to match before the
    // test.
    const engine::Vec2 touch{p.x, static_cast<float>(engine().app().screen_height()) - p.y};
    if (input.pointer_button_down(0)) {
        if (createRect().contains(touch)) TouchDown_Click_Event.raise();
    } else if (input.pointer_button_up(0)) {
        if (createRect().contains(touch)) TouchDown_Click_Event_with_int_params.raise(nameOfParent);
    }
}

// --- Scroller ------------------------------------------------------------------------------------

void Scroller::on_pointer_down() {
    grab();
    log().info("tpuchDown");
    ActionDownEvent.raise();
}

void Scroller::on_pointer_drag() {
    const float x = pointer_world(0).x + offset.x;
    // A step beyond a limit is dropped, not clamped, so a fast drag can stop short of it.
    if (Min_X <= x && x <= Max_X) {
        log().info("movig");
        place(object(), {x, object().position().y});
    }
    ActionMoveEvent.raise();
}

void Scroller::on_pointer_up() {
    log().info("tpuch Up");
    release_cursor();
    ActionUpEvent.raise();
}

}  // namespace game
