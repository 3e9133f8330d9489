/*
 * Reads sprite collections and animation libraries from JSON and caches them by path.
 * SpriteAssets::load takes a file's text and gives it to one of the two public parsers, which
 * share parse_list; that walks the single top-level list and calls read_sprite or read_clip for
 * each entry. The readers report a problem by throwing BadAsset through bad(), and parse_list
 * catches it, so one bad entry rejects the whole file. Unknown keys are errors too, which brings a
 * misspelt optional key to light instead of silently using its default.
 */
#include "sprite2d/sprite_assets.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "core/asset_file.h"
#include "core/engine.h"

namespace engine {

namespace {

using nlohmann::json;

// Thrown inside the parsers with the place and the problem; turned into the one error string.
struct BadAsset {
    std::string place, problem;
};

[[noreturn]] void bad(std::string place, std::string problem) {
    throw BadAsset{std::move(place), std::move(problem)};
}

float finite_number(const json& j, const std::string& place, const char* expected) {
    if (!j.is_number()) bad(place, expected);
    // The check follows the conversion because a number valid in JSON, such as 1e39, is too large
    // for a float and becomes infinity.
    float f = j.get<float>();
    if (!std::isfinite(f)) bad(place, expected);
    return f;
}

Vec2 read_pair(const json& j, const std::string& place, const char* expected) {
    if (!j.is_array() || j.size() != 2) bad(place, expected);
    return {finite_number(j[0], place, expected), finite_number(j[1], place, expected)};
}

Color read_color(const json& j, const std::string& place) {
    constexpr const char* expected = "expected 3 or 4 numbers [r, g, b, a]";
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) bad(place, expected);
    // Alpha starts at 1, so [1, 0.8, 0.8] is opaque. Components are not limited to 0..1 here.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) c[i] = finite_number(j[i], place, expected);
    return {c[0], c[1], c[2], c[3]};
}

std::string read_name(const json& j, const std::string& place) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) bad(place, "expected a non-empty text");
    return j.get<std::string>();
}

// The one list a file holds ("sprites" or "clips"), with nothing beside it.
const json& top_list(const json& root, const char* key) {
    // The empty place stands for the file as a whole; parse_list then leaves the place out of the
    // message.
    if (!root.is_object()) bad("", "expected an object with \"" + std::string(key) + "\"");
    for (auto& [k, v] : root.items())
        if (k != key) bad(k, "unknown key (the file holds \"" + std::string(key) + "\")");
    if (!root.contains(key) || !root[key].is_array()) bad(key, "expected a list");
    return root[key];
}

SpriteDef read_sprite(const json& j, const std::string& place) {
    if (!j.is_object()) bad(place, "expected an object");
    SpriteDef d;
    // SpriteDef::size has a usable default, so only this flag can tell that "size" was absent.
    bool sized = false;
    for (auto& [key, value] : j.items()) {
        const std::string at = place + "." + key;
        if (key == "name")
            d.name = read_name(value, at);
        else if (key == "size") {
            d.size = read_pair(value, at, "expected [width, height] with numbers above 0");
            if (d.size.x <= 0 || d.size.y <= 0) bad(at, "expected [width, height] with numbers above 0");
            sized = true;
        } else if (key == "pivot")
            d.pivot = read_pair(value, at, "expected [x, y] as fractions of the size");
        else if (key == "color")
            d.color = read_color(value, at);
        else
            bad(at, "unknown key (a sprite has \"name\", \"size\", \"pivot\" and \"color\")");
    }
    // Absent keys never reach the loop, so required ones are checked after it. An empty name can
    // only mean a missing key, as read_name refuses empty text.
    if (d.name.empty()) bad(place + ".name", "missing");
    if (!sized) bad(place + ".size", "missing");
    return d;
}

SpriteClip read_clip(const json& j, const std::string& place) {
    if (!j.is_object()) bad(place, "expected an object");
    SpriteClip c;
    for (auto& [key, value] : j.items()) {
        const std::string at = place + "." + key;
        if (key == "name")
            c.name = read_name(value, at);
        else if (key == "frames") {
            // Together with the check after the loop this ensures that a parsed clip has at least
            // one frame, which SpriteAnimator relies on when it shows frame 0 without a range
            // check.
            if (!value.is_array() || value.empty()) bad(at, "expected a list of sprite names");
            for (size_t i = 0; i < value.size(); ++i)
                c.frames.push_back(read_name(value[i], at + "[" + std::to_string(i) + "]"));
        } else if (key == "fps") {
            c.fps = finite_number(value, at, "expected a number above 0");
            if (c.fps <= 0) bad(at, "expected a number above 0");
        } else if (key == "wrap") {
            // enum_value's result is null for a name that is no member; a value that isn't text
            // takes the same path to the error below.
            const int* member = value.is_string()
                                    ? FieldTraits<ClipWrap>::type().enum_value(value.get<std::string>())
                                    : nullptr;
            if (!member) bad(at, "expected \"loop\", \"once\" or \"pingPong\"");
            c.wrap = static_cast<ClipWrap>(*member);
        } else
            bad(at, "unknown key (a clip has \"name\", \"frames\", \"fps\" and \"wrap\")");
    }
    if (c.name.empty()) bad(place + ".name", "missing");
    if (c.frames.empty()) bad(place + ".frames", "missing");
    return c;
}

