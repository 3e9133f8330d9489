#include "camera/material.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/engine.h"

namespace engine {

namespace {

bool read_color(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
        if (!std::isfinite(c[i])) return false;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

std::optional<Material> fail(std::string* error, const std::string& origin, const std::string& message) {
    if (error) *error = origin + ": " + message;
    return std::nullopt;
}

// Asset paths come from scene data: nothing may name a file outside the assets folder.
bool is_asset_relative(const std::string& path) {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::optional<Material> parse_material(std::string_view json_text, const std::string& origin, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
    if (j.is_discarded()) return fail(error, origin, "malformed JSON");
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
    if (m.name.empty()) return fail(error, origin, "name: missing");
    return m;
}

MaterialHandle Materials::load(std::string_view asset_path) {
    if (auto it = cache_.find(asset_path); it != cache_.end()) return it->second;
    const std::string path(asset_path);
    if (!is_asset_relative(path)) {
        engine_.log().warning("material \"" + path + "\": not a path under assets/");
        return nullptr;
    }
    std::ifstream in(engine_.asset_path(path), std::ios::binary);
    if (!in) {
        engine_.log().warning("material \"" + path + "\": no such asset");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = parse_material(text.str(), path, &error);
    if (!parsed) {
        engine_.log().warning("material " + error);
        return nullptr;
    }
    parsed->path = path;
    auto handle = std::make_shared<const Material>(std::move(*parsed));
    cache_.emplace(path, handle);
    return handle;
}

MaterialHandle Materials::add(Material material) {
    std::string key = material.name;
    auto handle = std::make_shared<const Material>(std::move(material));
    cache_[key] = handle;
    return handle;
}

}  // namespace engine
