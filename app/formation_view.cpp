/*
 * Registers a named debug view that turns formation state into coloured line segments. On each
 * call the view looks up the leaders afresh, so those created later are drawn too, and leader()
 * adds the segments for one of them: first its slots, then, if it has a movement component, its
 * post-formation cells. The callback keeps a reference to the engine, which must outlive the view.
 */
#include "formation_view.h"

#include "camera/line_renderer.h"
#include "core/engine.h"
#include "formation/LdrCreate.h"
#include "formation/LdrFormationMovement.h"

namespace ironwing {

namespace {

using engine::Color;
using engine::DebugRay;
using engine::Vec3;

const Color kSlot{0.3f, 0.9f, 1, 1}, kMoved{1, 0.6f, 0.2f, 1}, kFree{0.55f, 0.6f, 0.7f, 1},
    kTaken{1, 0.9f, 0.2f, 1}, kObstructed{1, 0.2f, 0.2f, 1};

void square(std::vector<DebugRay>& out, Vec3 c, Vec3 right, Vec3 forward, float half, Color colour) {
    const Vec3 a = right * half, b = forward * half;
    // The corners go round the square, so each side runs from one to the next and the index modulo
    // 4 joins the last to the first.
    const Vec3 p[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    for (int i = 0; i < 4; ++i) out.push_back({p[i], p[(i + 1) % 4] - p[i], colour, 0});
}

void leader(std::vector<DebugRay>& out, const game::LdrCreate& create) {
    const engine::GameObject& o = create.object();
    const Vec3 right = o.right(), forward = o.forward(), lift(0, 0.05f, 0);
    for (const auto& [key, slot] : create.FormationPositions()) {
        const Vec3 home = create.v3PositionToVector(key.x, key.y) + lift;
        square(out, home, right, forward, 0.3f, kSlot);
        // Both ends carry the same lift, which cancels out. The distance is squared, so 0.01 means
        // a line appears beyond 0.1 units.
        if (const engine::GameObject* s = slot.get(); s && (s->position() + lift - home).sqr_length() > 0.01f)
            out.push_back({home, s->position() + lift - home, kMoved, 0});
    }
    const auto* movement = create.get_component<game::LdrFormationMovement>();
    if (!movement) return;
    const auto& rows = movement->PostFormSpaces();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const game::PFEStatus s = rows[r][c];
            if (s == game::PFEStatus::Form) continue;
            const Color colour = s == game::PFEStatus::Taken   ? kTaken
                                 : s == game::PFEStatus::Obstr ? kObstructed
                                                               : kFree;
            // Rows and columns count from 0, formation coordinates from the negative minimum: with
            // XMinWidth 2, column 0 lies at x = -2 and column 2 at x = 0.
            const Vec3 at = create.v3PositionToVector(static_cast<int>(c) - movement->XMinWidth(),
                                                      static_cast<int>(r) - movement->YMinDepth());
            square(out, at + lift, right, forward, 0.2f, colour);
        }
}

}  // namespace

void offer_formation_view(engine::Engine& engine) {
    engine.service<engine::DebugDraw>().add_view("formation", [&engine](std::vector<DebugRay>& out) {
        for (auto* create : engine.find_components<game::LdrCreate>()) leader(out, *create);
    });
}

}  // namespace ironwing
