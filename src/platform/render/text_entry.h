// Typing into a text field: the InputField the pointer pressed last takes what is typed at its end;
// Backspace takes the last character off, Return or Escape (or a press elsewhere) ends the typing.
// While a field takes the typing, key presses do not reach the game, so typing a W flies nobody.
#pragma once
#include "core/ref.h"
#include "render/input_mapper.h"
#include "ui/widgets.h"

namespace engine {

class Engine;

class TextEntry {
public:
    explicit TextEntry(Engine& engine) : engine_(engine) {}

    // True when the event was typing and the game must not see it.
    bool handle(const WindowEvent& event);
    // After each frame: a new press picks the field under it, or ends the typing.
    void after_frame();
    InputField* focused() const { return focus_.get(); }

private:
    Engine& engine_;
    Ref<InputField> focus_;
};

}  // namespace engine
