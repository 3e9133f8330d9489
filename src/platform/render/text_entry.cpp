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

// A field takes the typing when a finger lands on it, and gives it up when one lands elsewhere. The
// field's own finger is claimed by it, so this asks each finger, not the raw pointer button.
void TextEntry::after_frame() {
    auto* pointer = engine_.find_service<PointerEvents>();
    for (const InputState::Pointer& p : engine_.service<Input>().state().pointers()) {
        if (!p.down) continue;
        GameObject* pressed = pointer ? pointer->pressed(p.id) : nullptr;
        InputField* field = pressed ? pressed->get_component<InputField>() : nullptr;
        focus_ = field && field->interactable ? field : nullptr;
    }
}

}  // namespace engine
