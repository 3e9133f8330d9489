/*
 * Turns drag steps into gradual fading of sprites. A press grabs the tool, each drag step moves it
 * and tests a probe point against a box or the sprites, and a hit raises that sprite's counter,
 * which sets its alpha. Counters and finished flags live in the component and are not cleared on
 * release, so a half-rubbed sprite goes on from where it was at the next press. Each finished
 * sprite sends one completion message, guarded by its flag.
 */
#include "dragkit/reveal_tools.h"

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "effects/white_alpha.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

namespace {

constexpr int kSparkleOrder = 200;  // sparkles draw over every tool

// Called at every rub step; the test keeps a sound that is still running from being started again
// each time.
void play_if_silent(engine::AudioSource& source) {
    if (!source.is_playing()) source.play();
}

const char* word(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// --- One sprite ----------------------------------------------------------------------------------

void SingleReveal::rub(bool fade_out) {
    // The tool follows first, so the box test uses the position of this step. The comparisons are
    // strict: a tool exactly on an edge does not rub.
    follow();
    const engine::Vec3 at = object().position();
    if (at.x > minX && at.x < maxX && at.y > minY && at.y < maxY && !chk) {
        // The counter is tested before it is raised, so completion comes one step after it passes
        // 1. At 0.005 a step that takes about 200 steps inside the box.
        if (alphaVar > 1) {
            chk = true;
            sound->stop();
            stars->play();
            send_completion(engine(), targetObject, actionName);
        } else {
            alphaVar += 0.005f;
            play_if_silent(*sound);
            // With a counter of 0.25 the fading-out tool sets alpha 0.75 and the fading-in tool
            // 0.25.
            set_white_alpha(*spr, fade_out ? 1 - alphaVar : alphaVar);
        }
    }
    ActionMoveEvent.raise();
}

void DragAlphaDEC::on_pointer_down() {
    set_sort_order(20);
    stars->sort_order = kSparkleOrder;
    grab();
    setPosOnUP = position_2d();
    ActionDownEvent.raise();
}

void DragAlphaDEC::on_pointer_up() {
    set_sort_order(10);
    release_cursor();
    // Uses the point stored by the latest press of any DragAlphaDEC, since the field is static.
    place(object(), setPosOnUP);
    ActionUpEvent.raise();
}

void DragAlphaIN::on_pointer_down() {
    grab();
    ActionDownEvent.raise();
}

void DragAlphaIN::on_pointer_up() {
    release_cursor();
    ActionUpEvent.raise();
}

// --- Nine sprites --------------------------------------------------------------------------------

engine::Sprite* NineSprites::sprite(int n) const {
    // A table of member pointers lets the handlers loop over nine separately named fields: n = 3
    // reads entry 2, which is spr3. There is no range check, so n must be 1 to 9.
    static constexpr engine::Ref<engine::Sprite> NineSprites::*kSlots[kCount] = {
        &NineSprites::spr1, &NineSprites::spr2, &NineSprites::spr3, &NineSprites::spr4, &NineSprites::spr5,
        &NineSprites::spr6, &NineSprites::spr7, &NineSprites::spr8, &NineSprites::spr9};
    const engine::Ref<engine::Sprite>& slot = this->*kSlots[n - 1];
    return slot ? slot.get() : nullptr;
}

// The slots are members of NineSprites but are described through the concrete tool T, so both
// nine-sprite tools offer the same nine field names.
template <class T>
static void describe_nine(engine::Describe<T>& d) {
    d.field("spr1", &T::spr1).field("spr2", &T::spr2).field("spr3", &T::spr3).field("spr4", &T::spr4);
    d.field("spr5", &T::spr5).field("spr6", &T::spr6).field("spr7", &T::spr7).field("spr8", &T::spr8);
    d.field("spr9", &T::spr9);
}

// --- DragAlphaDECMulti ---------------------------------------------------------------------------

void DragAlphaDECMulti::describe(engine::Describe<DragAlphaDECMulti>& d) {
    using T = DragAlphaDECMulti;
    d.field("rectSpr", &T::rectSpr)
        .field("decreasingVal", &T::decreasingVal)
        .field("actionName", &T::actionName);
    d.field("setPosOnUP", &T::setPosOnUP);
    describe_nine(d);
    d.field("toolAnimation", &T::toolAnimation).field("sound", &T::sound).field("stars", &T::stars);
    d.field("stars2", &T::stars2).field("starsOnAlphaDecrease", &T::starsOnAlphaDecrease);
    d.field("targetObject", &T::targetObject).field("redspots", &T::redspots).field("sendObj", &T::sendObj);
}

void DragAlphaDECMulti::on_pointer_down() {
    set_sort_order(20);
    if (stars) stars->sort_order = kSparkleOrder;
    if (stars2) stars2->sort_order = kSparkleOrder;
    grab();
    setPosOnUP = position_2d();
    ActionDownEvent.raise();
}

void DragAlphaDECMulti::on_pointer_drag() {
    follow();
    // Every slot is tested at each step, so overlapping sprites can all advance in the same step.
    for (int n = 1; n <= kCount; ++n) handle(n);
    ActionMoveEvent.raise();
}

void DragAlphaDECMulti::handle(int n) {
    if (engine::Sprite* s = sprite(n)) {
        // Sprites 8 and 9 are probed with the tool's own position instead of its tip. rectSpr must
        // be set when any of slots 1 to 7 is filled.
        const engine::Vec2 probe = n <= 7 ? rectSpr->object().position().xy() : position_2d();
        if (in_half_box(probe, *s) && !chk[n - 1]) {
            if (n == 1) log().info("frstSprite0");
            if (alphaVar[n - 1] > 1)
                finish(n, *s);
            else
                rub_step(n, *s);
        }
    }
    // The rub particles belong to sprite 1: they stop when the tip leaves it, finished or not.
    if (n == 1 && spr1 && isStartParticle && !in_half_box(rectSpr->object().position().xy(), *spr1)) {
        isStartParticle = false;
        if (starsOnAlphaDecrease) starsOnAlphaDecrease->stop();
    }
}

void DragAlphaDECMulti::finish(int n, engine::Sprite& sprite) {
    // The flag keeps handle() from entering this sprite again, so the message below is sent once.
    chk[n - 1] = true;
    if (sound) sound->stop();
    if (n == 1) {
        isStartParticle = false;
        if (starsOnAlphaDecrease) starsOnAlphaDecrease->stop();
    }
    // Sparkles belong to sprites 8 and 9; slots 1 to 7 finish without them. The sprite itself
    // travels with the message only when sendObj is set.
    if (n >= 8 && stars) stars->play();
    if (is_pin()) redspots->play();
    if (n >= 8 && stars2) stars2->play();
    send_completion(engine(), targetObject, actionName, sendObj ? &sprite : nullptr);
}

void DragAlphaDECMulti::rub_step(int n, engine::Sprite& sprite) {
    // Only sprites 1 to 4 move the bar. With decreasingVal 0.01 a step lifts it by 0.0215, so a
    // counter run from 0 to 1 adds about 2.15. The pin's factor is a quarter of that, because each
    // sprite gets a single step from it: at decreasingVal 1, four sprites add 2.15 together.
    if (n <= 4) {
        engine::GameObject& bar = find_named("statusBar");
        const float k = is_pin() ? 0.5375f : 2.15f;
        const engine::Vec3 at = bar.position();
        place(bar, {at.x, at.y + k * decreasingVal});
    }
    alphaVar[n - 1] += decreasingVal;
    if (sound) play_if_silent(*sound);
    if (n == 1) {
        log().info("frstSprite");
        // The flag makes the particles start once per visit to sprite 1 rather than at every step;
        // handle() clears it when the tip leaves. Their position is still updated at each step, so
        // they trail the tip.
        if (starsOnAlphaDecrease && !isStartParticle) {
            isStartParticle = true;
            starsOnAlphaDecrease->play();
        }
        if (starsOnAlphaDecrease) starsOnAlphaDecrease->object().set_position(rectSpr->object().position());
    }
    set_white_alpha(sprite, 1 - alphaVar[n - 1]);
    // The flag is set here without waiting for the counter to pass 1, so finish() is not reached
    // for these sprites. The sprite keeps the alpha just set, 1 - decreasingVal.
    if (n <= 4 && is_pin()) {  // one rub finishes a pimple
        redspots->play();
        chk[n - 1] = true;
        send_completion(engine(), targetObject, actionName, sendObj ? &sprite : nullptr);
    }
}

void DragAlphaDECMulti::on_pointer_up() {
    set_sort_order(10);
    place(object(), setPosOnUP);
    if (sound && sound->is_playing()) sound->stop();
    release_cursor();
    ActionUpEvent.raise();
}

// --- DragAlphaINCMulti ---------------------------------------------------------------------------

void DragAlphaINCMulti::describe(engine::Describe<DragAlphaINCMulti>& d) {
    using T = DragAlphaINCMulti;
    d.field("rectSpr", &T::rectSpr).field("actionName", &T::actionName);
    d.field("istoolrepeat", &T::istoolrepeat).field("toolAnimation", &T::toolAnimation);
    describe_nine(d);
    d.field("sound", &T::sound).field("stars", &T::stars).field("stars2", &T::stars2);
    d.field("targetObject", &T::targetObject).field("sendObj", &T::sendObj);
    d.field("postionx", &T::postionx).field("positiony", &T::positiony);
}

void DragAlphaINCMulti::on_start() {
    // Only sprite 1 is hidden at the start. The others keep the alpha they came with until their
    // first rub replaces it with the counter.
    if (spr1) set_white_alpha(*spr1, 0);
}

void DragAlphaINCMulti::on_pointer_down() {
    grab();
    ActionDownEvent.raise();
    postionx = object().position().x;
    positiony = object().position().y;
    // This object is optional, hence find() with a null test.
    if (engine::GameObject* cotton = engine().find("spritCotton"))
        cotton->require_component<engine::Sprite>().sortOrder = 50;
    if (stars) stars->sort_order = kSparkleOrder;
    if (stars2) stars2->sort_order = kSparkleOrder;
    set_sort_order(30);
}

void DragAlphaINCMulti::on_pointer_drag() {
    follow();
    // The step that completes the dip does not rub yet; sprites are handled from the next one on.
    // Nothing clears the flag, so one dip lasts for all later presses.
    if (!dip)
        try_dip();
    else
        for (int n = 1; n <= kCount; ++n) handle(n);
    ActionMoveEvent.raise();
}

void DragAlphaINCMulti::try_dip() {
    const engine::Vec2 tip = rectSpr->object().position().xy();
    // "b1" must be the lower left corner and "b2" the upper right one, otherwise no tip position
    // can pass the test.
    const engine::Vec2 lo = find_named("b1").position().xy(), hi = find_named("b2").position().xy();
    if (!(tip.x > lo.x && tip.y > lo.y && tip.x < hi.x && tip.y < hi.y)) return;
    // Set first and checked by the caller, so the bowl's move and the sprite change happen once.
    // The bowl waits 1.5 s, then takes 1.5 s to reach x = -5.
    dip = true;
    engine::tween::move_to(find_named("bowl"), {{"x", -5}, {"time", 1.5f}, {"delay", 1.5f}});
    on_named<engine::Sprite>("cottonTool").set_sprite("Antiseptic_Cooten2");
}

void DragAlphaINCMulti::handle(int n) {
    engine::Sprite* s = sprite(n);
    if (!s) return;
    if (n == 1) {
        log().info("inside the sprite1");
        log().info(word(chk[0]));
    }
    const bool tip = n == 1;
    const engine::Vec2 probe = tip ? rectSpr->object().position().xy() : position_2d();
    // Sprite 1 is probed with the tip and passes 0.5 as the last argument; the others use the
    // tool's own position and 0.
    if (!in_half_box(probe, *s, tip ? 0.5f : 0) || chk[n - 1]) return;
    if (alphaVar[n - 1] > 1) {
        chk[n - 1] = true;
        if (n == 1) log().info("inside the sprite1 condition Alpha1 ");
        if (sound) sound->stop();
        if (stars) stars->play();
        if (stars2) stars2->play();
        // Only sprite 1 can travel with the message; for slots 2 to 9 the last argument is null
        // even when sendObj is set.
        send_completion(engine(), targetObject, actionName, n == 1 && sendObj ? s : nullptr);
        return;
    }
    if (n == 1) {
        // The ointment only spreads while it moves: a tip held still adds nothing.
        if (probe.x == currentposx || probe.y == currentposy) return;
        currentposx = probe.x;
        currentposy = probe.y;
        log().info("inside the sprite1 condition inc ");
    }
    // Sprite 1 needs about 100 steps and sprite 2 about 200. The rest go 0.3, 0.6, 0.9, 1.2 and
    // finish on the fifth step inside.
    alphaVar[n - 1] += n == 1 ? 0.01f : n == 2 ? 0.005f : 0.3f;
    if (sound) play_if_silent(*sound);
    set_white_alpha(*s, alphaVar[n - 1]);
}

void DragAlphaINCMulti::on_pointer_up() {
    place(object(), {postionx, positiony});
    set_sort_order(10);
    release_cursor();
    ActionUpEvent.raise();
}

}  // namespace game
