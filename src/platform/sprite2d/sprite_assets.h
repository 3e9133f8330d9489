// Sprite collections and sprite animation libraries: JSON assets under assets/sprites/.
//
// A collection names its sprites with their size in world units (100 reference pixels per unit), an
// optional pivot (0..1 of the size, default the centre) and an optional colour (what a headless or
// placeholder renderer draws; default white):
//   { "sprites": [ { "name": "filler3", "size": [0.6, 1.8], "pivot": [0.5, 0], "color": [1, 0.8, 0.8] } ] }
//
// A library names its clips: the frames are sprite names of the animated sprite's own collection,
// shown at "fps" frames per second, with "wrap" "loop" (default), "once" or "pingPong":
//   { "clips": [ { "name": "ShapeHand", "frames": ["hand1", "hand2"], "fps": 8, "wrap": "loop" } ] }
//
// Both are loaded once per path and shared. A missing or malformed file is one error line naming the
// file and the place in it; it is not tried again.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_types.h"
#include "core/math.h"
#include "core/service.h"

namespace engine {

class Engine;

struct SpriteDef {
    std::string name;
    Vec2 size{1, 1};         // world units
    Vec2 pivot{0.5f, 0.5f};  // the point of the sprite at its object's origin, as a fraction of size
    Color color = Color::white();
};

struct SpriteCollection {
    std::string path;
    std::vector<SpriteDef> sprites;
    const SpriteDef* find(std::string_view name) const;
};

IW_ENUM(ClipWrap, loop, once, pingPong)

struct SpriteClip {
    std::string name;
    std::vector<std::string> frames;
    float fps = 30;
    ClipWrap wrap = ClipWrap::loop;
};

struct SpriteLibrary {
    std::string path;
    std::vector<SpriteClip> clips;
    const SpriteClip* find(std::string_view name) const;
};

// Parse a file's text. On failure they return nothing and set `error` to "<origin>: <place>: <problem>".
std::optional<SpriteCollection> parse_sprite_collection(std::string_view json_text, const std::string& origin,
                                                        std::string* error);
std::optional<SpriteLibrary> parse_sprite_library(std::string_view json_text, const std::string& origin,
                                                  std::string* error);

class SpriteAssets : public Service {
public:
    explicit SpriteAssets(Engine& engine);
    ~SpriteAssets() override;

    // The asset at `asset_path` (relative to the data root's assets/), or null when it cannot be read.
    // The result lives as long as the engine.
    const SpriteCollection* collection(std::string_view asset_path);
    const SpriteLibrary* library(std::string_view asset_path);

private:
    template <class T, class Parse>
    const T* load(std::map<std::string, std::unique_ptr<T>, std::less<>>& cache, std::string_view asset_path,
                  Parse parse);

    Engine& engine_;
    // A null entry remembers a file that failed, so its error is written once.
    std::map<std::string, std::unique_ptr<SpriteCollection>, std::less<>> collections_;
    std::map<std::string, std::unique_ptr<SpriteLibrary>, std::less<>> libraries_;
};

}  // namespace engine
