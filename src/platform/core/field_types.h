// How each C++ field type of a component reads and writes as a Value, and what scene data must hold
// for it. FieldTraits<F> exists for every type a scene-set field, an operation argument or a message
// may carry.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/value.h"

namespace engine {

class GameObject;
class Component;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Quat,
    Enum,
    LayerMask,
    ObjectRef,
    ComponentRef,
    Asset,
    List,
    // Struct: named members (scene data: an object); its Value is a List of the members'
    // values in member order, None for an optional member the data leaves out.
    Struct,
    // Any: one loosely typed scalar (scene data: null, true/false, a number or a string).
    Any
};

struct FieldType;
struct FieldMember {
    std::string name;
    const FieldType* type = nullptr;
    bool required = true;
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    std::string name;                                       // for messages: "float", "Ref<Text>", "BaseState"
    std::vector<std::pair<std::string, int>> enum_members;  // Enum: names and values
    const FieldType* element = nullptr;                     // List: the element type
    // ComponentRef: finds the referenced component type on an object (null when absent).
    std::function<Component*(GameObject&)> find_component;
    // ComponentRef: whether a component is of the referenced type (lets a loader check a reference
    // before any object exists).
    std::function<bool(const Object&)> accepts;
    std::string asset_folder;          // Asset: the folder under assets/ it lives in, "" for anywhere
    std::vector<FieldMember> members;  // Struct: the members in order

    const std::string* enum_name(int value) const;
    const int* enum_value(std::string_view name) const;
};

// A set of layers (bit i = layer i). Scene data writes it as a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask nothing() { return LayerMask(0); }
    static constexpr LayerMask of_layer(int layer) { return LayerMask(1u << layer); }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }
};

// A path of an asset file under the data root's assets/ folder ("animators/hero.json").
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath& a, const AssetPath& b) { return a.path == b.path; }
};

// Enumerations that scene data names by member: declare them with IW_ENUM(Name, A, B, C = 5, D).
std::vector<std::pair<std::string, int>> parse_enum_members(std::string_view text);
#define IW_ENUM(Name, ...)                                                          \
    enum class Name { __VA_ARGS__ };                                                \
    inline const std::vector<std::pair<std::string, int>>& iw_enum_members(Name*) { \
        static const auto members = ::engine::parse_enum_members(#__VA_ARGS__);     \
        return members;                                                             \
    }                                                                               \
    inline const char* iw_enum_type_name(Name*) {                                   \
        return #Name;                                                               \
    }

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T* p) {
    iw_enum_members(p);
};

template <class F, class = void>
struct FieldTraits;

namespace detail {
const FieldType& simple_type(FieldKind kind, const char* name);
bool set_number(double& out, const Value& v);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Bool, "bool"); }
    static Value get(bool b) { return Value::of(b); }
    static bool set(bool& out, const Value& v) {
        if (v.kind == Value::Kind::Bool) return out = v.b, true;
        if (v.kind == Value::Kind::Int && (v.i == 0 || v.i == 1)) return out = v.i == 1, true;
        return false;
    }
};

template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct FieldTraits<N> {
    static constexpr bool integral = std::is_integral_v<N>;
    static const FieldType& type() {
        return detail::simple_type(integral ? FieldKind::Int : FieldKind::Float, integral ? "int" : "float");
    }
    static Value get(N n) {
        if constexpr (integral)
            return Value::of(static_cast<int64_t>(n));
        else
            return Value::of(static_cast<double>(n));
    }
    static bool set(N& out, const Value& v) {
        double d = 0;
        if (!detail::set_number(d, v)) return false;
        if constexpr (integral) {
            if (d != static_cast<double>(static_cast<int64_t>(d))) return false;
        }
        out = static_cast<N>(d);
        return true;
    }
};

template <>
struct FieldTraits<std::string> {
    static const FieldType& type() { return detail::simple_type(FieldKind::String, "string"); }
    static Value get(const std::string& s) { return Value::of(s); }
    static bool set(std::string& out, const Value& v) {
        if (v.kind == Value::Kind::String) return out = v.s, true;
        if (v.kind == Value::Kind::None) return out.clear(), true;
        return false;
    }
};

// A loosely typed scalar: whatever scene data wrote (none, a bool, a number or a string).
template <>
struct FieldTraits<Value> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Any, "value"); }
    static Value get(const Value& v) { return v; }
    static bool set(Value& out, const Value& v) {
        switch (v.kind) {
            case Value::Kind::None:
            case Value::Kind::Bool:
            case Value::Kind::Int:
            case Value::Kind::Float:
            case Value::Kind::String:
                out = v;
                return true;
            default:
                return false;
        }
    }
};

template <>
struct FieldTraits<Vec2> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Vec2, "Vec2"); }
    static Value get(Vec2 p) { return Value::of(p); }
    static bool set(Vec2& out, const Value& v) {
        if (v.kind != Value::Kind::Vec2 && v.kind != Value::Kind::Vec3) return false;
        out = Vec2(v.v[0], v.v[1]);
        return true;
    }
};

template <>
struct FieldTraits<Vec3> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Vec3, "Vec3"); }
    static Value get(Vec3 p) { return Value::of(p); }
    static bool set(Vec3& out, const Value& v) {
        if (v.kind != Value::Kind::Vec3 && v.kind != Value::Kind::Vec2) return false;
        out = Vec3(v.v[0], v.v[1], v.kind == Value::Kind::Vec3 ? v.v[2] : 0.0f);
        return true;
    }
};

