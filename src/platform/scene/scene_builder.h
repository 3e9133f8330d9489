// Building checked scene data (scene_data.h) into the engine.
#pragma once
#include <vector>

#include "scene/scene_data.h"

namespace engine {

class Engine;
class GameObject;

enum class BuildMode {
    Scene,     // objects of the current scene
    Template,  // an engine template (Engine::create_template): never ticked, only instantiated
};

// Creates every object of `data` in one batch: all fields of all objects are set (references
// included) before the first creation hook runs. Returns the file's root objects in file order. A
// value a component's setter refuses (or throws on) is one error line; the rest is built.
std::vector<GameObject*> build_scene(Engine& engine, const SceneData& data,
                                     BuildMode mode = BuildMode::Scene);

}  // namespace engine
