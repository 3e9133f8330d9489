// Weak references to scene objects and components. A reference reads as missing from the moment its
// target is destroyed; using a missing reference throws MissingReference, which the engine turns into
// one log line at the place that called game code (see Engine::guard).
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

// Every scene object and component owns one slot in this table; a reference keeps the slot index and
// the generation it saw. Destruction bumps the generation, so every old reference goes stale at once.
class Handles {
public:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t acquire(void* target);
    static void invalidate(uint32_t index);  // the target is destroyed: old references read as missing
    static void release(uint32_t index);     // the memory is gone: the slot may be reused
    static bool alive(uint32_t index, uint32_t generation) {
        return index < slots().size() && slots()[index].generation == generation;
    }
    static uint32_t generation(uint32_t index) { return slots()[index].generation; }

private:
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& free_list();
};

// Thrown when game code uses a missing reference. `ref` is the address of the reference that was used,
// so the engine can name the scene-set field it belongs to.
class MissingReference : public std::exception {
public:
    MissingReference(const void* ref, std::string what_missing) : ref_(ref), what_(std::move(what_missing)) {}
    const char* what() const noexcept override { return what_.c_str(); }
    const void* ref() const { return ref_; }
    const std::string& missing() const { return what_; }

private:
    const void* ref_;
    std::string what_;
};

std::string readable_type_name(const std::type_info& type);

// Base of everything a reference can point at.
class Object {
public:
    Object() : handle_(Handles::acquire(this)), generation_(Handles::generation(handle_)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { Handles::release(handle_); }

    bool is_destroyed() const { return !Handles::alive(handle_, generation_); }
    uint32_t handle_index() const { return handle_; }
    uint32_t handle_generation() const { return generation_; }

protected:
    void invalidate_handle() { Handles::invalidate(handle_); }

private:
    uint32_t handle_;
    uint32_t generation_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: a raw pointer converts, as a scene reference would be assigned
        if (target && !target->is_destroyed()) {
            ptr_ = target;
            index_ = target->handle_index();
            generation_ = target->handle_generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    explicit operator bool() const { return ptr_ && Handles::alive(index_, generation_); }
    T* get() const { return *this ? ptr_ : nullptr; }
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    T& checked() const {
        if (!*this) throw MissingReference(this, readable_type_name(typeid(T)));
        return *ptr_;
    }
    // The target, even when missing: only for naming it in messages and for equality.
    T* raw() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
