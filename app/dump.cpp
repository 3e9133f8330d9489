/*
 * Turns the engine's live state into JSON text and, on request, into a file. dump_state collects
 * the run's figures and walks the object tree from the roots; object_json recurses through the
 * children and component_json reads each registered field. A field's value goes through
 * field_value, which follows the declared type and hands kinds it does not list to loose, which
 * follows what the value holds. The ordered json type keeps keys as inserted, so the order of
 * assignments here is the order in the dump. print then lays the tree out.
 */
#include "dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/engine.h"
#include "settings/stored_settings.h"

namespace ironwing {

using json = nlohmann::ordered_json;
using engine::FieldKind;
using engine::Value;

namespace {

// A float field widened to double prints as 0.10000000149011612; print the float's own shortest form.
json number(double d) {
    // JSON has no form for NaN or the infinities, so they are written as null.
    if (!std::isfinite(d)) return nullptr;
    if (d == 0) d = 0;  // no "-0.0"
    float f = static_cast<float>(d);
    // A double that no float holds exactly did not come from a float and keeps its full precision:
    // the double 0.1 leaves here, while 0.1f widened goes on to the step below.
    if (static_cast<double>(f) != d) return d;
    char buf[32];
    // to_chars gives the fewest digits that read back as the same float, and no terminating zero,
    // hence the string cut at r.ptr. Read again as a double, 0.1f has gone from
    // 0.10000000149011612 through "0.1" to 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

json numbers(const float* v, int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) out.push_back(number(v[i]));
    return out;
}

json vec3(engine::Vec3 v) {
    float f[3] = {v.x, v.y, v.z};
    return numbers(f, 3);
}

// An unset reference, one without an owning object and one whose object is destroyed all give
// null, so the dump does not tell them apart.
json object_name(engine::Object* ref) {
    engine::GameObject* o = ref ? engine::detail::object_of(ref) : nullptr;
    if (!o || o->is_destroyed()) return nullptr;
    return o->name();
}

// Without a declared type (an Any field, or a kind added later): by what the value holds.
json loose(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None:
            return nullptr;
        case Value::Kind::Bool:
            return v.b;
        case Value::Kind::Int:
            return v.i;
        case Value::Kind::Float:
            return number(v.f);
        case Value::Kind::String:
            return v.s;
        case Value::Kind::Vec2:
            return numbers(v.v, 2);
        case Value::Kind::Vec3:
            return numbers(v.v, 3);
        case Value::Kind::Vec4:
            return numbers(v.v, 4);
        case Value::Kind::Ref:
            return object_name(v.ref);
        case Value::Kind::List: {
            json out = json::array();
            for (auto& item : v.list) out.push_back(loose(item));
            return out;
        }
    }
    return nullptr;
}

// Recursive for lists and structures. The declared type decides the form, because the value alone
// cannot tell a colour from a plain vector or an enumeration from an integer.
json field_value(const Value& v, const engine::FieldType& t) {
    switch (t.kind) {
        case FieldKind::Float:
            return number(v.number());
        case FieldKind::Color:
            // Alpha is written only when the value holds four numbers; any other kind gives three.
            return numbers(v.v, v.kind == Value::Kind::Vec4 ? 4 : 3);
        case FieldKind::Quat: {
            engine::Quat q{v.v[0], v.v[1], v.v[2], v.v[3]};
            return vec3(q.euler_angles());
        }
        case FieldKind::Enum: {
            // A number that matches no member is written as the number itself, so an out-of-range
            // value stays visible.
            if (const std::string* name = t.enum_name(static_cast<int>(v.i))) return *name;
            return v.i;
        }
        // Bit n set means layer n is listed: 5 gives [0, 2]. The cast to unsigned makes a negative
        // mask work too: -1 gives all of 0 to 31.
        case FieldKind::LayerMask: {
            json out = json::array();
            for (int layer = 0; layer < 32; ++layer)
                if ((static_cast<uint64_t>(v.i) >> layer) & 1u) out.push_back(layer);
            return out;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            return v.kind == Value::Kind::Ref ? object_name(v.ref) : json(nullptr);
        case FieldKind::Asset:
            return v.kind == Value::Kind::String && !v.s.empty() ? json(v.s) : json(nullptr);
        case FieldKind::List: {
            json out = json::array();
            // A list whose element type is not declared still gets its items written, each by what
            // it holds.
            for (auto& item : v.list) out.push_back(t.element ? field_value(item, *t.element) : loose(item));
            return out;
        }
        // A structure arrives as a list matched to the members by position. Members beyond the end
        // of the list are null: three members and two values give two values and a null, so each
        // member's key is present.
        case FieldKind::Struct: {
            json out = json::object();
            for (size_t i = 0; i < t.members.size(); ++i) {
                // Declared outside the expression so the reference below has a living object to
                // bind to when the item is missing.
                const Value none;
                const Value& item = v.kind == Value::Kind::List && i < v.list.size() ? v.list[i] : none;
                out[t.members[i].name] =
                    item.is_none() ? json(nullptr) : field_value(item, *t.members[i].type);
            }
            return out;
        }
        default:
            return loose(v);
    }
}

json component_json(const engine::Component& c) {
    json out = json::object();
    out["type"] = c.type_name();
    out["enabled"] = c.enabled();
    // Without a type description there are no fields to read; the two keys above are all that is
    // written.
    if (!c.type()) return out;
    for (const engine::FieldDesc& f : c.type()->fields) {
        // Assigning to a key that exists would overwrite the value set above.
        if (f.name == "type" || f.name == "enabled") continue;
        try {
            out[f.name] = field_value(f.get(c), *f.type);
        } catch (...) {  // a getter of game code; the dump goes on
            out[f.name] = nullptr;
        }
    }
    return out;
}

// Destroyed components and children are skipped; a destroyed child takes its whole subtree with
// it.
json object_json(const engine::GameObject& o) {
    json out = json::object();
    out["name"] = o.name();
    out["tag"] = o.tag();
    out["layer"] = o.layer();
    out["active"] = o.active_self();
    out["position"] = vec3(o.position());
    out["rotation"] = vec3(o.euler_angles());
    json components = json::array();
    for (auto& c : o.components())
        if (!c->is_destroyed()) components.push_back(component_json(*c));
    out["components"] = std::move(components);
    json children = json::array();
    for (engine::GameObject* child : o.children())
        if (!child->is_destroyed()) children.push_back(object_json(*child));
    out["children"] = std::move(children);
    return out;
}

// As json::dump(2), but a list of scalars stays on one line ("position": [0.0, 2.0, -10.0]).
void print(const json& j, int indent, std::string& out) {
    // Indentation of the entries inside this value; the closing bracket uses the plain indent.
    const std::string pad(indent + 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t n = 0;
        for (auto& [key, value] : j.items()) {
            // Dumping the key as a JSON string adds the quotes and escapes what needs escaping.
            out += pad + json(key).dump() + ": ";
            print(value, indent + 2, out);
            out += ++n < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
        return;
    }
    if (j.is_array() && !j.empty()) {
        // One nested list or object among the elements is enough to put each element on its own
        // line, so [1, 2] stays flat and [[1, 2], 3] does not.
        bool flat = std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_primitive(); });
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (!flat) out += pad;
            print(j[i], indent + 2, out);
            if (i + 1 < j.size()) out += flat ? ", " : ",\n";
        }
        out += flat ? "]" : "\n" + std::string(indent, ' ') + "]";
        return;
    }
    // Scalars come here, and so do empty lists and objects, which print as [] and {}.
    out += j.dump();
}

}  // namespace

