// The plain widgets: Text, Image and InputField. They sit on an object with a UiRect; an Image (unless
// its raycastTarget is off) and an InputField take the pointer over their rectangle, so whatever lies
// beneath gets no touch there (a Text does not, so a caption never hides the button under it).
#pragma once
#include <string>

#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    int fontSize = 14;  // reference pixels
    Color color = Color::black();

    static void describe(Describe<Text>& d);
};

class Image : public Component {
public:
    Color color = Color::white();  // alpha 0 hides it, but it still takes the pointer while enabled
    std::string sprite;            // the sprite shown, by name; empty: a plain rectangle in `color`
    bool raycastTarget = true;     // takes touches over its rectangle (off: decoration only)

    static void describe(Describe<Image>& d);
};

class InputField : public Component {
public:
    std::string text;
    bool interactable = true;

    static void describe(Describe<InputField>& d);
};

}  // namespace engine
