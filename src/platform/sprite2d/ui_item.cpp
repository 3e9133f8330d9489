/*
 * Turns a pointer going down and up again into one press, which runs the item's handlers inside
 * the engine's guard, and reads the number in the object's tag.
 */
#include "sprite2d/ui_item.h"

#include <charconv>

#include "core/engine.h"

namespace engine {

void UIItem::describe(Describe<UIItem>& d) {
    d.field("target", &UIItem::target).field("onClick", &UIItem::onClick);
    d.op("press", &UIItem::press);
}

void UIItem::press() {
    if (!is_active_and_enabled()) return;
    engine().guard(this, "press", [&] {
        if (!onClick.empty()) {
            // A target set in scene data that has gone is a missing reference, not "this object".
            GameObject& receiver = target.raw() ? target.checked() : object();
            engine().send_message(receiver, onClick, Value::reference(this), true);
        }
        if (on_pressed) on_pressed(*this);
    });
}

std::optional<int> UIItem::tag_number() const {
    const std::string& tag = object().tag();
    int value = 0;
    const char* end = tag.data() + tag.size();
    auto [ptr, ec] = std::from_chars(tag.data(), end, value);
    // The whole tag must be used up: "3a" stops before the end and gives nothing.
    if (ec != std::errc() || ptr != end || tag.empty()) return std::nullopt;
    return value;
}

void UIItem::on_pointer_down() {
    held_ = true;
}

void UIItem::on_pointer_up() {
    if (!held_) return;
    // Cleared first, so handlers already see held() as false.
    held_ = false;
    press();
}

void UIItem::on_disabled() {
    // A release that comes after disabling then presses nothing.
    held_ = false;
}

}  // namespace engine
