#include "missions/Human.h"

#include "animation/animator.h"
#include "missions/hit_targets.h"

namespace game {

namespace {
// The hit repeats every frame the laser rests on its target; the first one sets the clock.
void take_away_later(engine::Component& c) {
    if (!c.is_invoking("Off")) c.invoke("Off", 5);
}
}  // namespace

void Human::Fire_On() {
    Fire_partical->set_active(true);
    if (HasAnimator) {
        require_component<engine::Animator>().play("Idle");
    } else {
        hit_component(object(), "TraficAI").set_enabled(false);
        require_component<engine::Animator>().play(idle_Ani);
    }
    take_away_later(*this);
}

void Human::Off() {
    engine().destroy(object());
}

void Zoombie::Fire_On() {
    engine::GameObject* flames = object().child(0);
    if (!flames) throw engine::MissingReference(nullptr, "child 0 of \"" + object().name() + "\"");
    flames->set_active(true);
    hit_component(object(), "TraficAI").set_enabled(false);
    take_away_later(*this);
}

void Zoombie::Off() {
    object().set_active(false);
}

}  // namespace game
