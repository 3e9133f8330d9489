// The table of named arguments a tween is started with:
//
//   tween::move_to(obj, {{"x", 2.0f}, {"time", 1.0f}, {"easeType", "easeOutBack"}, {"onComplete", "Done"}});
//
// Keys match without regard to letter case. A value may be a number, a bool, a text, a 2D or 3D
// vector, a scene object (or a component, standing for its object), an ease or loop type, or a Value.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/field_types.h"
#include "core/object.h"
#include "core/value.h"

namespace engine::tween {

namespace detail {
inline Value to_value(const Value& v) {
    return v;
}
inline Value to_value(bool v) {
    return Value::of(v);
}
inline Value to_value(const char* v) {
    return Value::of(v);
}
inline Value to_value(std::string v) {
    return Value::of(std::move(v));
}
inline Value to_value(std::string_view v) {
    return Value::of(std::string(v));
}
inline Value to_value(Vec2 v) {
    return Value::of(v);
}
inline Value to_value(Vec3 v) {
    return Value::of(v);
}
inline Value to_value(GameObject& o) {
    return Value::reference(&o);
}
inline Value to_value(GameObject* o) {
    return Value::reference(o);
}
inline Value to_value(Component& c) {
    return Value::reference(&c);
}
inline Value to_value(Component* c) {
    return Value::reference(c);
}
template <class T>
Value to_value(const Ref<T>& r) {
    return Value::reference(r.get());
}
template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) Value to_value(N n) {
    if constexpr (std::is_integral_v<N>)
        return Value::of(static_cast<int64_t>(n));
    else
        return Value::of(static_cast<double>(n));
}
template <NamedEnum E>
Value to_value(E e) {
    const std::string* name = FieldTraits<E>::type().enum_name(static_cast<int>(e));
    return name ? Value::of(*name) : Value::of(static_cast<int64_t>(e));
}
}  // namespace detail

struct TweenArg {
    std::string key;
    Value value;

    template <class V>
    TweenArg(std::string_view k, V&& v) : key(k), value(detail::to_value(std::forward<V>(v))) {}
};

class TweenArgs {
public:
    TweenArgs() = default;
    TweenArgs(std::initializer_list<TweenArg> args) : args_(args) {}

    // Adds or replaces (by key, ignoring case) one argument; returns *this for chaining.
    template <class V>
    TweenArgs& set(std::string_view key, V&& value) {
        return put(TweenArg(key, std::forward<V>(value)));
    }
    const std::vector<TweenArg>& entries() const { return args_; }
    // The value under `key` (any letter case), or null.
    const Value* find(std::string_view key) const;

private:
    TweenArgs& put(TweenArg arg);
    std::vector<TweenArg> args_;
};

// Letter-case-insensitive equality of two ASCII keys.
bool same_key(std::string_view a, std::string_view b);

}  // namespace engine::tween
