// A loosely typed value: what scene data, named messages, timed calls, UI bindings, the inspector and
// the state dump pass to and from registered fields and operations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"

namespace engine {

class Object;

struct Value {
    enum class Kind : uint8_t { None, Bool, Int, Float, String, Vec2, Vec3, Vec4, Ref, List };

    Kind kind = Kind::None;
    bool b = false;
    int64_t i = 0;
    double f = 0;
    float v[4] = {0, 0, 0, 0};
    std::string s;
    Object* ref = nullptr;  // a scene object or a component; null for a null reference
    std::vector<Value> list;

    Value() = default;
    static Value of(bool x) {
        Value r;
        r.kind = Kind::Bool;
        r.b = x;
        return r;
    }
    static Value of(int x) {
        Value r;
        r.kind = Kind::Int;
        r.i = x;
        return r;
    }
    static Value of(int64_t x) {
        Value r;
        r.kind = Kind::Int;
        r.i = x;
        return r;
    }
    static Value of(float x) {
        Value r;
        r.kind = Kind::Float;
        r.f = x;
        return r;
    }
    static Value of(double x) {
        Value r;
        r.kind = Kind::Float;
        r.f = x;
        return r;
    }
    static Value of(std::string x) {
        Value r;
        r.kind = Kind::String;
        r.s = std::move(x);
        return r;
    }
    static Value of(const char* x) { return of(std::string(x)); }
    static Value of(Vec2 x) {
        Value r;
        r.kind = Kind::Vec2;
        r.v[0] = x.x;
        r.v[1] = x.y;
        return r;
    }
    static Value of(Vec3 x) {
        Value r;
        r.kind = Kind::Vec3;
        r.v[0] = x.x;
        r.v[1] = x.y;
        r.v[2] = x.z;
        return r;
    }
    static Value vec4(float a, float b, float c, float d) {
        Value r;
        r.kind = Kind::Vec4;
        r.v[0] = a;
        r.v[1] = b;
        r.v[2] = c;
        r.v[3] = d;
        return r;
    }
    static Value reference(Object* o) {
        Value r;
        r.kind = Kind::Ref;
        r.ref = o;
        return r;
    }
    static Value of_list(std::vector<Value> items) {
        Value r;
        r.kind = Kind::List;
        r.list = std::move(items);
        return r;
    }

    bool is_none() const { return kind == Kind::None; }
    bool is_number() const { return kind == Kind::Int || kind == Kind::Float; }
    double number() const {
        return kind == Kind::Int ? static_cast<double>(i) : kind == Kind::Bool ? (b ? 1 : 0) : f;
    }
    // A short human-readable form for log lines.
    std::string describe() const;
};

}  // namespace engine
