// Images: PNG files read into GL textures (stb_image), once per file, and the frame written out as a
// PNG (stb_image_write). A sprite's picture is assets/sprites/<collection>/<sprite name>.png beside its
// collection file; a sprite without one is drawn in its colour alone.
#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct SpriteDef;
struct SpriteCollection;

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path assets) : assets_(std::move(assets)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture of a sprite of a collection, or 0 when it has none.
    GLuint sprite(const SpriteCollection& collection, const SpriteDef& def);
    // A sprite by name alone (an Image's sprite): the first collection folder holding it, or 0.
    GLuint sprite_named(std::string_view name);
    // A texture from a PNG file, or 0 when it cannot be read.
    GLuint load(const std::filesystem::path& file);
    // A single-channel coverage image shown as white with that alpha (the glyph atlas).
    static GLuint coverage_texture(const uint8_t* pixels, int width, int height);

private:
    std::filesystem::path assets_;
    std::unordered_map<const SpriteDef*, GLuint> by_def_;
    std::map<std::string, GLuint, std::less<>> by_name_, by_file_;
};

// The current framebuffer's pixels, top row first, RGBA.
void read_frame(int width, int height, std::vector<uint8_t>& rgba);
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
