#include "vehicles/TraficAI.h"

#include <algorithm>
#include <string>

namespace game {

void TraficAI::describe(engine::Describe<TraficAI>& d) {
    d.field("Points", &TraficAI::Points)
        .field("wayPoints", &TraficAI::wayPoints)
        .field("tyer", &TraficAI::tyer)
        .field("Tyer_speed", &TraficAI::Tyer_speed)
        .field("speed", &TraficAI::speed)
        .field("rotationSpeed", &TraficAI::rotationSpeed)
        .field("gravity", &TraficAI::gravity)
        .field("Human", &TraficAI::Human)
        // Run-time state, listed so the state dump and the inspector show it.
        .field("cc", &TraficAI::cc)
        .field("destination", &TraficAI::destination)
        .field("index", &TraficAI::index)
        .field("canIMove", &TraficAI::canIMove)
        .field("des", &TraficAI::des)
        .op("Rotate_Tyer", &TraficAI::Rotate_Tyer);
}

void TraficAI::report_once(const std::string& text) {
    if (reported_) return;
    reported_ = true;
    log().error("TraficAI on \"" + object().name() + "\": " + text);
}

void TraficAI::on_created() {
    const auto& children = Points->children();
    const size_t fits = std::min(children.size(), wayPoints.size());
    for (size_t i = 0; i < fits; ++i) wayPoints[i] = children[i];
    // The route keeps the length the scene gave it; waypoints beyond it are left out, and said so.
    if (fits < children.size())
        report_once("wayPoints holds " + std::to_string(wayPoints.size()) + " of the " +
                    std::to_string(children.size()) + " waypoints of \"" + Points->name() + "\"");
}

void TraficAI::on_start() {
    canIMove = true;
    index = 0;
    cc = get_component<engine::CharacterController>();
    destination = wayPoints.empty() ? nullptr : wayPoints[0];
    if (wayPoints.empty()) report_once("the route is empty; it stays where it is");
}

void TraficAI::on_frame() {
    // An empty route or an unset waypoint leaves the walker without a destination: it stands still.
    if (!destination) {
        if (!wayPoints.empty()) report_once("waypoint " + std::to_string(index) + " of the route is not set");
        return;
    }
    if (!cc) {
        report_once("no CharacterController on its object; it stays where it is");
        return;
    }
    if (canIMove) QuickMove(*destination);
    if (engine::Vec3::distance(object().position(), destination->position()) < 2) next_waypoint();
    if (!Human) turn_wheels();
}

void TraficAI::next_waypoint() {
    const int32_t length = static_cast<int32_t>(wayPoints.size());
    // Careful: after the last waypoint `index` equals the length for one frame, holding the last
    // destination; only the next arrival wraps it to 0.
    if (index < length)
        ++index;
    else
        index = 0;
    if (index < length) destination = wayPoints[static_cast<size_t>(index)];
}

void TraficAI::QuickMove(engine::GameObject& t) {
    engine::GameObject& self = object();
    const float dt = time().delta_time();
    des = t.position() - self.position();
    const engine::Quat facing = engine::Quat::look_rotation(des);
    self.set_rotation(
        engine::Quat::lerp(self.rotation(), facing, engine::clamp01(dt * static_cast<float>(rotationSpeed))));
    des = des.normalized();
    des.y -= dt * static_cast<float>(gravity);
    cc->move(des * dt * speed);
}

void TraficAI::turn_wheels() {
    // Per frame, not per second: the wheels turn at the same angle whatever the frame rate.
    if (tyer.size() < 4) report_once("tyer holds " + std::to_string(tyer.size()) + " of its 4 wheels");
    for (size_t i = 0; i < std::min<size_t>(tyer.size(), 4); ++i)
        if (tyer[i]) tyer[i]->rotate({i == 0 ? 200.0f : Tyer_speed, 0, 0});
}

void TraficAI::Rotate_Tyer() {
    for (auto& wheel : tyer)
        if (wheel) wheel->rotate({200, 0, 0});
}

}  // namespace game
