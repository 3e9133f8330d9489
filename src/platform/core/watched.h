// Watched<T>: a component field whose writes are noticed.
//
// A service that mirrors components into another system (physics mirrors colliders and bodies into
// Bullet) must learn which fields game code changed. Reading every field of every component each
// step costs as much as the scene is large, although in a city almost nothing changes. A write to a
// watched field lists the component's object with the engine's change reports (see
// Engine::watch_changes), so the service reads only the objects changed since it last looked.
//
// It reads like the value (conversion, `->` for members) and is written by assignment:
//   box->size = {3, 10, 3};   float r = sphere->radius;   float y = box->center->y;
// A whole value is written at once: to change one member, read, change and assign.
#pragma once
#include <utility>

#include "core/component.h"

namespace engine {

template <class T>
class Watched {
public:
    using value_type = T;

    explicit Watched(Component* owner, T value = T{}) : value_(std::move(value)), owner_(owner) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched& other) { return *this = other.value_; }

    Watched& operator=(const T& value) {
        value_ = value;
        owner_->note_field_change();
        return *this;
    }
    // For the service that mirrors the field: writing back what it computed is not a change to it.
    void set_unnoticed(const T& value) { value_ = value; }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    T value_;
    Component* owner_;
};

template <class T>
struct IsWatched : std::false_type {};
template <class T>
struct IsWatched<Watched<T>> : std::true_type {};

}  // namespace engine
