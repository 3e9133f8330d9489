/*
 * Turns the JSON text of scenes and templates into checked SceneData, and reads the build list.
 * Each top-level parse has one Session, which caches templates, asset lookups and component
 * prototypes. A FileParser handles one file in a fixed order: collect numbers the nodes and
 * gathers ids, read_node fills the specs, and check_component_refs runs last, because each step
 * needs what the one before it stored. A template path leads through Session::template_data into a
 * further FileParser that shares the session and the error list. Problems are collected as
 * messages, and data comes out only when there are none.
 */
#include "scene/scene_loader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/asset_file.h"
#include "core/component.h"
#include "core/registry.h"
#include "scene/json_doc.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A place inside a file ("objects[3].components[0].time"), spelt out only when a message needs it.
// A Place refers to its parent: build children from named Places or directly in a call.
class Place {
public:
    // Keeps the address of `base`, so that string has to outlive the Place and the children built
    // from it.
    explicit Place(const std::string& base) : base_(&base) {}
    Place operator/(std::string_view key) const { return Place(this, key, 0, false); }
    Place operator[](size_t index) const { return Place(this, {}, index, true); }
    std::string str() const {
        // Recurses up to the base, then appends one step per level on the way back. With base
        // "objects[3]", the step "name" gives "objects[3].name"; with an empty base no dot is
        // written, so the first key stands alone.
        std::string out = parent_ ? parent_->str() : *base_;
        if (indexed_) return out + "[" + std::to_string(index_) + "]";
        if (parent_) out += (out.empty() ? "" : ".") + std::string(key_);
        return out;
    }

private:
    Place(const Place* parent, std::string_view key, size_t index, bool indexed)
        : parent_(parent), key_(key), index_(index), indexed_(indexed) {}
    const Place* parent_ = nullptr;
    const std::string* base_ = nullptr;
    std::string_view key_;
    size_t index_ = 0;
    bool indexed_ = false;
};

bool parse_json(std::string_view text, const std::string& file, JsonDoc& doc,
                std::vector<std::string>& errors) {
    std::string why;
    if (doc.parse(text, why)) return true;
    // Syntax errors name a line; the limits name the place in the document.
    errors.push_back(file + (why.rfind("at line", 0) == 0 ? ": malformed JSON " : ": ") + why);
    return false;
}

// The node an instance chain ends in: the plain object whose components stand at that place.
std::pair<const SceneData*, int> plain_node(const SceneData* f, int i) {
    // Steps into node 0 each time, a template's single root. The loop ends because template_data
    // refuses a template that includes itself.
    while (f->objects[i].instance_of) {
        f = f->objects[i].instance_of.get();
        i = 0;
    }
    return {f, i};
}

const std::string& effective_name(const SceneData* f, int i) {
    const ObjectSpec& o = f->objects[i];
    // The outermost name given in the data wins. An unnamed instance of a template whose root is
    // "Car" is therefore called "Car", the name the builder leaves on it.
    if (o.instance_of && !o.given.name) return effective_name(o.instance_of.get(), 0);
    return o.name;
}

// Children in the order the builder creates them: a template's own children, then those the
// instance adds.
std::vector<std::pair<const SceneData*, int>> effective_children(const SceneData* f, int i) {
    std::vector<std::pair<const SceneData*, int>> out;
    // Goes first, so among equal names a search meets the template's own child before an added
    // one.
    if (f->objects[i].instance_of) out = effective_children(f->objects[i].instance_of.get(), 0);
    // Parents stand before their children in the list, so the scan can begin just after i.
    for (size_t j = i + 1; j < f->objects.size(); ++j)
        if (f->objects[j].parent == i) out.emplace_back(f, static_cast<int>(j));
    return out;
}

// One parse: the template files it met, each read and checked once, and the chain of templates
// being read, which catches a template that includes itself.
class Session {
public:
    Session(const Registry& registry, fs::path data_root)
        : registry(registry), data_root(std::move(data_root)) {}

    std::shared_ptr<const SceneData> template_data(const std::string& asset_path, const std::string& place,
                                                   std::vector<std::string>& errors);
    bool asset_exists(std::string_view asset_path) {
        // The disk is asked once per path. The error-code overload makes a failed query count as a
        // missing file instead of throwing.
        auto [it, fresh] = assets_.try_emplace(std::string(asset_path), false);
        if (fresh) {
            std::error_code ec;
            it->second = fs::is_regular_file(data_root / "assets" / it->first, ec);
        }
        return it->second;
    }
    // One unattached instance per type, so a component reference can be checked against the types
    // on its target before any object exists.
    const Component* prototype(const TypeDesc& type) {
        // The slot stays null for a type without a create function; check_component_refs then
        // falls back to comparing type names.
        auto& slot = prototypes_[&type];
        if (!slot && type.create) slot = type.create();
        return slot.get();
    }

