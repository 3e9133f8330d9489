#include "render/text_entry.h"

#include "core/engine.h"
#include "input/input.h"
#include "ui/pointer_events.h"

namespace engine {

bool TextEntry::handle(const WindowEvent& e) {
    InputField* field = focus_.get();
    if (!field || !field->interactable || !field->is_active_and_enabled()) return false;
    if (e.type == WindowEvent::Type::Text) {
        field->text += e.text.data();
        return true;
    }
    if (e.type != WindowEvent::Type::KeyDown) return false;  // a release still reaches the game
    if (e.key == KeyCode::Backspace) {
        // Take off one whole UTF-8 character: its continuation bytes, then its lead byte.
        std::string& t = field->text;
        while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
        if (!t.empty()) t.pop_back();
    } else if (e.key == KeyCode::Return || e.key == KeyCode::Escape) {
        focus_ = nullptr;
    }
    return true;
}

void TextEntry::after_frame() {
    if (!engine_.service<Input>().pointer_button_down(0)) return;
    auto* pointer = engine_.find_service<PointerEvents>();
    GameObject* pressed = pointer ? pointer->pressed() : nullptr;
    InputField* field = pressed ? pressed->get_component<InputField>() : nullptr;
    focus_ = field && field->interactable ? field : nullptr;
}

}  // namespace engine
