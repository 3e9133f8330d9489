// Scene data after it was read and checked: everything needed to build the objects, nothing left to
// fail except game code's own setters. Produced by the loader (scene_loader.h), consumed by the
// builder (scene_builder.h). Plain data: it can be built any number of times.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/math.h"
#include "core/registry.h"
#include "core/value.h"

namespace engine {

struct SceneData;

// Field values are Values the field's setter accepts, except references: a reference to an object of
// the same file is a Value of kind Ref whose `ref` is null and whose `i` is the node index of the
// target in that file (the builder swaps in the created object). A null reference is Kind::None.
using FieldValues = std::vector<std::pair<const FieldDesc*, Value>>;

struct ComponentSpec {
    const TypeDesc* type = nullptr;
    bool enabled = true;
    FieldValues fields;
};

// Field values laid over one component of a template instance, after the template's own.
struct OverrideSpec {
    std::string object;  // path below the instance root ("Body/Wheel"); "" for the root itself
    const TypeDesc* type = nullptr;
    int index = 0;  // which component of that type on that object, counting from 0
    std::optional<bool> enabled;
    FieldValues fields;  // references here name nodes of the file holding the instance
};

struct ObjectSpec {
    int parent = -1;  // node index in the same file; -1 for a root of the file
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    std::vector<ComponentSpec> components;

    // A template instance: the template's root stands in this place. Only the properties the data
    // gave (below) replace the template root's own.
    std::shared_ptr<const SceneData> instance_of;
    struct Given {
        bool name = false, tag = false, layer = false, active = false;
        bool position = false, rotation = false, scale = false;
    } given;
    std::vector<OverrideSpec> overrides;
};

struct SceneData {
    std::string file_name;  // as messages name it: "GamePlay.json", "templates/car.json"
    // Depth-first, parents before children, in file order. A template file has exactly one root,
    // node 0.
    std::vector<ObjectSpec> objects;
    // Objects the build creates, template instances expanded.
    size_t object_count = 0;
};

}  // namespace engine