    // Held by reference, so the registry must outlive the session.
    const Registry& registry;
    const fs::path data_root;

private:
    std::map<std::string, std::shared_ptr<const SceneData>> templates_;  // null: it has errors
    // Template paths only, pushed and popped around each nested parse; the top file is not on it.
    std::vector<std::string> chain_;
    std::unordered_map<std::string, bool> assets_;
    std::unordered_map<const TypeDesc*, std::unique_ptr<Component>> prototypes_;
};

// Reads one file (a scene or a template) into SceneData: first every node and id, then each node,
// then the component references, which need the types on their targets.
class FileParser {
public:
    // The error list is shared with nested templates. Its length at the start is kept, so failed()
    // can tell whether this file, or a template it pulled in, added a message.
    FileParser(Session& session, std::string file, std::vector<std::string>& errors)
        : session_(session), file_(std::move(file)), errors_(errors), first_error_(errors.size()) {}

    std::shared_ptr<SceneData> parse_scene(JsonValue root) {
        const std::string top;
        const Place here(top);
        // error returns void, so the comma operator supplies the null result in the same
        // statement.
        if (!root.is_object()) return error(here, "expected {\"objects\": [...]}"), nullptr;
        // A repeated key ends the parse here. An unknown key is only reported and the objects are
        // still read, so their errors show up in the same run.
        if (!check_keys(root, here, [](std::string_view k) { return k == "objects"; })) return nullptr;
        JsonValue objects = root.find("objects");
        if (!objects) {
            error(here, "missing \"objects\"");
        } else if (!objects.is_array()) {
            error(here / "objects", "expected a list of objects");
        } else {
            for (size_t i = 0; i < objects.size(); ++i)
                collect(objects[i], "objects[" + std::to_string(i) + "]", -1);
        }
        // Also reached after the errors above; failed() then turns the result into null.
        return finish();
    }

    std::shared_ptr<SceneData> parse_template(JsonValue root) {
        const std::string top;
        if (!root.is_object()) return error(Place(top), "expected one object"), nullptr;
        // The root object is itself the first node, with an empty path. That gives the one root at
        // node 0, and places such as "children[0].name".
        collect(root, "", -1);
        return finish();
    }

private:
    // Owns its path as text, because the Places used in collect are gone by the time read_node
    // needs one.
    struct Node {
        JsonValue j;
        std::string path;
        int parent;
    };
    // A component reference whose target may not have been read yet, queued by convert_ref and
    // settled by check_component_refs. `target` is a node index of this file.
    struct PendingComponentRef {
        std::string path;
        std::string_view id;
        const FieldType* type;
        int target;
    };

    // Writes "file: place: message" and leaves the place out when it is empty, as it is for the
    // root.
    void error(const Place& place, const std::string& message) {
        std::string where = place.str();
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }
    // Returns false so that a reader can report and give up in one return statement.
    bool fail(const Place& place, const std::string& message) {
        error(place, message);
        return false;
    }
    bool failed() const { return errors_.size() > first_error_; }

    // Every object of the file passes here: a key given twice, or one `known` does not accept, is an
    // error. Returns false when the object has a duplicate key.
    template <class Known>
    bool check_keys(JsonValue object, const Place& place, Known known) {
        bool ok = true;
        if (auto dup = object.duplicate_key()) ok = fail(place / *dup, "the key appears twice");
        // Unknown keys are reported without changing the result, so a caller can treat a repeated
        // key differently.
        for (size_t i = 0; i < object.size(); ++i)
            if (!known(object[i].key())) error(place / object[i].key(), "unknown key");
        return ok;
    }

    std::shared_ptr<SceneData> finish() {
        data_ = std::make_shared<SceneData>();
        data_->file_name = file_;
        // Sized up front: read_node holds a reference to its element, and the indices must match
        // those of nodes_.
        data_->objects.resize(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) read_node(static_cast<int>(i));
        // Has to follow the loop, because a reference may name a later node whose components were
        // not known when it was read.
        check_component_refs();
        if (failed()) return nullptr;
        // An instance node counts as its whole template: two plain objects and an instance of a
        // five-object template make 2 + 5 = 7. Children added below the instance are nodes of
        // their own.
        for (auto& o : data_->objects) data_->object_count += o.instance_of ? o.instance_of->object_count : 1;
        return data_;
    }

    // Numbers the nodes depth first, a node taking the next index before its children do. For A
    // with children B and C, followed by D, the indices are 0, 1, 2 and 3, and B and C have parent
    // 0.
    void collect(JsonValue j, std::string path, int parent) {
        // Refers to the parameter and not to the copy in nodes_, because the recursion below grows
        // that vector and can move its elements.
        const Place here(path);
        if (!j.is_object()) return error(here, "expected an object");
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back({j, path, parent});
        if (JsonValue id = j.find("id")) {
            if (!id.is_string() || id.string().empty()) {
                error(here / "id", "expected a non-empty string");
            } else {
                // The first holder keeps the id, so the message for a second one can point back to
                // it.
                auto [it, fresh] = ids_.try_emplace(id.string(), index);
                if (!fresh) {
                    const Place first(nodes_[it->second].path);
                    error(here / "id",
                          "duplicate id " + in_quotes(it->first) + " (also at " + (first / "id").str() + ")");
                }
            }
        }
        if (JsonValue children = j.find("children")) {
            if (!children.is_array()) return error(here / "children", "expected a list of objects");
            const std::string prefix = (here / "children").str() + "[";
            for (size_t k = 0; k < children.size(); ++k)
                collect(children[k], prefix + std::to_string(k) + "]", index);
        }
    }