std::string field_value_json(const engine::Value& value, const engine::FieldType& type) {
    return field_value(value, type).dump();
}

std::string dump_state(engine::Engine& engine, const RunnerHooks& hooks) {
    const engine::Time& t = engine.time();
    json out = json::object();
    out["scene"] = engine.scene_name();
    out["frame"] = t.frame_count();
    // time() is the scaled time before the frame being run; after the last frame, add its delta.
    // Summed frame deltas drift in the last digits (1.0000000008692358); a microsecond is plenty.
    const double time = t.time_precise() + (t.frame_count() > 0 ? t.delta_time() : 0.0);
    out["time"] = std::round(time * 1e6) / 1e6;
    out["timeScale"] = number(t.time_scale());
    // A run without the hook reports full volume, 1.
    out["listenerVolume"] = number(hooks.listener_volume ? hooks.listener_volume(engine) : 1.0f);
    json settings = json::object();
    for (auto& [key, value] : engine.service<engine::StoredSettings>().all()) settings[key] = value;
    out["settings"] = std::move(settings);
    json objects = json::array();
    for (engine::GameObject* o : engine.roots())
        if (!o->is_destroyed()) objects.push_back(object_json(*o));
    out["objects"] = std::move(objects);
    std::string text;
    print(out, 0, text);
    return text + "\n";
}

std::string write_dump(engine::Engine& engine, const RunnerHooks& hooks, const std::filesystem::path& file) {
    const std::string text = dump_state(engine, hooks);
    std::filesystem::path partial = file;
    // The suffix is appended to the whole name, so the partial file lies in the same directory and
    // the rename stays within one file system. The inner block closes the stream before that
    // rename.
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Output is buffered, so a full disk may show up only on the flush; the check has to come
        // after it.
        out.flush();
        if (!out) return "cannot write the dump " + partial.string();
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // The text is taken first because remove reuses ec and would replace the reason for the
        // failed rename.
        std::string why = ec.message();
        std::filesystem::remove(partial, ec);
        return "cannot write the dump " + file.string() + ": " + why;
    }
    return "";
}

}  // namespace ironwing
