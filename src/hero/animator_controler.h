// AnimatorControler: the punch and kick panel. Two attack buttons play a three-step attack chain on a
// character's animator by the count of successive presses, swapping places after seven presses;
// three style buttons load the punch, kick or power controller into an animator and mark the chosen
// style's icon red and the other two white. It talks to no other game component: scene buttons call
// its operations.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/component.h"
#include "core/field_types.h"
#include "core/ref.h"
#include "core/registry.h"
#include "core/routine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class AnimatorControler : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // Scene-set.
    ObjectRef Punchimg1, Kickedimg2, Powerimg3;  // the style icons, each with an Image
    ObjectRef punch2btn, kick2btn;               // the attack buttons, each with a ButtonPulse
    ObjectRef person;                            // the character whose attack states are played
    engine::Ref<engine::Animator> anim;          // the animator the style buttons reload
    engine::AssetPath punch, Kick, Power;        // the style controllers

    // Run-time.
    bool ispunches = false, iskick = false, ispower = false;
    int32_t ab = 0;  // presses of the first attack button
    int32_t c = 0;   // presses of the second attack button
    int32_t a = 0;   // presses of btndelay

    // Bound to buttons in scene data.
    void punchbtn();
    void Kickbtn();
    void Punches();
    void Kicked();
    void Powers();
    void imghhh();
    void btnpunch() { c = 0; }
    void btnkick() { ab = 0; }
    void btndelay() { ++a; }

    static void describe(engine::Describe<AnimatorControler>& d);

protected:
    void on_start() override;
    void on_frame() override;

private:
    // One press of an attack button: counts it, resets the other button's count, plays the chain's
    // step for this count and, at the seventh press, hands over to the other button.
    void press(int32_t& count, int32_t& other, const ObjectRef& own, const ObjectRef& partner,
               const char* const (&chain)[3]);
    void play_on_person(std::string_view state);
    void style(const engine::AssetPath& controller, bool punches, bool kicks, bool powers);
    void highlight(const ObjectRef& red, const ObjectRef& white1, const ObjectRef& white2);
    engine::Routine clear_delay();
};

}  // namespace game