    // Must cover what collect and read_node handle between them: a key with a branch in read_node
    // but no entry here is reported as unknown. "id" and "children" have no branch there, since
    // collect has already dealt with them.
    static bool object_key(std::string_view k) {
        static const std::string_view keys[] = {"id",         "name",     "tag",      "layer",
                                                "active",     "position", "rotation", "scale",
                                                "components", "children", "template", "overrides"};
        return std::find(std::begin(keys), std::end(keys), k) != std::end(keys);
    }

    void read_node(int index) {
        const Node& node = nodes_[index];
        const JsonValue j = node.j;
        const Place here(node.path);
        ObjectSpec& object_spec = data_->objects[index];
        object_spec.parent = node.parent;
        check_keys(j, here, object_key);
        // Settled before the loop, since "components" or "overrides" may stand ahead of "template"
        // in the file.
        const bool instance = j.contains("template");
        for (size_t m = 0; m < j.size(); ++m) {
            const JsonValue value = j[m];
            const std::string_view key = value.key();
            const Place place = here / key;
            // Each property reader returns whether it stored a value, and that becomes the `given`
            // flag. An absent key leaves the flag false and the default in place, so an instance
            // keeps its template's own value.
            if (key == "name")
                object_spec.given.name = read_string(value, place, object_spec.name);
            else if (key == "tag")
                object_spec.given.tag = read_string(value, place, object_spec.tag);
            else if (key == "layer")
                object_spec.given.layer = read_layer(value, place, object_spec.layer);
            else if (key == "active")
                object_spec.given.active = read_bool(value, place, object_spec.active);
            else if (key == "position")
                object_spec.given.position = read_vec3(value, place, object_spec.position);
            else if (key == "scale")
                object_spec.given.scale = read_vec3(value, place, object_spec.scale);
            else if (key == "rotation")
                object_spec.given.rotation = read_euler(value, place, object_spec.rotation);
            else if (key == "template")
                read_instance(value, place, object_spec);
            else if (key == "components" && !instance)
                read_components(value, place, object_spec);
            else if (key == "components")
                error(place, "a template instance takes \"overrides\", not \"components\"");
            else if (key == "overrides" && !instance)
                error(place, "only a template instance takes \"overrides\"");
        }
        // Left until the template is loaded, because overrides are checked against its objects.
        // When loading failed, instance_of is null and they are skipped, which avoids follow-on
        // errors.
        if (instance && object_spec.instance_of)
            if (JsonValue o = j.find("overrides")) read_overrides(o, here / "overrides", object_spec);
    }

    // --- Object properties ----------------------------------------------------------------------

