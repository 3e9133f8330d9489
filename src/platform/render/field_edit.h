// Editing a component's registered fields while the scene runs, as the inspector does: every write
// goes through the field's registry setter (the same one scene loading uses), so the component sees
// exactly what scene data could have given it. Enumerations are written by member name, references
// by the object picked for them. Kept apart from the drawing so it is tested without a window.
#pragma once
#include <string>
#include <string_view>

#include "core/registry.h"
#include "core/value.h"

namespace engine {

class Component;
class GameObject;

// Each returns "" when the field took the value, else why not (the field keeps its value).
std::string edit_field(Component& component, const FieldDesc& field, const Value& value);
std::string edit_enum_field(Component& component, const FieldDesc& field, std::string_view member);
// An object reference takes the object; a component reference takes that object's component of
// the field's type. Null clears the reference.
std::string edit_reference_field(Component& component, const FieldDesc& field, GameObject* picked);

}  // namespace engine
