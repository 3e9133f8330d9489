/*
 * Registers the fields of Text, Image and InputField by name; it holds no drawing or input code.
 */
#include "ui/widgets.h"

#include "core/engine.h"

namespace engine {

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
}

void Image::describe(Describe<Image>& d) {
    d.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("raycastTarget", &Image::raycastTarget);
    // Read and written through the component's accessors, so a change passes through set_enabled.
    d.property<bool>(
        "enabled", [](const Image& i) { return i.enabled(); },
        [](Image& i, const bool& on) { i.set_enabled(on); });
}

void InputField::describe(Describe<InputField>& d) {
    d.field("text", &InputField::text).field("interactable", &InputField::interactable);
}

}  // namespace engine
