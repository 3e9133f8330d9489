/*
 * Checks a value and hands it to the field's setter, reporting refusals as text; the enum and
 * reference versions first turn a member name or a picked object into a Value and then go through
 * edit_field(), so its checks cover them too.
 */
#include "render/field_edit.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

namespace {

bool finite(const Value& v) {
    if (v.kind == Value::Kind::Float) return std::isfinite(v.f);
    for (float x : v.v)
        if (!std::isfinite(x)) return false;
    // Lists are searched to any depth, so one bad number inside a nested item rejects the whole
    // edit.
    for (const Value& item : v.list)
        if (!finite(item)) return false;
    return true;
}

}  // namespace

std::string edit_field(Component& c, const FieldDesc& f, const Value& value) {
    // A NaN typed into a number would spread through physics and layout before anyone sees it.
    if (!finite(value)) return f.name + ": not a finite number";
    // A field without a setter is refused with the same message as a value of the wrong type.
    if (!f.set || !f.set(c, value))
        return f.name + ": a " + f.type->name + " cannot take " + value.describe();
    return "";
}

std::string edit_enum_field(Component& c, const FieldDesc& f, std::string_view member) {
    // Fields of other kinds give null here and so fail as having no such member.
    const int* number = f.type->kind == FieldKind::Enum ? f.type->enum_value(member) : nullptr;
    if (!number) return f.name + ": " + f.type->name + " has no member \"" + std::string(member) + "\"";
    return edit_field(c, f, Value::of(static_cast<int64_t>(*number)));
}

std::string edit_reference_field(Component& c, const FieldDesc& f, GameObject* picked) {
    const FieldType& t = *f.type;
    if (t.kind != FieldKind::ObjectRef && t.kind != FieldKind::ComponentRef)
        return f.name + ": not a reference";
    if (!picked) return edit_field(c, f, Value::reference(nullptr));
    if (t.kind == FieldKind::ObjectRef) return edit_field(c, f, Value::reference(picked));
    // A type with no lookup function ends in the same refusal as an object lacking the component.
    Component* target = t.find_component ? t.find_component(*picked) : nullptr;
    if (!target) return f.name + ": \"" + picked->name() + "\" has no " + t.name;
    return edit_field(c, f, Value::reference(target));
}

}  // namespace engine
