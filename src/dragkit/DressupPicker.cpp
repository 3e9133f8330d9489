/*
 * Turns button releases into outfit changes. Each button's numbered event leads to pick(), which
 * shows one child of `outfits`, hides its siblings and messages `targetObject` if `worn_` has not
 * yet seen that number.
 */
#include "dragkit/DressupPicker.h"

namespace game {

void DressupPicker::describe(engine::Describe<DressupPicker>& d) {
    d.field("buttons", &DressupPicker::buttons).field("outfits", &DressupPicker::outfits);
    d.field("targetObject", &DressupPicker::targetObject).field("actionName", &DressupPicker::actionName);
}

void DressupPicker::on_start() {
    const engine::Ref<DressupPicker> self = this;  // the buttons may outlive it
    for (auto& button : buttons) {
        if (!button) continue;
        button->TouchDown_Click_Event.add([self] {
            if (self) self->log().info("item pressed");
        });
        button->TouchDown_Click_Event_with_int_params.add([self](int item) {
            if (self) self->engine().guard(self.get(), "pick", [&] { self->pick(item); });
        });
    }
}

void DressupPicker::pick(int item) {
    log().info("picked item " + std::to_string(item));
    engine::GameObject* outfit = outfits->child(item - 1);
    // Thrown before anything is switched, so a bad number leaves the current outfit on.
    if (!outfit)
        throw engine::MissingReference(
            nullptr, "outfit " + std::to_string(item) + " under \"" + outfits->name() + "\"");
    for (engine::GameObject* o : outfits->children()) o->set_active(o == outfit);
    // The insert is tested first, so an item is remembered as worn even when no target or action
    // is set.
    if (worn_.insert(item).second && targetObject && !actionName.empty())
        engine().send_message(*targetObject, actionName, engine::Value::reference(outfit), true);
}

}  // namespace game
