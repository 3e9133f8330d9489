// The registry describes every component type once: its scene-data name, how to create it, its
// scene-set fields and its operations. Scene loading, named messages, timed calls, UI bindings and the
// state dump all read it. A component describes itself in one short function beside its class:
//
//   static void describe(engine::Describe<timerscriptt>& d) {
//       d.field("timetext", &timerscriptt::timetext).field("time", &timerscriptt::time);
//       d.op("StartClock", &timerscriptt::StartClock);
//   }
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/field_types.h"
#include "core/watched.h"

namespace engine {

class Component;

struct FieldDesc {
    std::string name;
    const FieldType* type = nullptr;
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&)> set;
    // The field's address inside the component, when it is a plain member (names missing references).
    std::function<const void*(const Component&)> address;
    // For a list of references: the index of the element at this address, or -1.
    std::function<int(const Component&, const void*)> locate;
    // Run-time state shown in the dump and the inspector; scene data cannot set it and copies skip it.
    bool read_only = false;
};

template <class F>
struct IsRefList : std::false_type {};
template <class E>
struct IsRefList<std::vector<Ref<E>>> : std::true_type {};

struct OpDesc {
    std::string name;
    int arity = 0;
    const FieldType* arg = nullptr;  // the argument's type when arity is 1
    // Converts the argument by the field-type rule (FieldTraits::set) and calls; false, without
    // calling, when the argument does not fit. No argument (None) calls with the type's default.
    std::function<bool(Component&, const Value&)> call;
};

struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
    std::function<bool(const Component&)> is_instance;
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;
    // Within every pass of hooks, components of a type with a lower number run first (ties in
    // creation order). Set from data through Registry::set_execution_order.
    int execution_order = 0;
    // The hooks the type implements (see implemented_hooks); its components join only those lists.
    uint32_t hooks = kHookAll;

    const FieldDesc* field(std::string_view n) const;
    const OpDesc* op(std::string_view n) const;
};

template <class T>
class Describe {
public:
    explicit Describe(TypeDesc& desc) : desc_(desc) {}