// The shared body of both parsers: `key` names the list in the file, `read` turns one entry into
// an Item, and `items` is the member of T that collects them. The caller gets either the complete
// list or nothing.
template <class T, class Item, class Read>
std::optional<T> parse_list(std::string_view text, const std::string& origin, std::string* error,
                            const char* key, Read read, std::vector<Item> T::*items) {
    auto fail = [&](const std::string& place, const std::string& problem) {
        // For example "sprites/a.json: sprites[2].size: missing". `error` may be null when the
        // caller doesn't want the text.
        if (error) *error = origin + ": " + (place.empty() ? "" : place + ": ") + problem;
        return std::optional<T>();
    };
    std::string malformed;
    const std::optional<json> parsed = parse_asset_json<json>(origin, text, malformed);
    if (!parsed) {
        // Passed on as it is, without the origin prefix that fail() adds.
        if (error) *error = malformed;
        return std::optional<T>();
    }
    const json& root = *parsed;
    try {
        const json& list = top_list(root, key);
        T out;
        std::set<std::string, std::less<>> names;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string place = std::string(key) + "[" + std::to_string(i) + "]";
            Item item = read(list[i], place);
            // Names must be unique because find() goes by name and would never reach a second
            // entry. The set keeps its own copy, so moving the item away afterwards does no harm.
            if (!names.insert(item.name).second)
                bad(place + ".name", "\"" + item.name + "\" is already taken");
            (out.*items).push_back(std::move(item));
        }
        return out;
    } catch (const BadAsset& b) {
        return fail(b.place, b.problem);
    }
}

template <class List, class Item>
const Item* find_named(const List& list, std::string_view name) {
    // A linear search in file order. The pointer refers into the list, so it holds only while the
    // list is neither changed nor destroyed.
    for (const Item& item : list)
        if (item.name == name) return &item;
    return nullptr;
}

}  // namespace

const SpriteDef* SpriteCollection::find(std::string_view name) const {
    return find_named<std::vector<SpriteDef>, SpriteDef>(sprites, name);
}

const SpriteClip* SpriteLibrary::find(std::string_view name) const {
    return find_named<std::vector<SpriteClip>, SpriteClip>(clips, name);
}

std::optional<SpriteCollection> parse_sprite_collection(std::string_view json_text, const std::string& origin,
                                                        std::string* error) {
    return parse_list<SpriteCollection, SpriteDef>(json_text, origin, error, "sprites", read_sprite,
                                                   &SpriteCollection::sprites);
}

std::optional<SpriteLibrary> parse_sprite_library(std::string_view json_text, const std::string& origin,
                                                  std::string* error) {
    return parse_list<SpriteLibrary, SpriteClip>(json_text, origin, error, "clips", read_clip,
                                                 &SpriteLibrary::clips);
}

SpriteAssets::SpriteAssets(Engine& engine) : engine_(engine) {}
SpriteAssets::~SpriteAssets() = default;

template <class T, class Parse>
const T* SpriteAssets::load(std::map<std::string, std::unique_ptr<T>, std::less<>>& cache,
                            std::string_view asset_path, Parse parse) {
    // A hit may be a null entry, in which case the earlier failure is answered with null and no
    // new warning. std::less<> allows the search by string_view without building a string.
    if (auto it = cache.find(asset_path); it != cache.end()) return it->second.get();
    const std::string path(asset_path);
    // References into a std::map survive other insertions, so `slot` can be filled at the end.
    auto& slot = cache[path];  // null until it loads: a failure is reported once
    std::string error;
    const auto text = read_asset_text(engine_, path, error);
    if (!text) {
        // The path is put in front here but not for a parse error below, whose text already begins
        // with it when parse_list words the problem.
        engine_.log().warning(path + ": " + error);
        return nullptr;
    }
    std::optional<T> parsed = parse(*text, path, &error);
    if (!parsed) {
        engine_.log().warning(error);
        return nullptr;
    }
    // The parsers leave `path` empty; SpriteAnimator's warnings name the asset by it.
    parsed->path = path;
    // Held by unique_ptr, so the address handed out stays the same as the cache grows. Animators
    // keep pointers to clips inside it.
    slot = std::make_unique<T>(std::move(*parsed));
    return slot.get();
}

const SpriteCollection* SpriteAssets::collection(std::string_view asset_path) {
    return load(collections_, asset_path, parse_sprite_collection);
}

const SpriteLibrary* SpriteAssets::library(std::string_view asset_path) {
    return load(libraries_, asset_path, parse_sprite_library);
}

}  // namespace engine
