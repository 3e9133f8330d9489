// Render materials: small JSON assets under assets/materials/ with a name and a colour.
//
//   { "name": "PosOpen", "color": [0, 1, 0, 0.5] }        colour: 3 or 4 numbers in 0..1
//
// Materials are loaded once per path and shared: a MaterialHandle stays valid for as long as anyone
// holds it, whatever happens to the renderers that showed it.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/math.h"
#include "core/service.h"

namespace engine {

class Engine;

struct Material {
    std::string name;
    Color color = Color::white();
    std::string path;  // the asset path it was loaded from ("" for one made in code)
};

using MaterialHandle = std::shared_ptr<const Material>;

// Parses a material file's text. On failure returns nothing and sets `error` to
// "<origin>: <place>: <problem>", so a loader can report it as it stands.
std::optional<Material> parse_material(std::string_view json_text, const std::string& origin,
                                       std::string* error);

class Materials : public Service {
public:
    explicit Materials(Engine& engine) : engine_(engine) {}

    // The material at `asset_path` (relative to the data root's assets/), loaded on first use.
    // A missing or malformed file is one warning naming the path, and gives null; it is tried again
    // on a later call, so a file fixed while the game runs is picked up.
    MaterialHandle load(std::string_view asset_path);
    // A material built in code, kept by name so it can be found again with load("name").
    MaterialHandle add(Material material);

private:
    Engine& engine_;
    std::map<std::string, MaterialHandle, std::less<>> cache_;
};

}  // namespace engine
