/*
 * Builds checked scene data into engine objects in two passes inside one engine batch. The first
 * pass walks the file's nodes, descends into templates, creates objects and components, and queues
 * their field values as jobs. The second pass runs the jobs in queue order, once the maps from
 * node index to created object are complete, so a reference may point at a node further down the
 * file. Queue order also ranks the values: a later job overwrites an earlier one on the same
 * field.
 */
#include "scene/scene_builder.h"

#include <deque>
#include <exception>

#include "core/engine.h"

namespace engine {

namespace {

// Ends the batch even when building stops half way, so the engine is never left batching.
struct BatchScope {
    explicit BatchScope(Engine& e) : engine(e) { engine.begin_batch(); }
    ~BatchScope() { engine.end_batch(); }
    Engine& engine;
};

class Builder {
public:
    Builder(Engine& engine, BuildMode mode) : engine_(engine), mode_(mode) {}

    // Creates the objects and components of one file (templates recursively) and files their field
    // values as jobs; returns the file's first root.
    GameObject* build_file(const SceneData& file, GameObject* parent, std::vector<GameObject*>* roots) {
        // A deque: nested files add maps while this one is referenced.
        std::vector<GameObject*>& map = maps_.emplace_back(file.objects.size(), nullptr);
        // Nodes are stored parents first, so map[parent] is filled before a child asks for it. A
        // parent of -1 means the caller's parent, which is null for the top file.
        for (size_t i = 0; i < file.objects.size(); ++i) {
            const ObjectSpec& object_spec = file.objects[i];
            GameObject* p = object_spec.parent < 0 ? parent : map[object_spec.parent];
            GameObject* o =
                object_spec.instance_of ? instance(object_spec, p) : &plain(object_spec, p, file, map);
            // For an instance this is the template's root, so children and references of this file
            // that name the instance node reach that root.
            map[i] = o;
            if (object_spec.parent < 0 && roots) roots->push_back(o);
        }
        // After the template's own values, so an override wins.
        for (size_t i = 0; i < file.objects.size(); ++i)
            for (const OverrideSpec& o : file.objects[i].overrides) file_override(*map[i], o, file, map);
        return map.empty() ? nullptr : map[0];
    }

    void set_fields() {
        for (const Job& job : jobs_)
            for (const auto& [field, value] : job.fields) set_field(job, *field, value);
    }

private:
    struct Job {
        const FieldValues& fields;
        Component* target;
        const std::vector<GameObject*>& map;
        const SceneData& file;
    };

    GameObject& create(const std::string& name, GameObject* parent) {
        // Only a template's root goes through create_template; its descendants have a parent and
        // are made as ordinary children.
        if (mode_ == BuildMode::Template && !parent) return engine_.create_template(name);
        return engine_.create_object(name, parent);
    }

    GameObject& plain(const ObjectSpec& object_spec, GameObject* parent, const SceneData& file,
                      const std::vector<GameObject*>& map) {
        GameObject& o = create(object_spec.name, parent);
        o.set_tag(object_spec.tag);
        o.set_layer(object_spec.layer);
        o.set_local_position(object_spec.position);
        o.set_local_rotation(object_spec.rotation);
        o.set_local_scale(object_spec.scale);
        if (!object_spec.active) o.set_active(false);
        for (const ComponentSpec& c : object_spec.components) {
            Component& component = o.add_component(*c.type);
            if (!c.enabled) component.set_enabled(false);
            // The job keeps references to the fields and the map, so the scene data and maps_ must
            // outlive set_fields.
            jobs_.push_back({c.fields, &component, map, file});
        }
        return o;
    }

    GameObject* instance(const ObjectSpec& object_spec, GameObject* parent) {
        // Passes no roots list, since the outer build_file records the returned root itself.
        // Relies on the template having a node 0, whose object comes back here.
        GameObject* o = build_file(*object_spec.instance_of, parent, nullptr);
        const ObjectSpec::Given& g = object_spec.given;
        if (g.name) o->set_name(object_spec.name);
        if (g.tag) o->set_tag(object_spec.tag);
        if (g.layer) o->set_layer(object_spec.layer);
        if (g.position) o->set_local_position(object_spec.position);
        if (g.rotation) o->set_local_rotation(object_spec.rotation);
        if (g.scale) o->set_local_scale(object_spec.scale);
        if (g.active) o->set_active(object_spec.active);
        return o;
    }

    void file_override(GameObject& root, const OverrideSpec& o, const SceneData& file,
                       const std::vector<GameObject*>& map) {
        GameObject* target = o.object.empty() ? &root : root.find_child(o.object);
        Component* component = nullptr;
        // Counts only components of the wanted type: with index 1, the first match compares 0 and
        // the second compares 1 and is taken.
        int seen = 0;
        if (target)
            for (auto& c : target->components())
                if (c->type() == o.type && seen++ == o.index) {
                    component = c.get();
                    break;
                }
        if (!component) {  // the loader checked the same walk; reaching this is a loader fault
            engine_.log().error(file.file_name + ": an override of " + o.type->name + " on \"" + root.name() +
                                "\" found no component");
            return;
        }
        if (o.enabled) component->set_enabled(*o.enabled);
        // Queued with the map of the file that holds the instance, as the override's references
        // count nodes there and not in the template.
        jobs_.push_back({o.fields, component, map, file});
    }

    // Descends into lists, so references inside their items are swapped too; an index outside the
    // map becomes null.
    static void resolve(Value& v, const std::vector<GameObject*>& map) {
        if (v.kind == Value::Kind::Ref && !v.ref) {
            v.ref = v.i >= 0 && static_cast<size_t>(v.i) < map.size() ? map[v.i] : nullptr;
        } else if (v.kind == Value::Kind::List) {
            for (Value& item : v.list) resolve(item, map);
        }
    }

    void set_field(const Job& job, const FieldDesc& field, const Value& data) {
        // Works on a copy: the data is const, and a template used twice needs different objects
        // for the same index.
        Value v = data;
        resolve(v, job.map);
        std::string problem;
        try {
            if (!field.set(*job.target, v)) problem = "the value " + v.describe() + " was refused";
        } catch (const std::exception& e) {
            problem = e.what();
        } catch (...) {
            problem = "unknown exception";
        }
        if (!problem.empty())
            engine_.log().error(job.file.file_name + ": \"" + job.target->object().name() + "\" " +
                                job.target->type_name() + "." + field.name + ": " + problem);
    }

    Engine& engine_;
    BuildMode mode_;
    std::deque<std::vector<GameObject*>> maps_;
    std::vector<Job> jobs_;
};

}  // namespace

std::vector<GameObject*> build_scene(Engine& engine, const SceneData& data, BuildMode mode) {
    std::vector<GameObject*> roots;
    roots.reserve(data.objects.size());
    // Declared outside the try, so the batch ends after set_fields or after the error is logged,
    // once the Builder is gone.
    BatchScope batch(engine);
    try {
        Builder builder(engine, mode);
        builder.build_file(data, nullptr, &roots);
        builder.set_fields();
    } catch (const std::exception& e) {
        engine.log().error(data.file_name + ": building stopped: " + e.what());
    }
    // After an exception this still holds the roots recorded before it.
    return roots;
}

}  // namespace engine