template <>
struct FieldTraits<Color> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Color, "Color"); }
    static Value get(Color c) { return Value::vec4(c.r, c.g, c.b, c.a); }
    static bool set(Color& out, const Value& v) {
        if (v.kind == Value::Kind::Vec4) return out = Color(v.v[0], v.v[1], v.v[2], v.v[3]), true;
        if (v.kind == Value::Kind::Vec3) return out = Color(v.v[0], v.v[1], v.v[2], 1.0f), true;
        return false;
    }
};

template <>
struct FieldTraits<Quat> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Quat, "Quat"); }
    static Value get(Quat q) { return Value::vec4(q.x, q.y, q.z, q.w); }
    static bool set(Quat& out, const Value& v) {
        if (v.kind == Value::Kind::Vec4) return out = Quat{v.v[0], v.v[1], v.v[2], v.v[3]}.normalized(), true;
        if (v.kind == Value::Kind::Vec3)
            return out = Quat::euler(v.v[0], v.v[1], v.v[2]), true;  // Euler degrees
        return false;
    }
};

template <>
struct FieldTraits<LayerMask> {
    static const FieldType& type() { return detail::simple_type(FieldKind::LayerMask, "LayerMask"); }
    static Value get(LayerMask m) { return Value::of(static_cast<int64_t>(m.bits)); }
    static bool set(LayerMask& out, const Value& v) {
        if (v.kind != Value::Kind::Int) return false;
        out.bits = static_cast<uint32_t>(v.i);
        return true;
    }
};

template <>
struct FieldTraits<AssetPath> {
    static const FieldType& type() { return detail::simple_type(FieldKind::Asset, "asset"); }
    static Value get(const AssetPath& a) { return Value::of(a.path); }
    static bool set(AssetPath& out, const Value& v) {
        if (v.kind == Value::Kind::String) return out.path = v.s, true;
        if (v.kind == Value::Kind::None) return out.path.clear(), true;
        return false;
    }
};

template <NamedEnum E>
struct FieldTraits<E> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::Enum;
            f.name = iw_enum_type_name(static_cast<E*>(nullptr));
            f.enum_members = iw_enum_members(static_cast<E*>(nullptr));
            return f;
        }();
        return t;
    }
    static Value get(E e) { return Value::of(static_cast<int64_t>(e)); }
    static bool set(E& out, const Value& v) {
        if (v.kind == Value::Kind::String) {
            const int* value = type().enum_value(v.s);
            if (!value) return false;
            out = static_cast<E>(*value);
            return true;
        }
        if (v.kind != Value::Kind::Int || !type().enum_name(static_cast<int>(v.i))) return false;
        out = static_cast<E>(v.i);
        return true;
    }
};

namespace detail {
GameObject* object_of(Object* o);  // the object itself, or a component's object
Object* as_object(GameObject* o);
}  // namespace detail

// Object references are complete only where GameObject is: their conversions live in registry.cpp.
template <>
struct FieldTraits<Ref<GameObject>> {
    static const FieldType& type() { return detail::simple_type(FieldKind::ObjectRef, "object"); }
    static Value get(const Ref<GameObject>& r);
    static bool set(Ref<GameObject>& out, const Value& v);
};

// A raw object pointer is accepted as an operation argument (a message naming an object).
template <>
struct FieldTraits<GameObject*> {
    static const FieldType& type() { return FieldTraits<Ref<GameObject>>::type(); }
    static Value get(GameObject* o);
    static bool set(GameObject*& out, const Value& v);
};

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::ComponentRef;
            f.name = readable_type_name(typeid(C));
            f.find_component = [](GameObject& o) -> Component* { return find_on(o); };
            f.accepts = [](const Object& o) { return dynamic_cast<const C*>(&o) != nullptr; };
            return f;
        }();
        return t;
    }
    static Component* find_on(GameObject& o);  // defined in core/engine.h
    static Value get(const Ref<C>& r) { return Value::reference(r.get()); }
    static bool set(Ref<C>& out, const Value& v) {
        if (v.kind == Value::Kind::None) return out = nullptr, true;
        if (v.kind != Value::Kind::Ref) return false;
        if (!v.ref) return out = nullptr, true;
        if (auto* c = dynamic_cast<C*>(v.ref)) return out = c, true;
        if (GameObject* o = detail::object_of(v.ref)) {
            Component* found = find_on(*o);
            if (!found) return false;
            out = static_cast<C*>(found);
            return true;
        }
        return false;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::List;
            f.element = &FieldTraits<E>::type();
            f.name = "list of " + f.element->name;
            return f;
        }();
        return t;
    }
    static Value get(const std::vector<E>& list) {
        std::vector<Value> items;
        items.reserve(list.size());
        for (const auto& e : list) items.push_back(FieldTraits<E>::get(e));
        return Value::of_list(std::move(items));
    }
    static bool set(std::vector<E>& out, const Value& v) {
        if (v.kind != Value::Kind::List) return false;
        std::vector<E> items(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i)
            if (!FieldTraits<E>::set(items[i], v.list[i])) return false;
        out = std::move(items);
        return true;
    }
};

}  // namespace engine
