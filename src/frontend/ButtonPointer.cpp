/*
 * Turns the pointer's down and up callbacks into the `pressing` flag.
 */
#include "frontend/ButtonPointer.h"

namespace game {

void ButtonPointer::on_pointer_down() {
    pressing = true;
}

void ButtonPointer::on_pointer_up() {
    pressing = false;
}

}  // namespace game
