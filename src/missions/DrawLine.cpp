/*
 * Each frame casts a ray from origin, passes the struck collider's object to react, then redraws
 * the beam. The target's tag picks the reaction: an enemy is destroyed, a car goes to car_off, and
 * the others get Fire_On from their Human or Zoombie component.
 */
#include "missions/DrawLine.h"

#include "missions/Human.h"
#include "missions/hit_targets.h"
#include "physics/collider.h"
#include "physics/physics_world.h"

namespace game {

void DrawLine::on_start() {
    lineranderer = &require_component<engine::LineRenderer>();
    // Points 0 and 1 are both written later, so the line needs at least two.
    if (lineranderer->position_count() < 2) lineranderer->set_position_count(2);
    lineranderer->set_position(0, origin->position());
    lineranderer->startWidth = 0.02f;
    lineranderer->endWidth = 0.02f;
}

void DrawLine::on_frame() {
    engine::Vec3 from = origin->position();
    engine::Vec3 ahead = origin->forward();
    engine::debug_ray(engine(), from, ahead * 30, engine::Color{1, 0, 0, 1});
    // Cleared first, so a miss leaves nothing from the previous frame's hit.
    hit = {};
    if (engine().service<engine::PhysicsWorld>().ray_cast(from, ahead, hit) && hit.collider)
        react(hit.collider->object());
    lineranderer->set_position(0, object().position());
    lineranderer->set_position(1, destination->position());
}

void DrawLine::react(engine::GameObject& target) {
    if (target.compare_tag("Enemy")) {
        log().info("Die Enemy");
        if (hit.transform) engine().destroy(*hit.transform);
    }
    if (target.compare_tag("Car")) {
        log().info("Die Enemy");
        car_off(target);
    }
    if (target.compare_tag("Human")) {
        log().info("Die Enemy");
        target.require_component<Human>().Fire_On();
    }
    if (target.compare_tag("Zoombie")) {
        log().info("Die Enemy");
        target.require_component<Zoombie>().Fire_On();
    }
    // Robots carry the Human component too, so they take the same path as humans.
    if (target.compare_tag("Robots")) {
        log().info("Die Enemy");
        target.require_component<Human>().Fire_On();
    }
}

}  // namespace game