    bool read_string(JsonValue v, const Place& place, std::string& out) {
        if (!v.is_string()) return fail(place, "expected a string");
        out = std::string(v.string());
        return true;
    }
    bool read_bool(JsonValue v, const Place& place, bool& out) {
        if (!v.is_boolean()) return fail(place, "expected true or false");
        out = v.boolean();
        return true;
    }
    bool read_layer(JsonValue v, const Place& place, int& out) {
        auto layer = v.integer();
        if (!layer || *layer < 0 || *layer > 31) return fail(place, "expected a layer 0-31");
        out = static_cast<int>(*layer);
        return true;
    }
    // A list of `n` finite numbers that fit a float.
    static bool numbers(JsonValue v, size_t n, float* out) {
        if (!v.is_array() || v.size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            JsonValue e = v[i];
            if (!e.is_number()) return false;
            double d = e.number();
            // Tested before the cast, because a double beyond the float range has no defined
            // conversion; 1e39 is refused, FLT_MAX being about 3.4e38. On false `out` may be
            // partly filled, so callers use it only after success.
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }
    // Why `v` is not a list of float numbers: an element out of float range says so at its place.
    bool numbers_fail(JsonValue v, const Place& place, const std::string& expected) {
        // The comparison is written as !(x <= FLT_MAX) so that NaN is caught as well. [0, 1e39, 0]
        // is reported at element 1; a list that merely has the wrong length or a non-number gets
        // the general text.
        for (size_t i = 0; i < v.size() && v.is_array(); ++i)
            if (v[i].is_number() && !(std::fabs(v[i].number()) <= FLT_MAX))
                return fail(place[i], "out of range for a float");
        return fail(place, expected);
    }
    bool read_vec3(JsonValue v, const Place& place, Vec3& out) {
        float f[3];
        if (!numbers(v, 3, f)) return numbers_fail(v, place, "expected [x, y, z]");
        out = Vec3(f[0], f[1], f[2]);
        return true;
    }
    bool read_euler(JsonValue v, const Place& place, Quat& out) {
        float f[3];
        if (!numbers(v, 3, f)) return numbers_fail(v, place, "expected Euler angles [x, y, z] in degrees");
        // Object rotations become a quaternion here, since ObjectSpec holds a Quat; rotation
        // fields of components stay Euler angles in convert_vector.
        out = Quat::euler(f[0], f[1], f[2]);
        return true;
    }

    // --- Components -----------------------------------------------------------------------------

    const TypeDesc* read_type(JsonValue entry, const Place& place) {
        JsonValue t = entry.find("type");
        if (!t) return error(place, "missing \"type\""), nullptr;
        if (!t.is_string()) return error(place / "type", "expected a component type name"), nullptr;
        const TypeDesc* type = session_.registry.find(t.string());
        if (!type)
            return error(place / "type", "unknown component type " + in_quotes(t.string()) +
                                             ": register it in register_<subsystem>"),
                   nullptr;
        if (!type->create)
            return error(place / "type", in_quotes(type->name) + " cannot be created (an abstract type)"),
                   nullptr;
        return type;
    }

    void read_components(JsonValue list, const Place& place, ObjectSpec& object_spec) {
        if (!list.is_array()) return error(place, "expected a list of components");
        object_spec.components.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const Place cplace = place[i];
            const JsonValue entry = list[i];
            if (!entry.is_object()) {
                error(cplace, "expected a component {\"type\": ...}");
                // Goes on with the next entry, so one run reports the errors of the whole list.
                continue;
            }
            if (auto dup = entry.duplicate_key()) error(cplace / *dup, "the key appears twice");
            const TypeDesc* type = read_type(entry, cplace);
            // Without a type there are no field descriptions to check the other keys against.
            if (!type) continue;
            ComponentSpec c;
            c.type = type;
            c.fields.reserve(entry.size());
            for (size_t m = 0; m < entry.size(); ++m) {
                const JsonValue value = entry[m];
                const std::string_view key = value.key();
                if (key == "type") continue;
                // Belongs to the component spec, so it is taken before the field lookup.
                if (key == "enabled")
                    read_bool(value, cplace / key, c.enabled);
                else
                    read_field(*type, value, cplace / key, c.fields);
            }
            object_spec.components.push_back(std::move(c));
        }
    }

    void read_field(const TypeDesc& type, JsonValue value, const Place& place, FieldValues& out) {
        const FieldDesc* field = type.field(value.key());
        if (!field) return error(place, type.name + " has no field " + in_quotes(value.key()));
        if (field->read_only)
            return error(place, type.name + "." + field->name +
                                    " is run-time state the dump shows; scene data cannot set it");
        Value v;
        // A value that does not convert has reported itself and is left out; the error count then
        // fails the whole file.
        if (convert(value, *field->type, place, v)) out.emplace_back(field, std::move(v));
    }

    // --- Template instances ---------------------------------------------------------------------

    void read_instance(JsonValue value, const Place& place, ObjectSpec& object_spec) {
        // The path is tested before template_data joins it to the assets folder.
        if (!value.is_string() || !is_contained_path(value.string()))
            return error(place, "expected a template path under assets/");
        // The place goes along as finished text, because the nested parser reports under its own
        // file name while messages about the inclusion must name the file that asked. The error
        // list is the same one, so a broken template fails this file too.
        object_spec.instance_of =
            session_.template_data(std::string(value.string()), file_ + ": " + place.str(), errors_);
    }

    void read_overrides(JsonValue list, const Place& place, ObjectSpec& object_spec) {
        if (!list.is_array()) return error(place, "expected a list of overrides [{\"type\": ...}]");
        for (size_t i = 0; i < list.size(); ++i) {
            const Place oplace = place[i];
            const JsonValue entry = list[i];
            if (!entry.is_object()) {
                error(oplace, "expected an override {\"type\": ...}");
                continue;
            }
            if (auto dup = entry.duplicate_key()) error(oplace / *dup, "the key appears twice");
            OverrideSpec o;
            // A missing "object" leaves the path empty, which stands for the template's root.
            if (JsonValue obj = entry.find("object"); obj && !read_string(obj, oplace / "object", o.object))
                continue;
            if (JsonValue idx = entry.find("index")) {
                auto n = idx.integer();
                // The upper bound comes before the narrowing to int below.
                if (!n || *n < 0 || *n > INT_MAX) {
                    error(oplace / "index", "expected a component index from 0");
                    continue;
                }
                o.index = static_cast<int>(*n);
            }
            o.type = read_type(entry, oplace);
            // Needs object, index and type, so these are read ahead of the loop whatever their
            // order in the file, and the loop skips them.
            if (!o.type || !find_override_target(object_spec, o, oplace)) continue;
            for (size_t m = 0; m < entry.size(); ++m) {
                const JsonValue value = entry[m];
                const std::string_view key = value.key();
                if (key == "type" || key == "object" || key == "index") continue;
                if (key == "enabled") {
                    bool e = true;
                    // Stored only when the key is present and valid. An empty optional makes the
                    // builder leave the component's enabled state as the template set it.
                    if (read_bool(value, oplace / key, e)) o.enabled = e;
                } else {
                    read_field(*o.type, value, oplace / key, o.fields);
                }
            }
            object_spec.overrides.push_back(std::move(o));
        }
    }

