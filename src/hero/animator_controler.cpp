/*
 * Turns button presses into animator states and icon colours. Both attack buttons run through
 * press(), which takes the two counters in swapped roles, so a press of one button zeroes the
 * other's count and a chain advances on successive presses of the same button. The style buttons
 * run through style(), which loads a controller at once and records the choice in three flags;
 * on_frame() reads those flags and repaints the icons. Attack states play on the Animator found on
 * `person`, while controllers are loaded into `anim`, which is a separate reference.
 */
#include "hero/animator_controler.h"

#include <string>

#include "animation/animator.h"
#include "core/engine.h"
#include "ui/button_pulse.h"
#include "ui/widgets.h"

namespace game {

namespace {

constexpr int32_t kSwapAfter = 7;
constexpr const char* kPunchChain[3] = {"frntkick", "frntkick1", "frntkick2"};
constexpr const char* kKickChain[3] = {"PunchB", "PunchBb", "PunchBbb"};

// The chain steps fall on presses 1, 2 and 5; the presses between play nothing.
const char* step_for(int32_t count, const char* const (&chain)[3]) {
    switch (count) {
        case 1:
            return chain[0];
        case 2:
            return chain[1];
        case 5:
            return chain[2];
        default:
            // A null step makes press() leave the animator alone, so whatever the last step
            // started keeps running.
            return nullptr;
    }
}

// The pulse is optional: a button without a ButtonPulse is passed over, as set_colour() passes
// over an icon without an Image.
void set_pulse(const engine::Ref<engine::GameObject>& button, bool on) {
    if (auto* pulse = button.checked().get_component<engine::ButtonPulse>()) pulse->set_enabled(on);
}

void set_colour(const engine::Ref<engine::GameObject>& icon, engine::Color colour) {
    if (auto* image = icon.checked().get_component<engine::Image>()) image->color = colour;
}

}  // namespace

void AnimatorControler::describe(engine::Describe<AnimatorControler>& d) {
    d.field("Punchimg1", &AnimatorControler::Punchimg1)
        .field("Kickedimg2", &AnimatorControler::Kickedimg2)
        .field("Powerimg3", &AnimatorControler::Powerimg3)
        .field("punch2btn", &AnimatorControler::punch2btn)
        .field("kick2btn", &AnimatorControler::kick2btn)
        .field("person", &AnimatorControler::person)
        .field("anim", &AnimatorControler::anim)
        .field("punch", &AnimatorControler::punch)
        .field("Kick", &AnimatorControler::Kick)
        .field("Power", &AnimatorControler::Power)
        .field("ispunches", &AnimatorControler::ispunches)
        .field("iskick", &AnimatorControler::iskick)
        .field("ispower", &AnimatorControler::ispower)
        .field("ab", &AnimatorControler::ab)
        .field("c", &AnimatorControler::c)
        .field("a", &AnimatorControler::a);
    d.op("punchbtn", &AnimatorControler::punchbtn)
        .op("Kickbtn", &AnimatorControler::Kickbtn)
        .op("Punches", &AnimatorControler::Punches)
        .op("Kicked", &AnimatorControler::Kicked)
        .op("Powers", &AnimatorControler::Powers)
        .op("imghhh", &AnimatorControler::imghhh)
        .op("btnpunch", &AnimatorControler::btnpunch)
        .op("btnkick", &AnimatorControler::btnkick)
        .op("btndelay", &AnimatorControler::btndelay);
}

// The flags are also described fields, so values that came from scene data are dropped here and no
// icon is coloured until a style is chosen.
void AnimatorControler::on_start() {
    ispunches = iskick = ispower = false;
}

void AnimatorControler::on_frame() {
    if (ispunches) {
        highlight(Punchimg1, Kickedimg2, Powerimg3);
        log().info("sdda");
    }
    if (iskick) highlight(Kickedimg2, Powerimg3, Punchimg1);
    if (ispower) highlight(Powerimg3, Kickedimg2, Punchimg1);
    if (a > 0) start_routine(clear_delay());
}

engine::Routine AnimatorControler::clear_delay() {
    co_await engine::wait_seconds(2);
    a = 0;
}

void AnimatorControler::punchbtn() {
    press(ab, c, punch2btn, kick2btn, kPunchChain);
}

void AnimatorControler::Kickbtn() {
    press(c, ab, kick2btn, punch2btn, kKickChain);
}

void AnimatorControler::press(int32_t& count, int32_t& other, const ObjectRef& own, const ObjectRef& partner,
                              const char* const (&chain)[3]) {
    // Counting comes before the lookup, so the first press is step 1. `count` and `other` refer to
    // ab and c themselves, and the changes outlast the call.
    ++count;
    set_pulse(own, true);
    set_pulse(partner, false);
    other = 0;
    if (const char* state = step_for(count, chain)) play_on_person(state);
    // Seven presses of punchbtn() take ab to 7: the seventh plays nothing, hides punch2btn, shows
    // kick2btn and sets ab back to 0. Both counts are then 0, so the partner begins its own chain
    // at step 1; its pulse stays off until it is first pressed.
    if (count == kSwapAfter) {
        own.checked().set_active(false);
        partner.checked().set_active(true);
        count = 0;
    }
}

void AnimatorControler::play_on_person(std::string_view state) {
    engine::GameObject& who = person.checked();
    auto* animator = who.get_component<engine::Animator>();
    // A missing Animator costs only the animation: press() goes on to its swap check after this
    // return.
    if (!animator) {
        log().warning("\"" + object().name() + "\": AnimatorControler.person \"" + who.name() +
                      "\" has no Animator; \"" + std::string(state) + "\" is not played");
        return;
    }
    animator->play(state);
}

void AnimatorControler::Punches() {
    style(punch, true, false, false);
}
void AnimatorControler::Kicked() {
    style(Kick, false, true, false);
}
void AnimatorControler::Powers() {
    style(Power, false, false, true);
}
// Loads the same controller as Kicked() but bypasses style(), so the flags and the icon colours
// stay as they were.
void AnimatorControler::imghhh() {
    anim.checked().set_controller(Kick);
}

// Overwrites all three flags together, which keeps at most one of them set and on_frame() from
// painting two icons red in turn. The colours follow when on_frame() next runs.
void AnimatorControler::style(const engine::AssetPath& controller, bool punches, bool kicks, bool powers) {
    anim.checked().set_controller(controller);
    ispunches = punches;
    iskick = kicks;
    ispower = powers;
}

void AnimatorControler::highlight(const ObjectRef& red, const ObjectRef& white1, const ObjectRef& white2) {
    set_colour(red, engine::Color::red());
    set_colour(white1, engine::Color::white());
    set_colour(white2, engine::Color::white());
}

}  // namespace game
