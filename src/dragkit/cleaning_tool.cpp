/*
 * Rubs dirt off up to fifteen sprites while a tool is dragged over them. Pointer down prepares the
 * tool and records where to return it; each drag event then runs handle() on every filled slot,
 * which goes to rub_step() until enough alpha has been taken off and then to finish().
 * leave_test() stops the effects when the tip moves off one of the first nine sprites. Progress is
 * kept per slot in `alphaVar` and `chk`, while `isStartParticle` and the particle system in
 * `starsOnAlphaDecrease` are shared by all slots.
 */
#include "dragkit/cleaning_tool.h"

#include <charconv>
#include <stdexcept>

#include "effects/white_alpha.h"
#include "physics/physics_2d.h"
#include "tween/tween.h"

namespace game {

namespace {

// The held tool has order 30, so the rubbing particles sort below it and the sparkles above it.
constexpr int kSparkleOrder = 200, kRubOrder = 20;

// What each sprite row does: the particle object each named tool switches to, who fades the
// overlay, and how the sprite finishes.
struct Row {
    // In these three names, null keeps whichever particle system is current.
    const char* brush;   // "toyBrush"
    const char* mop;     // "mopeTool"
    const char* duster;  // "duster"
    bool until_playing;  // start condition: not playing (else: not started)
    bool follows;        // the particles follow the tip
    bool duster_overlay, mop_overlay;
    // A and B play both star effects and tag the sprite "1"; C does neither. A and C also play the
    // red spots for "pimplePin", which B leaves out.
    char finishing;  // 'A', 'B' or 'C'
};

// Takes a slot number from 1 to 15 with no range check. Slots 1 to 4 finish as A, 5 to 9 as B and
// 10 to 15 as C.
const Row& row(int n) {
    static const Row rows[] = {
        {"blue", "red", "blue", false, true, true, true, 'A'},
        {"darkbrown", "red", "red2", false, false, true, true, 'A'},
        {"lightbrown", "yellow", "orange", false, false, true, true, 'A'},
        {"lightbrown", "yellow", "darkbrown", false, false, true, true, 'A'},
        {"black", "lightbrown", "brown", true, false, true, true, 'B'},
        {"lightbrown", "lightbrown", nullptr, true, false, false, true, 'B'},
        {"lightbrown", "lightbrown", nullptr, true, false, false, true, 'B'},
        {"black", "lightbrown", nullptr, true, false, false, true, 'B'},
        {"black", "lightbrown", nullptr, true, false, false, true, 'B'},
        {nullptr, nullptr, nullptr, false, true, false, true, 'C'},
        {nullptr, nullptr, nullptr, false, true, false, true, 'C'},
        {nullptr, nullptr, nullptr, false, true, false, false, 'C'},
        {nullptr, nullptr, nullptr, false, true, false, false, 'C'},
        {nullptr, nullptr, nullptr, false, true, false, false, 'C'},
        {nullptr, nullptr, nullptr, false, true, false, false, 'C'},
    };
    return rows[n - 1];
}

int whole_number_tag(const engine::GameObject& o) {
    int value = 0;
    const std::string& t = o.tag();
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole tag must be consumed: "2" passes, while an empty tag, "2x" or a number too large
    // for int throws.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw std::runtime_error("the dirt sprite \"" + o.name() + "\" needs a whole-number tag, not \"" + t +
                                 "\"");
    return value;
}

engine::Sprite& child3_renderer(engine::GameObject& tool) {
    engine::GameObject* c = tool.child(3);
    if (!c) throw engine::MissingReference(nullptr, "child 3 of \"" + tool.name() + "\"");
    return c->require_component<engine::Sprite>();
}

}  // namespace

// Maps slot number n, from 1 to 15, to the field spr<n> through a table of member pointers. An
// unset slot gives null, which callers skip.
engine::Sprite* DragAlphaDECMultiHalf::sprite(int n) const {
    static constexpr engine::Ref<engine::Sprite> DragAlphaDECMultiHalf::*kSlots[kCount] = {
        &DragAlphaDECMultiHalf::spr1,  &DragAlphaDECMultiHalf::spr2,  &DragAlphaDECMultiHalf::spr3,
        &DragAlphaDECMultiHalf::spr4,  &DragAlphaDECMultiHalf::spr5,  &DragAlphaDECMultiHalf::spr6,
        &DragAlphaDECMultiHalf::spr7,  &DragAlphaDECMultiHalf::spr8,  &DragAlphaDECMultiHalf::spr9,
        &DragAlphaDECMultiHalf::spr10, &DragAlphaDECMultiHalf::spr11, &DragAlphaDECMultiHalf::spr12,
        &DragAlphaDECMultiHalf::spr13, &DragAlphaDECMultiHalf::spr14, &DragAlphaDECMultiHalf::spr15};
    const engine::Ref<engine::Sprite>& slot = this->*kSlots[n - 1];
    return slot ? slot.get() : nullptr;
}

