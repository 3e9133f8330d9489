/*
 * Closes the dialog by switching off each object that children() returns, leaving the component's
 * own object alone.
 */
#include "missions/Inventory.h"

namespace game {

void Inventory::Close_Dialog() {
    for (engine::GameObject* child : object().children()) child->set_active(false);
}

}  // namespace game
