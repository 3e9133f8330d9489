/*
 * Drives the single-instrument tools by joining the shared grab, follow and release steps with
 * effects of their own. A press stores the offset and often the start position, which the drag and
 * release then use, so the press has to come first. Several start positions are static and hold
 * just the latest press of that class. The syringe counts drag steps and hands over to a routine
 * that runs across frames and shares the counter with the handlers. The toy picker chooses its
 * behaviour from its object's name.
 */
#include "dragkit/instrument_tools.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "effects/white_alpha.h"
#include "sprite2d/sprite_animator.h"
#include "tween/tween.h"

namespace game {

namespace {

// The z scale becomes 0 too, so an earlier z scale is not kept.
void set_scale_2d(engine::GameObject& o, float s) {
    o.set_local_scale({s, s, 0});
}

// Throws for a missing child, so the calling handler ends there with the index and parent named in
// the message.
engine::GameObject& child_of(engine::GameObject& parent, int index) {
    if (engine::GameObject* c = parent.child(index)) return *c;
    throw engine::MissingReference(nullptr,
                                   "child " + std::to_string(index) + " of \"" + parent.name() + "\"");
}

void set_child_order(engine::GameObject& o, int index, int order) {
    child_of(o, index).require_component<engine::Sprite>().sortOrder = order;
}

std::optional<int> whole_number(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "12" gives 12, while "12a", " 12", "+1", an empty text
    // and a number too large for int give no value.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// --- DragBones -----------------------------------------------------------------------------------

void DragBones::on_pointer_down() {
    grab();
    set_sort_order(130);
    setPosUp = position_2d();
    own_sprite().set_scale({1, 1});
    ActionDownEvent.raise();
}

void DragBones::on_pointer_drag() {
    follow();
    ActionMoveEvent.raise();
}

void DragBones::on_pointer_up() {
    set_sort_order(110);
    place(object(), setPosUp);
    // Release sets the half size outright; a different sprite scale from before the press is not
    // restored.
    own_sprite().set_scale({0.5f, 0.5f});
    release_cursor();
    ActionUpEvent.raise();
}

// --- DragColor -----------------------------------------------------------------------------------

void DragColor::on_pointer_down() {
    // Both lookups come before grab, so a missing object ends the press while the cursor is still
    // visible.
    MaskClones = &find_named("Ps_MaskClone");
    MaskObject = &find_named("P_DepthMask");
    grab();
    ActionDownEvent.raise();
}

void DragColor::on_pointer_drag() {
    follow();
    const engine::Vec3 p = object().position();
    auto& paint = on_named<engine::AudioSource>("SoundPaint");
    // Drag steps come every frame; without this test the sound would start over at each one.
    if (!paint.is_playing()) paint.play();
    engine::GameObject& stamp =
        engine().instantiate(*MaskObject, {p.x - 0.55f, p.y - 0.25f, 0}, engine::Quat());
    stamp.set_parent(MaskClones.get());
    // Set again after the parenting, this is the place that counts: a tool at (1, 1) leaves its
    // stamp at (0.8, 0.65), not at the point given to instantiate.
    stamp.set_position({p.x - 0.2f, p.y - 0.35f, 0});
    ActionMoveEvent.raise();
}

void DragColor::on_pointer_up() {
    on_named<engine::ParticleSystem>("BallParticle").play();
    release_cursor();
    ActionUpEvent.raise();
}

// --- DragKnife -----------------------------------------------------------------------------------

void DragKnife::on_pointer_down() {
    grab(0);
    setPosOnUP = position_2d();
    set_sort_order(10);
    ActionDownEvent.raise();
}

void DragKnife::on_pointer_drag() {
    // Just x follows the pointer. The knife jumps to the line at the first drag step and goes back
    // to its stored start on release.
    object().set_position({pointer_world(0).x + offset.x, kLineY, 0});
    ActionMoveEvent.raise();
}

void DragKnife::on_pointer_up() {
    place(object(), setPosOnUP);
    set_sort_order(10);
    release_cursor();
    ActionUpEvent.raise();
}

// --- DragShake -----------------------------------------------------------------------------------

bool DragShake::inside_box(engine::Vec3 p) {
    const double x = p.x, y = p.y;
    // The position is widened to double, so the limits are compared without being rounded to
    // float.
    return -2.001303 < x && x < 1.926316 && -3.518781 < y && y < 3.447724;
}

void DragShake::on_pointer_down() {
    grab();
    ActionDownEvent.raise();
}

void DragShake::on_pointer_drag() {
    const engine::Vec3 candidate = pointer_world(0) + offset;
    // A rejected candidate leaves the shaker at its last accepted place. The offset stays the
    // same, so it catches up with the pointer once a candidate is inside again.
    if (inside_box(candidate)) object().set_position(candidate);
    ActionMoveEvent.raise();
}

void DragShake::on_pointer_up() {
    release_cursor();
    ActionUpEvent.raise();
}

// --- DragSwipe -----------------------------------------------------------------------------------

void DragSwipe::on_pointer_down() {
    if (find_named("injectionFiller").compare_tag("100")) return;  // full
    grab();
    setPosOnUP = position_2d();
    z = sort_order();
    ActionDownEvent.raise();
}

// The syringe itself stays put during the drag: the candidate, the place it would have moved to,
// is only measured. Steps outside the zone raise the move notification; steps inside are counted
// and raise none.
void DragSwipe::on_pointer_drag() {
    const engine::Vec3 candidate = pointer_world(0) + offset;
    const engine::Vec3 corner = find_named("c10").position();
    const bool in_zone = candidate.x < setPosOnUP.x && candidate.y < setPosOnUP.y && candidate.x < corner.x &&
                         candidate.y < corner.y;
    if (!in_zone) {
        ActionMoveEvent.raise();
        return;
    }
    // Counts frames, not strokes, so holding still inside the zone counts as well. Steps 1 to 3
    // pass and the fourth starts the routine.
    ++counter;
    log().info("counter" + std::to_string(counter));
    if (counter > 3) {
        counter = -110;  // blocks further fills until the routine sets it back
        start_routine(onInj());
    }
}

void DragSwipe::on_pointer_up() {
    // An unfinished swipe is lost on release: three steps now and one after the next press don't
    // add up to a fill.
    counter = 0;
    set_sort_order(z);
    place(object(), setPosOnUP);
    release_cursor();
    ActionUpEvent.raise();
}

// Runs once per trigger. Triggers one to six find imgCounter at 0 to 5, raise it and show
// "filler1" and "inj1" up to "filler6" and "inj6"; the seventh finds 6 and goes on to the
// completion below.
engine::Routine DragSwipe::onInj() {
    engine::GameObject& filler = find_named("injectionFiller");
    if (imgCounter < 6) {
        ++imgCounter;
        set_white_alpha(on_named<engine::Sprite>("indC2"), 0);
        const std::string level = std::to_string(imgCounter);
        filler.require_component<engine::Sprite>().set_sprite("filler" + level);
        on_named<engine::Sprite>("INJ").set_sprite("inj" + level);
        co_await engine::wait_seconds(0.5);
        // Counting opens again halfway through the one-second pause, so the next swipe can begin
        // before "indC2" returns.
        counter = 0;
        co_await engine::wait_seconds(0.5);
        // A counter other than 0 means that a new swipe has begun since the reset, and "indC2"
        // then stays invisible.
        if (counter == 0) set_white_alpha(on_named<engine::Sprite>("indC2"), 1);
        co_return;
    }
    // on_pointer_down tests this tag, so later presses return before grabbing.
    filler.set_tag("100");
    find_named("indC2").set_active(false);  // once full it cannot be found again: a later trigger ends here
    on_named<engine::ParticleSystem>("p1").play();
    on_named<engine::AudioSource>("bell").play();
    co_await engine::wait_seconds(1);
    // Counted from the completion, the puzzle moves from about 1.5 to 3 seconds and the tool from
    // about 2.5 to 3.5, so the two moves overlap for half a second.
    engine::tween::move_to(find_named("injectionPuzzle"), {{"y", -8}, {"time", 1.5f}, {"delay", 0.5f}});
    co_await engine::wait_seconds(1);
    engine::tween::move_to(find_named("injectiontool"), {{"x", -1.53f}, {"time", 1}, {"delay", 0.5f}});
}

// --- DragToy -------------------------------------------------------------------------------------

namespace {
constexpr const char* kFamilies[] = {"bbtoy", "toy", "mtoy", "btoy", "btoyy", "rToy"};
std::string numbered(const char* family, int i) {
    return family + std::to_string(i);
}
}  // namespace

// Whole names are compared, so "bbtoy3" matches "bbtoy" with 3 and not "btoy". No two pairs form
// the same name, so f runs at most once, and not at all for other names such as "toyNeedle".
template <class F>
void DragToy::for_families(F f) const {
    for (const char* family : kFamilies)
        for (int i = 1; i <= 8; ++i) {
            const std::string name = numbered(family, i);
            if (name == object().name() && engine().find(name)) f(std::string_view(family), i);
        }
}

bool DragToy::is_animated_tool() const {
    return object().name() == "toyMagnifyngGlass" || object().name() == "toyNeedle";
}

void DragToy::on_pointer_down() {
    grab();
    setPosOnUP = position_2d();
    // Raised before the toy is changed, so listeners still see its old scale, order and children.
    ActionDownEvent.raise();
    if (is_animated_tool()) {
        auto& animator = require_component<engine::SpriteAnimator>();
        // The held tool rests on its first frame; on_pointer_up starts the animation again.
        animator.stop();
        animator.reset_to_first_frame();
    }
    for_families([this](std::string_view family, int i) {
        engine::GameObject& toy = object();
        if (family == "bbtoy") {
            // Pressing "bbtoy3" shows "toy3" at a quarter alpha, and the release sets it back to
            // 0. A missing partner is skipped without an error.
            if (engine::GameObject* shadow = engine().find(numbered("toy", i)))
                set_white_alpha(shadow->require_component<engine::Sprite>(), 0.25f);
            set_sort_order(5);
        } else if (family == "toy" || family == "btoy") {
            set_scale_2d(toy, family == "toy" ? 0.5f : 0.8f);
            set_sort_order(20);
            // Children draw one step above their toy, 21 over 20 here and 11 over 10 after
            // release. Toy number 2 needs a second child as well, or the handler ends with an
            // error.
            set_child_order(toy, 0, 21);
            if (i == 2) set_child_order(toy, 1, 21);
        } else if (family == "mtoy") {
            set_scale_2d(toy, 1.3f);
            set_sort_order(20);
        } else if (family == "btoyy") {
            if (engine::GameObject* holder = engine().find(numbered("rToy", i)))
                set_white_alpha(child_of(*holder, 0).require_component<engine::Sprite>(), 1);
        } else {  // rToy
            // The tween ends first so that it can't work against the new scale. The loop takes
            // child 0 each time because detaching one moves the rest down.
            engine::tween::stop(toy);
            while (toy.child_count() > 0) toy.child(0)->set_parent(nullptr);
            set_sort_order(23);
            set_scale_2d(toy, 0.7f);
        }
    });
}

void DragToy::on_pointer_drag() {
    follow();
    ActionMoveEvent.raise();
}

void DragToy::on_pointer_up() {
    place(object(), setPosOnUP);
    // The partner is hidden in a pass of its own, before the listeners run; the toy's other
    // changes wait until after them.
    for_families([this](std::string_view family, int i) {
        if (family != "bbtoy") return;
        if (engine::GameObject* shadow = engine().find(numbered("toy", i)))
            set_white_alpha(shadow->require_component<engine::Sprite>(), 0);
    });
    release_cursor();
    ActionUpEvent.raise();
    if (is_animated_tool()) require_component<engine::SpriteAnimator>().play();
    // Runs after the notification, so a tag set by a listener already counts here, while a scale
    // or order set by one is overwritten for the families that reset it.
    for_families([this](std::string_view family, int i) {
        engine::GameObject& toy = object();
        if (family == "btoyy") {
            // Tag 1 hides the first child of the matching "rToy" again and other numbers leave it
            // as it is. A tag that is no whole number ends the handler before the order is reset.
            const std::optional<int> tag = whole_number(toy.tag());
            if (!tag) throw std::runtime_error("the toy needs a whole-number tag, not \"" + toy.tag() + "\"");
            if (*tag == 1)
                if (engine::GameObject* holder = engine().find(numbered("rToy", i)))
                    set_white_alpha(child_of(*holder, 0).require_component<engine::Sprite>(), 0);
            set_sort_order(5);
        } else if (family == "rToy") {
            set_scale_2d(toy, 1);
            set_sort_order(1);
        } else if (family == "toy" || family == "btoy") {
            set_scale_2d(toy, 1);
            set_sort_order(10);
            set_child_order(toy, 0, 11);
            if (i == 2) set_child_order(toy, 1, 11);
        } else if (family == "mtoy") {
            set_scale_2d(toy, 1);
            set_sort_order(10);
        }
    });
}

}  // namespace game
