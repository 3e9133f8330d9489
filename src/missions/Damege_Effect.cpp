/*
 * Both entry points schedule Off by name through invoke, and Off hides the Image.
 */
#include "missions/Damege_Effect.h"

#include "ui/widgets.h"

namespace game {

void Damege_Effect::on_enabled() {
    invoke("Off", 3);
}

void Damege_Effect::Start_Damage_Effect() {
    invoke("Off", 3);
}

void Damege_Effect::Off() {
    require_component<engine::Image>().set_enabled(false);
}

}  // namespace game
