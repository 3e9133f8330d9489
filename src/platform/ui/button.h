// Button: a widget that runs its bindings when clicked (pressed and released over it). Each binding
// names an object, a component type on it, one of that type's registered operations and an optional
// argument; scene data writes them as
//
//   "onClick": [ { "object": "levels", "component": "LevelsSceneScript", "operation": "LoadLevels",
//   "argument": 5 },
//                { "object": "ui", "component": "ButtonsRaycasting", "operation": "clickss" } ]
//
// A click on a button that is not interactable does nothing. Pointer press and release still reach
// the components of the button's object (pointer-state components such as a held-pedal flag).
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/field_types.h"
#include "core/ref.h"
#include "core/registry.h"
#include "core/value.h"

namespace engine {

class GameObject;

struct ButtonBinding {
    Ref<GameObject> object;
    std::string component;  // the registered type name ("GAMEStates"); a base type's name matches too
    std::string operation;  // a registered operation of that type
    Value argument;         // none: called without one; a string is read as the operation's argument type
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    // Runs every binding in order, if interactable. A missing object, component type or component is
    // one warning naming the button and the binding, and the remaining bindings still run.
    void click();

    static void describe(Describe<Button>& d);

protected:
    void on_created() override;

private:
    void run(const ButtonBinding& binding, size_t index);
};

template <>
struct FieldTraits<ButtonBinding> {
    static const FieldType& type();
    static Value get(const ButtonBinding& b);
    static bool set(ButtonBinding& out, const Value& v);
};

}  // namespace engine