    // Walks the template's object tree by child names, the way the builder will find the object.
    bool find_override_target(const ObjectSpec& object_spec, const OverrideSpec& o, const Place& place) {
        // Starts in the template's own data, so children this file adds below the instance are not
        // candidates. read_node has made sure that instance_of is not null.
        std::pair<const SceneData*, int> at{object_spec.instance_of.get(), 0};
        std::string_view rest = o.object;
        while (!rest.empty()) {
            auto slash = rest.find('/');
            // For "Body/Wheel" the first round takes "Body" and leaves "Wheel"; the second finds
            // no slash, takes "Wheel" and leaves nothing, which ends the loop.
            std::string_view part = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            bool found = false;
            // The first child with the name wins. Both helpers see through nested instances, so a
            // path may run into a template used inside this template.
            for (auto& child : effective_children(at.first, at.second))
                if (effective_name(child.first, child.second) == part) {
                    at = child;
                    found = true;
                    break;
                }
            if (!found) return fail(place / "object", "the template has no object " + in_quotes(o.object));
        }
        // The object found may itself be an instance, whose components stand in the template it
        // was made from.
        auto [f, node] = plain_node(at.first, at.second);
        int count = 0;
        for (auto& c : f->objects[node].components) count += c.type == o.type;
        // Indices count components of one type from 0: with two of them, 0 and 1 pass, and 2 is
        // reported as "only 2".
        if (o.index < count) return true;
        std::string where = o.object.empty() ? "its root" : in_quotes(o.object);
        return fail(place, "the template has " +
                               (count == 0 ? std::string("no") : "only " + std::to_string(count)) + " " +
                               o.type->name + " component" + (count == 1 ? "" : "s") + " on " + where);
    }

    // --- Field values ---------------------------------------------------------------------------

    // Reads a field value by its declared kind; each kind's reader names what the data should hold.
    bool convert(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        switch (t.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return fail(place, "expected true or false");
                out = Value::of(j.boolean());
                return true;
            case FieldKind::Int:
                return convert_int(j, place, out);
            case FieldKind::Float:
                return convert_float(j, place, out);
            case FieldKind::String:
                if (!j.is_string()) return fail(place, "expected a string");
                out = Value::of(std::string(j.string()));
                return true;
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Color:
            case FieldKind::Quat:
                return convert_vector(j, t.kind, place, out);
            case FieldKind::Enum:
                return convert_enum(j, t, place, out);
            case FieldKind::LayerMask:
                return convert_mask(j, place, out);
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                return convert_ref(j, t, place, out);
            case FieldKind::Asset:
                return convert_asset(j, t, place, out);
            case FieldKind::List:
                return convert_list(j, t, place, out);
            case FieldKind::Struct:
                return convert_struct(j, t, place, out);
            case FieldKind::Any:
                return convert_any(j, place, out);
        }
        // Reached by a field kind that has no case above, so a new kind is refused until it gets a
        // reader.
        return fail(place, "a field of type " + t.name + " cannot be set from scene data");
    }

    bool convert_float(JsonValue j, const Place& place, Value& out) {
        if (!j.is_number()) return fail(place, "expected a number");
        double d = j.number();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return fail(place, "out of range for a float");
        // Passes the double on; only its range is tested here.
        out = Value::of(d);
        return true;
    }

    // Vectors, colours and rotations: lists of numbers (a rotation as Euler angles).
    bool convert_vector(JsonValue j, FieldKind kind, const Place& place, Value& out) {
        float f[4];
        switch (kind) {
            case FieldKind::Vec2:
                if (!numbers(j, 2, f)) return numbers_fail(j, place, "expected [x, y]");
                out = Value::of(Vec2(f[0], f[1]));
                return true;
            case FieldKind::Color:
                // A list of the wrong length is turned down before an element is read, so [1, 0,
                // 0] fails the first test, passes the second and goes on as a Vec3 without alpha.
                if (numbers(j, 4, f))
                    out = Value::vec4(f[0], f[1], f[2], f[3]);
                else if (numbers(j, 3, f))
                    out = Value::of(Vec3(f[0], f[1], f[2]));
                else
                    return numbers_fail(j, place, "expected a colour [r, g, b] or [r, g, b, a]");
                return true;
            case FieldKind::Quat:
                if (!numbers(j, 3, f))
                    return numbers_fail(j, place, "expected Euler angles [x, y, z] in degrees");
                // The angles go on in degrees as a Vec3; no quaternion is made here.
                out = Value::of(Vec3(f[0], f[1], f[2]));
                return true;
            // Takes Vec3, the one remaining kind that convert sends here.
            default:
                if (!numbers(j, 3, f)) return numbers_fail(j, place, "expected [x, y, z]");
                out = Value::of(Vec3(f[0], f[1], f[2]));
                return true;
        }
    }

