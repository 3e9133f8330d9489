/*
 * Turns the onClick bindings of scene data into structs and runs them when the button is clicked.
 * Loading checks only the form of a binding; object, component and operation are looked up at each
 * click, so a misspelled type name loads quietly and shows up as a warning later. click() hands
 * the bindings one by one to run(), which finds the receiver and makes the call through the
 * engine.
 */
#include "ui/button.h"

#include "core/engine.h"
#include "input/input.h"
#include "ui/pointer_events.h"

namespace engine {

const FieldType& FieldTraits<ButtonBinding>::type() {
    static const FieldType t = [] {
        FieldType f;
        f.kind = FieldKind::Struct;
        f.name = "ButtonBinding";
        // This order is also the order of the list that get() writes and set() reads by index, so
        // all three must change together.
        f.members = {{"object", &FieldTraits<Ref<GameObject>>::type(), true},
                     {"component", &FieldTraits<std::string>::type(), true},
                     {"operation", &FieldTraits<std::string>::type(), true},
                     {"argument", &FieldTraits<Value>::type(), false}};
        return f;
    }();
    return t;
}

Value FieldTraits<ButtonBinding>::get(const ButtonBinding& b) {
    return Value::of_list({FieldTraits<Ref<GameObject>>::get(b.object), Value::of(b.component),
                           Value::of(b.operation), b.argument});
}

// Fills a local binding and moves it out only at the end, so a rejected value leaves `out` as it
// was.
bool FieldTraits<ButtonBinding>::set(ButtonBinding& out, const Value& v) {
    // Three values mean no argument and four include one; a list of two or five is refused.
    if (v.kind != Value::Kind::List || v.list.size() < 3 || v.list.size() > 4) return false;
    ButtonBinding b;
    if (!FieldTraits<Ref<GameObject>>::set(b.object, v.list[0]) ||
        !FieldTraits<std::string>::set(b.component, v.list[1]) ||
        !FieldTraits<std::string>::set(b.operation, v.list[2]))
        return false;
    if (v.list.size() == 4 && !FieldTraits<Value>::set(b.argument, v.list[3])) return false;
    out = std::move(b);
    return true;
}

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    d.op("click", &Button::click);
}

void Button::on_created() {
    install_pointer_events(engine());
}

void Button::click() {
    if (!interactable) return;
    // A binding may rewrite this list (or destroy the button): run the bindings as they were.
    const std::vector<ButtonBinding> bindings = onClick;
    for (size_t i = 0; i < bindings.size(); ++i) run(bindings[i], i);
}

namespace {

// A word from scene data becomes the operation's own argument type where it reads as one ("5" for an
// int); anything else is passed as written and the call reports a mismatch.
Value argument_for(const OpDesc& op, const Value& argument) {
    if (op.arity == 0 || argument.kind != Value::Kind::String || !op.arg) return argument;
    // Text already suits these kinds, so "5" for a string operation stays "5".
    if (op.arg->kind == FieldKind::String || op.arg->kind == FieldKind::Enum) return argument;
    return script_argument_value(argument.s);
}

}  // namespace

void Button::run(const ButtonBinding& binding, size_t index) {
    const std::string place = "\"" + object().name() + "\" Button.onClick[" + std::to_string(index) + "]";
    GameObject* target = binding.object.get();
    if (!target) {
        log().warning(place + ": the bound object is missing");
        return;
    }
    // An unknown type name leaves the receiver null and so ends in the same warning as a missing
    // component.
    const TypeDesc* type = engine().registry().find(binding.component);
    Component* receiver = nullptr;
    if (type)
        for (auto& c : target->components())
            if (!c->is_destroyed() && type->is_instance(*c)) {
                // The first live match in component order takes the call; later ones of the same
                // type are not called.
                receiver = c.get();
                break;
            }
    if (!receiver) {
        log().warning(place + ": \"" + target->name() + "\" has no " + binding.component + " component");
        return;
    }
    // Looked up on the receiver's own type, which may derive from the one the binding names.
    // Without a match the argument goes on unconverted and the call is still made.
    const OpDesc* op = receiver->type() ? receiver->type()->op(binding.operation) : nullptr;
    engine().call(*receiver, binding.operation, op ? argument_for(*op, binding.argument) : binding.argument);
}

}  // namespace engine