void DragAlphaDECMultiHalf::describe(engine::Describe<DragAlphaDECMultiHalf>& d) {
    using T = DragAlphaDECMultiHalf;
    d.field("closeUp", &T::closeUp).field("rectSpr", &T::rectSpr).field("decreasingVal", &T::decreasingVal);
    d.field("totalDecrease", &T::totalDecrease).field("actionName", &T::actionName);
    d.field("setPosOnUP", &T::setPosOnUP);
    d.field("spr1", &T::spr1).field("spr2", &T::spr2).field("spr3", &T::spr3).field("spr4", &T::spr4);
    d.field("spr5", &T::spr5).field("spr6", &T::spr6).field("spr7", &T::spr7).field("spr8", &T::spr8);
    d.field("spr9", &T::spr9).field("spr10", &T::spr10).field("spr11", &T::spr11).field("spr12", &T::spr12);
    d.field("spr13", &T::spr13).field("spr14", &T::spr14).field("spr15", &T::spr15);
    d.field("toolAnimation", &T::toolAnimation).field("sound", &T::sound).field("stars", &T::stars);
    d.field("stars2", &T::stars2).field("starsOnAlphaDecrease", &T::starsOnAlphaDecrease);
    d.field("targetObject", &T::targetObject).field("redspots", &T::redspots).field("sendObj", &T::sendObj);
}

// Tools with these names need `closeUp` set and a fourth child (index 3) with a sprite, since both
// are switched on at pointer down and off at release.
bool DragAlphaDECMultiHalf::is_close_up_tool() const {
    return named("tool4") || named("tool5") || named("tool6") || named("tool7");
}

void DragAlphaDECMultiHalf::on_pointer_down() {
    set_sort_order(30);
    if (stars) stars->sort_order = kSparkleOrder;
    if (stars2) stars2->sort_order = kSparkleOrder;
    if (starsOnAlphaDecrease) starsOnAlphaDecrease->sort_order = kRubOrder;
    grab();
    // Replaces any scene-set value on every grab; on_pointer_up() puts the tool back at this spot.
    setPosOnUP = position_2d();
    // Found by name: a tool called "tool4" needs an object called "tool4Particle".
    auto& own = on_named<engine::ParticleSystem>(object().name() + "Particle");
    if (own.is_playing()) own.stop();
    engine::tween::require_tween(object());
    if (engine::tween::is_running(object())) engine::tween::pause(object());
    if (is_close_up_tool()) {
        closeUp->set_active(true);
        child3_renderer(object()).set_enabled(true);
    }
    ActionDownEvent.raise();
}

void DragAlphaDECMultiHalf::on_pointer_drag() {
    follow();
    for (int n = 1; n <= kCount; ++n) {
        if (engine::Sprite* s = sprite(n)) handle(n, *s);
        if (n <= 9) leave_test(n);
    }
    ActionMoveEvent.raise();
}

void DragAlphaDECMultiHalf::handle(int n, engine::Sprite& s) {
    const engine::Vec2 probe = n == 8 || n == 9 ? position_2d() : tip();
    if (!in_half_box(probe, s) || chk[n - 1]) return;
    // The test is strict and comes before the step. From 0, with `decreasingVal` 0.25 and
    // `totalDecrease` 0.5, three events rub up to 0.75 and the fourth finishes, leaving the sprite
    // at alpha 0.25.
    if (alphaVar[n - 1] > totalDecrease)
        finish(n, s);
    else
        rub_step(n, s);
}