    // A scene-set field: a data member of T or of a base class of T.
    template <class C, class F>
    Describe& field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the described class or a base");
        FieldDesc f;
        f.name = name;
        if constexpr (IsWatched<F>::value) {
            using V = typename F::value_type;
            f.type = &FieldTraits<V>::type();
            f.get = [member](const Component& c) {
                return FieldTraits<V>::get((static_cast<const T&>(c).*member).get());
            };
            f.set = [member](Component& c, const Value& v) {
                F& field = static_cast<T&>(c).*member;
                V value = field.get();
                if (!FieldTraits<V>::set(value, v)) return false;
                field = value;
                return true;
            };
        } else {
            f.type = &FieldTraits<F>::type();
            f.get = [member](const Component& c) {
                return FieldTraits<F>::get(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const Value& v) {
                return FieldTraits<F>::set(static_cast<T&>(c).*member, v);
            };
        }
        f.address = [member](const Component& c) -> const void* {
            return &(static_cast<const T&>(c).*member);
        };
        if constexpr (IsRefList<F>::value) {
            f.locate = [member](const Component& c, const void* p) {
                const F& list = static_cast<const T&>(c).*member;
                for (size_t i = 0; i < list.size(); ++i)
                    if (static_cast<const void*>(&list[i]) == p) return static_cast<int>(i);
                return -1;
            };
        }
        replace(desc_.fields, std::move(f));
        return *this;
    }
    // A field read and written through functions (a setter with side effects).
    template <class F>
    Describe& property(const char* name, std::function<F(const T&)> get,
                       std::function<void(T&, const F&)> set) {
        FieldDesc f;
        f.name = name;
        f.type = &FieldTraits<F>::type();
        f.get = [get](const Component& c) { return FieldTraits<F>::get(get(static_cast<const T&>(c))); };
        f.set = [set](Component& c, const Value& v) {
            F value{};
            if (!FieldTraits<F>::set(value, v)) return false;
            set(static_cast<T&>(c), value);
            return true;
        };
        replace(desc_.fields, std::move(f));
        return *this;
    }
    // Run-time state the dump and the inspector show, which scene data cannot set.
    template <class F>
    Describe& shown(const char* name, std::function<F(const T&)> get) {
        FieldDesc f;
        f.name = name;
        f.type = &FieldTraits<F>::type();
        f.get = [get](const Component& c) { return FieldTraits<F>::get(get(static_cast<const T&>(c))); };
        f.set = [](Component&, const Value&) { return false; };
        f.read_only = true;
        replace(desc_.fields, std::move(f));
        return *this;
    }
    // An operation scene data, messages and timed calls may call by name, with no argument or one.
    template <class C, class R>
    Describe& op(const char* name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        OpDesc o{name, 0, nullptr, [fn](Component& c, const Value&) {
                     (static_cast<T&>(c).*fn)();
                     return true;
                 }};
        replace(desc_.ops, std::move(o));
        return *this;
    }
    template <class C, class R, class A>
    Describe& op(const char* name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        OpDesc o{name, 1, &FieldTraits<Arg>::type(), [fn](Component& c, const Value& v) {
                     Arg arg{};
                     if (!v.is_none() && !FieldTraits<Arg>::set(arg, v)) return false;
                     (static_cast<T&>(c).*fn)(arg);
                     return true;
                 }};
        replace(desc_.ops, std::move(o));
        return *this;
    }
    // An operation whose one argument arrives as sent, of any kind, lists included: a record that
    // travels in a named message.
    Describe& op_value(const char* name, std::function<void(T&, const Value&)> fn) {
        replace(desc_.ops, OpDesc{name, 1, &FieldTraits<Value>::type(), [fn](Component& c, const Value& v) {
                                      fn(static_cast<T&>(c), v);
                                      return true;
                                  }});
        return *this;
    }
    Describe& op(const char* name, std::function<void(T&)> fn) {
        replace(desc_.ops, OpDesc{name, 0, nullptr, [fn](Component& c, const Value&) {
                                      fn(static_cast<T&>(c));
                                      return true;
                                  }});
        return *this;
    }
    // Everything a base class describes (its describe must be a template over the described type).
    template <class B>
    Describe& base() {
        static_assert(std::is_base_of_v<B, T>);
        B::describe(*this);
        return *this;
    }

private:
    template <class D>
    static void replace(std::vector<D>& list, D item) {
        for (auto& existing : list)
            if (existing.name == item.name) {
                existing = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    TypeDesc& desc_;
};

template <class T>
concept Describable = requires(Describe<T>& d) {
    T::describe(d);
};

class Registry {
public:
    // Registers T under its scene-data name (default: the class name). Adding twice keeps the first.
    template <class T>
    const TypeDesc& add(std::string name = {}) {
        if (const TypeDesc* known = find(std::type_index(typeid(T)))) return *known;
        auto desc = std::make_unique<TypeDesc>();
        desc->name = name.empty() ? readable_type_name(typeid(T)) : std::move(name);
        desc->type = typeid(T);
        desc->hooks = implemented_hooks<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            desc->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        desc->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (Describable<T>) {
            Describe<T> d(*desc);
            T::describe(d);
        }
        return insert(std::move(desc));
    }

    const TypeDesc* find(std::string_view name) const;
    const TypeDesc* find(std::type_index type) const;
    std::vector<const TypeDesc*> types() const;

    // False when no type has that scene-data name. The engine re-sorts its hook lists at the next pass.
    bool set_execution_order(std::string_view name, int order);
    // Changes whenever an execution order does.
    uint64_t order_version() const { return order_version_; }

private:
    const TypeDesc& insert(std::unique_ptr<TypeDesc> desc);
    std::vector<std::unique_ptr<TypeDesc>> types_;
    uint64_t order_version_ = 0;
    std::map<std::string, const TypeDesc*, std::less<>> by_name_;
    std::map<std::type_index, const TypeDesc*> by_type_;
};

}  // namespace engine
