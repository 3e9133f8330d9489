/*
 * Pairs pieces with slots by child index at start, then polls each frame for a presented piece
 * whose collider box meets its slot's. place() retags and counts that piece, then either has
 * postPieceAdjusting() present another or sends the completion message. The piece tags are the
 * state that drives this loop. Nothing here presents the first piece, so one must already carry
 * "1" for play to begin.
 */
#include "dragkit/JigSaw.h"

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "physics/physics_2d.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

namespace {

// World boxes of the two colliders overlap; touching counts.
bool boxes_meet(const engine::GameObject& a, const engine::GameObject& b) {
    const engine::Bounds p = a.require_component<engine::BoxCollider2D>().bounds();
    const engine::Bounds q = b.require_component<engine::BoxCollider2D>().bounds();
    // Both axes must overlap: x ranges 0 to 2 and 2 to 4 pass, but y ranges 0 to 1 and 3 to 4
    // still reject the pair.
    return p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y;
}

}  // namespace

void JigSaw::on_start() {
    engine::GameObject& slots = engine().find_required("settledObjects");
    engine::GameObject& pieces = engine().find_required("setUpObjects");
    for (int i = 0; i < slots.child_count(); ++i) {
        setUpObjects.push_back(pieces.child(i));
        settledObjects.push_back(slots.child(i));
    }
    // With too few pieces the list holds null entries, so on_frame() must not touch the lists
    // unless this is true.
    ready_ = slots.child_count() == kPieces && pieces.child_count() == kPieces;
    if (!ready_)
        log().error("JigSaw on \"" + object().name() + "\": needs " + std::to_string(kPieces) +
                    " slots under \"settledObjects\" and as many pieces under \"setUpObjects\", has " +
                    std::to_string(slots.child_count()) + " and " + std::to_string(pieces.child_count()));
}

void JigSaw::on_frame() {
    if (!ready_) return;
    for (size_t i = 0; i < setUpObjects.size(); ++i)
        if (setUpObjects[i]->compare_tag("1") && boxes_meet(*setUpObjects[i], *settledObjects[i]))
            place(static_cast<int>(i));
}

void JigSaw::place(int i) {
    engine::GameObject& piece = *setUpObjects[i];
    engine::GameObject& slot = *settledObjects[i];
    // Retagged first, so that on_frame() cannot place the piece twice and postPieceAdjusting()
    // does not count it as waiting.
    piece.set_tag("2");
    start_routine(starsAnim(&slot));
    ++objCounter;
    piece.require_component<engine::Sprite>().set_enabled(false);
    slot.require_component<engine::Sprite>().set_enabled(true);
    engine::tween::punch_scale(slot, {{"x", 0.2f}, {"y", 0.2f}, {"time", 1}});
    // The inactive piece stays in the list, where its tag "2" still marks it as placed.
    piece.set_active(false);
    // Placements 1 to 21 present another piece; the 22nd sends the message instead, or nothing
    // when no name is set.
    if (objCounter != static_cast<int>(setUpObjects.size()))
        postPieceAdjusting();
    else if (!CompleteionCallBack.empty())
        engine().send_message(object(), CompleteionCallBack, {}, true);
}

void JigSaw::postPieceAdjusting() {
    int waiting = 0;
    // Each waiting piece adds 1: with 5 placed and none presented, 17 remain.
    for (auto& p : setUpObjects) waiting += !p->compare_tag("1") && !p->compare_tag("2");
    // Scene data with a second piece tagged "1" would leave nothing to draw: never spin for ever.
    if (waiting == 0) {
        log().error("JigSaw on \"" + object().name() + "\": no waiting piece left to present");
        return;
    }
    int index = 0;
    // Draws again whenever it hits a presented or placed piece. The count above guarantees that
    // there is a piece to find, though late in the game it may take many draws.
    do {
        index = engine().random().range_int(0, kPieces - 1);
        log().info("random piece is " + std::to_string(index));
    } while (setUpObjects[index]->compare_tag("1") || setUpObjects[index]->compare_tag("2"));
    engine::GameObject& piece = *setUpObjects[index];
    piece.set_tag("1");
    // The sound comes half a second in, while the flight started below, with a time of 1, is still
    // under way.
    start_routine(
        delayed_play(&engine().find_required("thinkSound").require_component<engine::AudioSource>(), 0.5));
    const engine::Vec3 to = engine().find_required("pPos").position();
    engine::tween::move_to(piece, {{"x", to.x}, {"y", to.y}, {"time", 1}, {"easeType", "easeInOutBack"}});
    engine::tween::rotate_to(piece, {{"z", 900}, {"speed", 220}, {"easeType", "linear"}});
}

engine::Routine JigSaw::delayed_play(engine::Ref<engine::AudioSource> source, double delay) {
    co_await engine::wait_seconds(delay);
    source->play();
}

engine::Routine JigSaw::starsAnim(engine::Ref<engine::GameObject> slot) {
    const int n = engine().random().range_int(1, 4);
    engine().find_required("SPARKLE" + std::to_string(n)).require_component<engine::AudioSource>().play();
    // One star object serves every slot, so it is moved to the slot before its particles play.
    engine::GameObject& star = engine().find_required("newStar");
    star.set_position(slot->position());
    auto& particles = star.require_component<engine::ParticleSystem>();
    particles.play();
    engine::Ref<engine::ParticleSystem> effect = &particles;
    co_await engine::wait_seconds(0.5);
    effect->stop();
}

}  // namespace game