// Takes one step of alpha off the sprite per drag event, so progress depends on the number of
// events and not on elapsed time.
void DragAlphaDECMultiHalf::rub_step(int n, engine::Sprite& s) {
    const Row& r = row(n);
    if (n <= 9) s.object().set_tag("2");
    alphaVar[n - 1] += decreasingVal;
    if (sound && !sound->is_playing()) sound->play();
    // Rows with `until_playing` ask the particle system itself; the others rely on the shared
    // flag, which stays set until finish() or leave_test() clears it.
    const bool may_start =
        r.until_playing ? !(starsOnAlphaDecrease && starsOnAlphaDecrease->is_playing()) : !isStartParticle;
    if (starsOnAlphaDecrease && may_start) {
        const char* pick = named("toyBrush")   ? r.brush
                           : named("mopeTool") ? r.mop
                           : named("duster")   ? r.duster
                                               : nullptr;
        // Replaces the member itself, so later stops in finish(), leave_test() and on_pointer_up()
        // act on the system chosen here.
        if (pick) starsOnAlphaDecrease = &on_named<engine::ParticleSystem>(pick);
        isStartParticle = true;
        starsOnAlphaDecrease->play();
    }
    if (r.follows && starsOnAlphaDecrease)
        starsOnAlphaDecrease->object().set_position(rectSpr->object().position());
    const float alpha = 1 - alphaVar[n - 1];
    set_white_alpha(s, alpha);
    // The overlay is found by name: a sprite called "dirt" fades together with "dirtInd".
    if ((named("duster") && r.duster_overlay) || (named("mopeTool") && r.mop_overlay))
        set_white_alpha(on_named<engine::Sprite>(s.object().name() + "Ind"), alpha);
    if (n <= 4 && named("pimplePin")) {  // one rub finishes a pimple
        redspots->play();
        // Makes handle() skip this sprite from now on, so finish() is not reached for it and the
        // completion message has to be sent here.
        chk[n - 1] = true;
        send_completion(engine(), targetObject, actionName, sendObj ? &s : nullptr);
    }
}

// Runs once per sprite, since handle() skips a slot whose `chk` is set. The completion message
// therefore goes out for each sprite, not once for the tool. Slot 1 also retires the tool,
// whatever state the other slots are in.
void DragAlphaDECMultiHalf::finish(int n, engine::Sprite& s) {
    const char kind = row(n).finishing;
    chk[n - 1] = true;
    if (sound) sound->stop();
    if (kind != 'C' && stars) stars->play();
    if (kind == 'A' && stars2) stars2->play();
    isStartParticle = false;
    if (kind != 'B' && starsOnAlphaDecrease) starsOnAlphaDecrease->stop();
    if (kind != 'B' && named("pimplePin")) redspots->play();
    // Clears the "2" set while rubbing, so leave_test() ignores a finished sprite. Kind C covers
    // slots 10 to 15, which rub_step() does not tag.
    if (kind != 'C') s.object().set_tag("1");
    if (kind == 'B') {
        if (stars2) stars2->play();
        if (starsOnAlphaDecrease) starsOnAlphaDecrease->stop();
    }
    send_completion(engine(), targetObject, actionName, sendObj ? &s : nullptr);
    if (n == 1) {  // the tool has done its work: it can no longer be grabbed, nor is it drawn
        require_component<engine::BoxCollider2D>().set_enabled(false);
        own_sprite().set_enabled(false);
        if (is_close_up_tool()) child3_renderer(object()).set_enabled(false);
    }
}

// Ends a rub when the tip moves off a sprite tagged "2". `alphaVar` is kept, so coming back
// continues from the alpha already reached.
void DragAlphaDECMultiHalf::leave_test(int n) {
    engine::Sprite* s = sprite(n);
    if (!s || in_half_box(tip(), *s)) return;
    // The tag is parsed before the flag is looked at, so sprites 1 to 9 need a whole-number tag
    // even when nothing has been rubbed yet.
    if (whole_number_tag(s->object()) != 2 || !isStartParticle) return;
    s->object().set_tag("1");
    isStartParticle = false;
    if (starsOnAlphaDecrease) starsOnAlphaDecrease->stop();
}

// Puts the tool back but leaves `alphaVar` and `chk` alone, so the next grab carries on with the
// same progress.
void DragAlphaDECMultiHalf::on_pointer_up() {
    set_sort_order(10);
    place(object(), setPosOnUP);
    if (is_close_up_tool()) closeUp->set_active(false);
    if (starsOnAlphaDecrease->is_playing()) starsOnAlphaDecrease->stop();
    if (sound && sound->is_playing()) sound->stop();
    if (is_close_up_tool()) child3_renderer(object()).set_enabled(false);
    release_cursor();
    // Raised last, so listeners find the tool already returned and its close-up hidden.
    ActionUpEvent.raise();
}

}  // namespace game