    bool convert_list(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        if (!j.is_array()) return fail(place, "expected a list");
        std::vector<Value> items(j.size());
        bool ok = true;
        // convert stands to the left of && so that it runs for each element even after a failure,
        // and one pass reports them all.
        for (size_t i = 0; i < j.size(); ++i) ok = convert(j[i], *t.element, place[i], items[i]) && ok;
        out = Value::of_list(std::move(items));
        return ok;
    }

    bool convert_any(JsonValue j, const Place& place, Value& out) {
        // The JSON type alone picks the kind of Value. integer() is tried before number(), so a
        // whole number such as 3 stays an integer; a string stays text and is not looked up as an
        // id.
        if (j.is_null())
            out = Value();
        else if (j.is_boolean())
            out = Value::of(j.boolean());
        else if (auto i = j.integer())
            out = Value::of(*i);
        else if (j.is_number())
            out = Value::of(j.number());
        else if (j.is_string())
            out = Value::of(std::string(j.string()));
        else
            return fail(place, "expected null, true or false, a number or a string");
        return true;
    }

    bool convert_int(JsonValue j, const Place& place, Value& out) {
        double d = j.number();
        // floor leaves whole values unchanged, so 3.0 is accepted and 2.5 is not. NaN differs from
        // itself and fails here; an infinity gets through and is stopped by the range test below,
        // which has to precede the cast.
        if (!j.is_number() || d != std::floor(d)) return fail(place, "expected an integer");
        if (d < INT_MIN || d > INT_MAX) return fail(place, "the integer is out of range");
        out = Value::of(static_cast<int64_t>(d));
        return true;
    }

    bool convert_enum(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        if (const int* value = j.is_string() ? t.enum_value(j.string()) : nullptr)
            return out = Value::of(static_cast<int64_t>(*value)), true;
        // A number counts only if it belongs to a member. The int bounds come first, because the
        // cast could otherwise turn a large number into a valid member.
        if (auto n = j.integer(); n && *n >= INT_MIN && *n <= INT_MAX && t.enum_name(static_cast<int>(*n)))
            return out = Value::of(*n), true;
        std::string members;
        for (auto& [name, v] : t.enum_members) members += (members.empty() ? "" : ", ") + name;
        return fail(place, "expected a member of " + t.name + " (" + members + ") or its number");
    }

