/*
 * Turns JSON text into shared, read-only materials and keeps them in one cache. load looks there
 * first, then reads the file, parses it and stores the result under its path. add puts a material
 * built in code into the same map under its name, which is why load can find it. Only successes
 * are stored.
 */
#include "camera/material.h"

#include <nlohmann/json.hpp>

#include "core/asset_file.h"
#include "core/engine.h"

namespace engine {

namespace {

// Writes `out` only after every element has passed, so a refused array leaves the colour as it
// was. Three numbers keep the preset alpha: [0, 1, 0] gives (0, 1, 0, 1).
bool read_color(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
        // Tested after the narrowing to float, so 1e39, finite as a double, is refused too.
        if (!std::isfinite(c[i])) return false;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

std::optional<Material> fail(std::string* error, const std::string& origin, const std::string& message) {
    if (error) *error = origin + ": " + message;
    return std::nullopt;
}

}  // namespace

std::optional<Material> parse_material(std::string_view json_text, const std::string& origin,
                                       std::string* error) {
    std::string malformed;
    const std::optional<nlohmann::json> parsed =
        parse_asset_json<nlohmann::json>(origin, json_text, malformed);
    if (!parsed) {
        if (error) *error = malformed;
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return fail(error, origin, "expected an object");
    Material m;
    for (auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string()) return fail(error, origin, "name: expected a string");
            m.name = value.get<std::string>();
        } else if (key == "color") {
            if (!read_color(value, m.color))
                return fail(error, origin, "color: expected 3 or 4 numbers [r, g, b, a]");
        } else {
            return fail(error, origin, key + ": unknown key (a material has \"name\" and \"color\")");
        }
    }
    // The name is required, while a file without a colour keeps the default white.
    if (m.name.empty()) return fail(error, origin, "name: missing");
    return m;
}

MaterialHandle Materials::load(std::string_view asset_path) {
    if (auto it = cache_.find(asset_path); it != cache_.end()) return it->second;
    const std::string path(asset_path);
    std::string error;
    const auto text = read_asset_text(engine_, path, error);
    if (!text) {
        engine_.log().warning("material \"" + path + "\": " + error);
        return nullptr;
    }
    auto parsed = parse_material(*text, path, &error);
    if (!parsed) {
        // The message already starts with the path, which was passed to the parser as its origin.
        engine_.log().warning("material " + error);
        return nullptr;
    }
    parsed->path = path;
    auto handle = std::make_shared<const Material>(std::move(*parsed));
    cache_.emplace(path, handle);
    return handle;
}

MaterialHandle Materials::add(Material material) {
    // Copied first, because the material is moved from on the next line.
    std::string key = material.name;
    auto handle = std::make_shared<const Material>(std::move(material));
    // Assignment replaces an earlier entry of the same name; handles already given out keep the
    // old material alive.
    cache_[key] = handle;
    return handle;
}

}  // namespace engine
