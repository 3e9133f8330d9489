/*
 * Stores the type descriptions and looks them up by scene-data name or C++ type, and supplies the
 * conversions that move loosely typed values into and out of fields. The registry owns the
 * descriptions, while both lookup maps hold plain pointers to them. Link opening and the log form
 * of values are here too.
 */
#include "core/registry.h"

#include <cmath>
#include <stdexcept>

#include "core/engine.h"

namespace engine {

// The pointer leads into the fields vector, so adding a field can leave it dangling.
const FieldDesc* TypeDesc::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpDesc* TypeDesc::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeDesc* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeDesc* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeDesc*> Registry::types() const {
    std::vector<const TypeDesc*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

const TypeDesc& Registry::insert(std::unique_ptr<TypeDesc> desc) {
    // Taken before desc is moved away. It stays valid as types_ grows, because the vector moves
    // the unique_ptrs and not the descriptions.
    const TypeDesc* raw = desc.get();
    // Two classes of one name (in different namespaces): the first keeps the scene-data name.
    if (by_name_.count(desc->name)) desc->name = desc->name + "#" + std::to_string(types_.size());
    // With two types registered, a second "Door" is stored as "Door#2", so find("Door") still
    // gives the first.
    by_name_[desc->name] = raw;
    by_type_[desc->type] = raw;
    types_.push_back(std::move(desc));
    return *raw;
}

// --- Field types ------------------------------------------------------------------------------

const std::string* FieldType::enum_name(int value) const {
    for (auto& [n, v] : enum_members)
        if (v == value) return &n;
    return nullptr;
}

// Returns a pointer because 0 is a valid member value; null means the name is unknown.
const int* FieldType::enum_value(std::string_view name) const {
    for (auto& [n, v] : enum_members)
        if (n == name) return &v;
    return nullptr;
}

// Numbers members as a C++ enum does: "Idle, Run = 5, Jump" gives 0, 5 and 6. Blank items, such as
// one after a trailing comma, use up no number. A value that does not start with a number makes
// std::stoi throw.
std::vector<std::pair<std::string, int>> parse_enum_members(std::string_view text) {
    std::vector<std::pair<std::string, int>> out;
    int next = 0;
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        // Without "=", eq is npos and substr takes the whole item.
        std::string name(trim(item.substr(0, eq)));
        if (eq != std::string_view::npos) next = std::stoi(std::string(trim(item.substr(eq + 1))));
        out.emplace_back(std::move(name), next++);
    }
    return out;
}

namespace detail {

// Gives one shared FieldType per kind and name, created on first request. Holding them by
// unique_ptr keeps earlier references valid when the table grows.
const FieldType& simple_type(FieldKind kind, const char* name) {
    static std::vector<std::unique_ptr<FieldType>> table;
    for (auto& t : table)
        if (t->kind == kind && t->name == name) return *t;
    auto t = std::make_unique<FieldType>();
    t->kind = kind;
    t->name = name;
    table.push_back(std::move(t));
    return *table.back();
}

// Bools are refused although Value::number() could convert them, and so are NaN and infinity. On
// failure out keeps its old value.
bool set_number(double& out, const Value& v) {
    if (!v.is_number()) return false;
    double d = v.number();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

// A component yields the object it sits on; null, or any other kind of Object, yields null.
GameObject* object_of(Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->object();
    return nullptr;
}

Object* as_object(GameObject* o) {
    return o;
}

}  // namespace detail

Value FieldTraits<Ref<GameObject>>::get(const Ref<GameObject>& r) {
    return Value::reference(r.get());
}

bool FieldTraits<Ref<GameObject>>::set(Ref<GameObject>& out, const Value& v) {
    // None clears the reference and counts as success, unlike a value of a wrong kind, which
    // leaves out unchanged.
    if (v.kind == Value::Kind::None) return out = nullptr, true;
    if (v.kind != Value::Kind::Ref) return false;
    out = v.ref ? detail::object_of(v.ref) : nullptr;
    return true;
}

Value FieldTraits<GameObject*>::get(GameObject* o) {
    return Value::reference(o);
}

bool FieldTraits<GameObject*>::set(GameObject*& out, const Value& v) {
    // Going through a Ref applies the same conversion rules and turns an already destroyed target
    // into null.
    Ref<GameObject> r;
    if (!FieldTraits<Ref<GameObject>>::set(r, v)) return false;
    out = r.get();
    return true;
}

// --- Values -----------------------------------------------------------------------------------

std::string Value::describe() const {
    auto num = [](double d) {
        // std::to_string writes six decimals: 1.5 starts as "1.500000" and ends as "1.5". For 100
        // the trimming stops at the point, leaving "100." and then "100", so zeros of the whole
        // part survive.
        std::string s = std::to_string(d);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    switch (kind) {
        case Kind::None:
            return "nothing";
        case Kind::Bool:
            return b ? "true" : "false";
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float:
            return num(f);
        case Kind::String:
            return "\"" + s + "\"";
        case Kind::Vec2:
            return "[" + num(v[0]) + ", " + num(v[1]) + "]";
        case Kind::Vec3:
            return "[" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + "]";
        case Kind::Vec4:
            return "[" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ", " + num(v[3]) + "]";
        case Kind::Ref: {
            if (!ref) return "null";
            // A component is described by the name of its object.
            GameObject* o = detail::object_of(ref);
            return o ? "\"" + o->name() + "\"" : "a reference";
        }
        case Kind::List:
            return "a list of " + std::to_string(list.size());
    }
    return "?";
}

// --- Application ------------------------------------------------------------------------------

bool Application::open_url(std::string_view url) {
    std::string u(url);
    auto starts = [&](const char* p) {
        std::string lower;
        for (char c : u.substr(0, std::string(p).size())) lower += static_cast<char>(std::tolower(c));
        return lower == p;
    };
    if (!starts("http://") && !starts("https://")) {
        log_.warning("refused to open \"" + u + "\": only http and https links are opened");
        return false;
    }
    // Accepted links are recorded whether or not an opener is set; refused ones never get here.
    opened_.push_back(u);
    if (opener_)
        opener_(u);
    else
        log_.info("open url: " + u);
    return true;
}

bool Registry::set_execution_order(std::string_view name, int order) {
    const TypeDesc* desc = find(name);
    if (!desc) return false;
    // find() returns a const description, so the loop looks for the owning entry, which can be
    // changed. The version rises only when the order differs, so repeating a setting returns true
    // without signalling a change.
    for (auto& t : types_)
        if (t.get() == desc && t->execution_order != order) {
            t->execution_order = order;
            ++order_version_;
        }
    return true;
}

}  // namespace engine