    bool convert_mask(JsonValue j, const Place& place, Value& out) {
        if (!j.is_array()) return fail(place, "expected a list of layer numbers 0-31");
        uint32_t bits = 0;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            auto layer = j[i].integer();
            if (!layer || *layer < 0 || *layer > 31) {
                ok = fail(place[i], "expected a layer number 0-31");
                continue;
            }
            // Sets one bit per layer: [0, 3] gives 1 + 8 = 9, a repeated layer changes nothing,
            // and an empty list gives 0. The shift is unsigned because layer 31 needs the top bit,
            // which int64_t then holds as the positive 2147483648.
            bits |= 1u << *layer;
        }
        out = Value::of(static_cast<int64_t>(bits));
        return ok;
    }

    bool convert_ref(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        if (j.is_null()) return out = Value(), true;
        if (!j.is_string()) return fail(place, "expected the id of an object, or null");
        // collect has gathered the ids of the whole file by now, so a reference may name an object
        // further down. Ids inside a template are not in this map.
        auto it = ids_.find(j.string());
        if (it == ids_.end()) return fail(place, "unknown id " + in_quotes(j.string()));
        out = Value::reference(nullptr);
        // Only the node index is stored; the builder's resolve puts the created object in its
        // place.
        out.i = it->second;
        if (t.kind == FieldKind::ComponentRef)
            component_refs_.push_back({place.str(), it->first, &t, it->second});
        return true;
    }

    bool convert_asset(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        if (j.is_null()) return out = Value(), true;
        if (!j.is_string()) return fail(place, "expected an asset path");
        const std::string_view p = j.string();
        // An empty path passes as an empty string with no file check, while null above gives an
        // empty Value.
        if (p.empty()) return out = Value::of(std::string()), true;
        if (!is_contained_path(p)) return fail(place, "expected a path under assets/, not " + in_quotes(p));
        // The folder must match as a whole path step. With folder "audio", "audio/hit.wav" passes,
        // while "audiobook/a.wav" has the prefix but no slash at position 5. The length test goes
        // first so that this position exists.
        if (!t.asset_folder.empty() &&
            (p.size() <= t.asset_folder.size() || p.substr(0, t.asset_folder.size()) != t.asset_folder ||
             p[t.asset_folder.size()] != '/'))
            return fail(place, "expected an asset under " + t.asset_folder + "/, not " + in_quotes(p));
        // Comes last, as the one check here that may go to the disk.
        if (!session_.asset_exists(p)) return fail(place, "missing asset " + in_quotes(p));
        out = Value::of(std::string(p));
        return true;
    }

    bool convert_struct(JsonValue j, const FieldType& t, const Place& place, Value& out) {
        if (!j.is_object()) {
            std::string members;
            for (auto& m : t.members) members += (members.empty() ? "" : ", ") + in_quotes(m.name);
            return fail(place, "expected an object with " + members);
        }
        bool ok = true;
        if (auto dup = j.duplicate_key()) ok = fail(place / *dup, "the key appears twice");
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string_view key = j[i].key();
            if (std::none_of(t.members.begin(), t.members.end(),
                             [&](const FieldMember& m) { return m.name == key; }))
                ok = fail(place / key, t.name + " has no member " + in_quotes(key));
        }
        // The result is positional: items[i] belongs to t.members[i], whatever the order of the
        // JSON keys. With members x, y and z, all optional, and data that gives only y, items 0
        // and 2 stay empty Values.
        std::vector<Value> items(t.members.size());
        for (size_t i = 0; i < t.members.size(); ++i) {
            const FieldMember& m = t.members[i];
            JsonValue v = j.find(m.name);
            if (!v) {
                if (m.required) ok = fail(place, "missing " + in_quotes(m.name));
                continue;
            }
            ok = convert(v, *m.type, place / m.name, items[i]) && ok;
        }
        out = Value::of_list(std::move(items));
        return ok;
    }

    void check_component_refs() {
        for (const PendingComponentRef& r : component_refs_) {
            // A template that failed has already said so; its types are unknown.
            if (!data_->objects[r.target].instance_of && nodes_[r.target].j.contains("template")) continue;
            // The target may be an instance, so the components to look at are those at the end of
            // its chain.
            auto [f, node] = plain_node(data_.get(), r.target);
            bool found = false;
            for (const ComponentSpec& c : f->objects[node].components) {
                const Component* proto = session_.prototype(*c.type);
                // With an accepts function and a prototype, the function decides, so a type of
                // another name can match; otherwise the names have to be equal.
                found = r.type->accepts && proto ? r.type->accepts(*proto) : c.type->name == r.type->name;
                if (found) break;
            }
            if (!found)
                errors_.push_back(file_ + ": " + r.path + ": " + in_quotes(r.id) + " has no " + r.type->name +
                                  " component");
        }
    }

    Session& session_;
    std::string file_;
    std::vector<std::string>& errors_;
    const size_t first_error_;
    // Same indices as data_->objects; parents, ids and references are expressed in them.
    std::vector<Node> nodes_;
    std::map<std::string_view, int, std::less<>> ids_;  // views into the JSON document
    std::vector<PendingComponentRef> component_refs_;
    std::shared_ptr<SceneData> data_;
};

std::shared_ptr<const SceneData> Session::template_data(const std::string& asset_path,
                                                        const std::string& place,
                                                        std::vector<std::string>& errors) {
    // Has to come before the cache lookup: a template still being read has a null slot in
    // templates_, and the lookup would return that null with no message about the cycle. If a
    // includes b and b asks for a, the text reads "a -> b -> a".
    if (auto at = std::find(chain_.begin(), chain_.end(), asset_path); at != chain_.end()) {
        std::string cycle;
        for (auto it = at; it != chain_.end(); ++it) cycle += *it + " -> ";
        errors.push_back(place + ": the template " + in_quotes(asset_path) + " includes itself (" + cycle +
                         asset_path + ")");
        return nullptr;
    }
    // A template with errors is remembered as null: its own errors are reported once.
    if (auto it = templates_.find(asset_path); it != templates_.end()) return it->second;
    auto& cached = templates_[asset_path];  // std::map: stays valid while nested templates are added
    std::string why;
    const auto text = read_text_file(data_root / "assets" / asset_path, why);
    if (!text) {
        // The slot stays null, so later uses return null without another message; this one is
        // already enough to fail the parse.
        errors.push_back(place + ": cannot read the template " + in_quotes(asset_path) + " (" + why + ")");
        return nullptr;
    }
    // Must outlive the parser below, whose ids are views into this document.
    JsonDoc doc;
    const size_t before = errors.size();
    if (parse_json(*text, asset_path, doc, errors)) {
        chain_.push_back(asset_path);
        cached = FileParser(*this, asset_path, errors).parse_template(doc.root());
        chain_.pop_back();
        if (cached) return cached;
    }
    // Follows the template's own errors with a line naming the place that asked for it.
    if (errors.size() > before)
        errors.push_back(place + ": the template " + in_quotes(asset_path) + " has errors");
    return nullptr;
}

