// Reading scene data: scene files, template files and the build list. Everything is checked before
// anything exists; a file with errors yields its errors and no data. Each error names the file and
// the place inside it:  GamePlay.json: objects[3].components[0].time: expected a number
//
// A scene file is {"objects": [OBJECT, ...]}. An object:
//   { "id": "hud", "name": "HUD", "tag": "Untagged", "layer": 5, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],      local; Euler degrees
//     "components": [ { "type": "Canvas", "enabled": true, "sortOrder": 2 } ],
//     "children": [ OBJECT, ... ] }
// Every key is optional except a component's "type"; a key the loader does not know is an error.
// Field values are read by the field's declared type (see the registry): numbers, true/false,
// strings, [x, y] / [x, y, z] vectors, colours [r, g, b] or [r, g, b, a], rotations as Euler degrees
// [x, y, z], enumerations by member name or number, layer masks as a list of layer numbers, lists,
// structures as objects, references as the "id" of an object of the same file (or null), and assets
// as paths under <data>/assets/ that must exist.
//
// A template instance stands where an object may:
//   { "template": "templates/car.json", "id": "car", "name": "Car 2", "position": [4, 0, 0],
//     "overrides": [ { "type": "Renderer", "color": [1, 0, 0] },
//                    { "object": "Wheels/Front", "type": "Spinner", "index": 0, "enabled": false } ],
//     "children": [ OBJECT, ... ] }
// The template file (a path under assets/) holds one object, which may itself be or contain template
// instances; a template that includes itself is an error. The instance's name, tag, layer, active
// flag and transform replace the template root's when given. An override addresses one component:
// "object" is a path of child names below the instance root ("" or absent: the root), "type" its
// component type, "index" which component of that type (default 0); its other keys are field values
// ("enabled" included) and its references name ids of the file holding the instance. Ids inside a
// template are its own: the scene cannot reference objects inside an instance except its root.
//
// The build list (scenes/build.json) is {"scenes": ["MenuScene", "LevelsSelection", ...]} in
// build-index order; scene NAME is the file scenes/NAME.json.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_file.h"  // is_contained_path: the rule every data path here follows
#include "scene/scene_data.h"

namespace engine {

class Registry;

struct SceneParse {
    std::shared_ptr<const SceneData> data;  // null when there are errors
    std::vector<std::string> errors;
    bool ok() const { return data != nullptr && errors.empty(); }
};

// A scene file. `display_name` names it in messages (default: the file's name).
SceneParse parse_scene_file(const Registry& registry, const std::filesystem::path& data_root,
                            const std::filesystem::path& file, std::string display_name = {});
SceneParse parse_scene_text(const Registry& registry, const std::filesystem::path& data_root,
                            std::string_view text, std::string display_name);
// A template file, by its path under <data>/assets/.
SceneParse parse_template_file(const Registry& registry, const std::filesystem::path& data_root,
                               std::string_view asset_path);

// scenes/build.json: {"scenes": [names in build-index order], "executionOrder": {"Type": n, ...}}.
// The execution orders (optional) say which component types run earlier (lower) or later in every
// pass of hooks; types not named keep 0.
struct BuildList {
    std::vector<std::string> scenes;
    std::vector<std::pair<std::string, int>> execution_order;
    std::vector<std::string> errors;
};
BuildList read_build_list(const std::filesystem::path& data_root);

}  // namespace engine