SceneParse parse_root(Session& session, std::string_view text, const std::string& name, bool as_template) {
    SceneParse result;
    JsonDoc doc;
    if (!parse_json(text, name, doc, result.errors)) return result;
    FileParser parser(session, name, result.errors);
    auto data = as_template ? parser.parse_template(doc.root()) : parser.parse_scene(doc.root());
    // The error list decides, not the pointer: nested templates report into the same list, so data
    // is handed out only when it is empty.
    if (result.errors.empty()) result.data = std::move(data);
    return result;
}

}  // namespace

SceneParse parse_scene_text(const Registry& registry, const fs::path& data_root, std::string_view text,
                            std::string display_name) {
    // A new session per call, so templates and asset lookups are cached within one parse and read
    // again by the next.
    Session session(registry, data_root);
    return parse_root(session, text, display_name, false);
}

SceneParse parse_scene_file(const Registry& registry, const fs::path& data_root, const fs::path& file,
                            std::string display_name) {
    // Messages use the bare file name unless the caller supplies one.
    if (display_name.empty()) display_name = file.filename().string();
    std::string why;
    const auto text = read_text_file(file, why);
    if (!text) return {nullptr, {display_name + ": cannot read the scene file (" + why + ")"}};
    return parse_scene_text(registry, data_root, *text, std::move(display_name));
}

SceneParse parse_template_file(const Registry& registry, const fs::path& data_root,
                               std::string_view asset_path) {
    std::string name(asset_path);
    if (!is_contained_path(name))
        return {nullptr, {in_quotes(name) + ": expected a template path under assets/"}};
    std::string why;
    const auto text = read_text_file(data_root / "assets" / name, why);
    if (!text) return {nullptr, {name + ": cannot read the template (" + why + ")"}};
    Session session(registry, data_root);
    // The top template is not on the session's chain, so one that includes itself is caught one
    // level down, when template_data meets the path for the second time.
    return parse_root(session, *text, name, true);
}

// Gathers as many errors as it can in one run. It stops early only when the file cannot be read,
// does not parse or lacks its scenes list, as nothing useful is left to check then.
BuildList read_build_list(const fs::path& data_root) {
    BuildList list;
    const std::string name = "build.json";
    const fs::path file = data_root / "scenes" / name;
    std::string why;
    const auto text = read_text_file(file, why);
    if (!text) {
        list.errors.push_back(name + ": cannot read the build list " + file.string() + " (" + why + ")");
        return list;
    }
    JsonDoc doc;
    if (!parse_json(*text, name, doc, list.errors)) return list;
    auto fail = [&](const std::string& path, const std::string& message) {
        list.errors.push_back(name + ": " + (path.empty() ? "" : path + ": ") + message);
    };
    const JsonValue root = doc.root();
    const JsonValue scenes = root.find("scenes");
    if (!root.is_object() || !scenes.is_array()) {
        fail("", "expected {\"scenes\": [\"FirstScene\", ...]}");
        return list;
    }
    for (size_t i = 0; i < root.size(); ++i)
        if (root[i].key() != "scenes" && root[i].key() != "executionOrder")
            fail(std::string(root[i].key()), "unknown key");
    if (const JsonValue order = root.find("executionOrder")) {
        if (!order.is_object()) fail("executionOrder", "expected {\"ComponentType\": number, ...}");
        // The is_object test sits in the loop condition, so a value of the wrong shape is reported
        // once and not walked.
        for (size_t i = 0; order.is_object() && i < order.size(); ++i) {
            const std::string path = "executionOrder." + std::string(order[i].key());
            const auto n = order[i].integer();
            if (!n || *n < INT_MIN || *n > INT_MAX)
                fail(path, "expected a whole number");
            else
                list.execution_order.emplace_back(std::string(order[i].key()), static_cast<int>(*n));
        }
        if (auto dup = order.duplicate_key())
            fail("executionOrder." + std::string(*dup), "the key appears twice");
    }
    if (auto dup = root.duplicate_key()) fail(std::string(*dup), "the key appears twice");
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string path = "scenes[" + std::to_string(i) + "]";
        if (!scenes[i].is_string() || !is_contained_path(scenes[i].string())) {
            fail(path, "expected a scene name (its file is scenes/NAME.json)");
            continue;
        }
        const std::string scene(scenes[i].string());
        // Compares with the names accepted so far; the list keeps the order of the file.
        if (std::find(list.scenes.begin(), list.scenes.end(), scene) != list.scenes.end()) {
            fail(path, "the scene " + in_quotes(scene) + " is listed twice");
            continue;
        }
        list.scenes.push_back(scene);
    }
    // One error anywhere empties the scenes, so a caller does not get a partial list;
    // execution_order is left as read. An empty "scenes" array is no error and gives an empty list
    // too, so `errors` is what tells the two apart.
    if (!list.errors.empty()) list.scenes.clear();
    return list;
}

}  // namespace engine
