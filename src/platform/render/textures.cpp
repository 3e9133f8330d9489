/*
 * Turns PNG files into GL textures and caches the result under three keys: file path, sprite
 * definition and bare sprite name. Both sprite lookups find a file and hand it to load, which does
 * the decoding and uploading, so a picture reached by either route is uploaded once. Misses are
 * cached as 0 too. Two free functions go the other way, from the framebuffer to a PNG. The GL
 * calls need a current context.
 */
#include "render/textures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "sprite2d/sprite_assets.h"

namespace engine {

// by_file_ alone owns the textures: the other two maps hold copies of its ids, and deleting
// through them would delete twice. The context must still be current here.
TextureCache::~TextureCache() {
    for (auto& [file, id] : by_file_)
        if (id) glDeleteTextures(1, &id);
}

GLuint TextureCache::load(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = by_file_.find(key); it != by_file_.end()) return it->second;
    GLuint id = 0;
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, which is what the upload below expects;
    // `channels` only receives the file's own count.
    if (unsigned char* pixels = stbi_load(key.c_str(), &w, &h, &channels, 4)) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(pixels);
    }
    by_file_.emplace(key, id);  // a file that failed is not read again every frame
    return id;
}

// The key is the definition's address, so a SpriteDef must stay where it is while the cache is in
// use.
GLuint TextureCache::sprite(const SpriteCollection& collection, const SpriteDef& def) {
    if (auto it = by_def_.find(&def); it != by_def_.end()) return it->second;
    std::filesystem::path folder = assets_ / collection.path;
    // The picture folder is the collection's path without its extension: sprites/birds.json looks
    // in sprites/birds/.
    folder.replace_extension();
    GLuint id = std::filesystem::is_regular_file(folder / (def.name + ".png"))
                    ? load(folder / (def.name + ".png"))
                    : 0;
    by_def_.emplace(&def, id);
    return id;
}

GLuint TextureCache::sprite_named(std::string_view name) {
    if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
    GLuint id = 0;
    std::error_code ec;
    // With an error code given, a missing sprites folder yields an empty loop instead of an
    // exception. Directory order is unspecified, so a name should be unique across the folders.
    for (auto& entry : std::filesystem::directory_iterator(assets_ / "sprites", ec)) {
        auto file = entry.path() / (std::string(name) + ".png");
        if (entry.is_directory() && std::filesystem::is_regular_file(file)) {
            id = load(file);
            break;
        }
    }
    by_name_.emplace(std::string(name), id);
    return id;
}

// The caller owns the returned texture; the cache does not record it.
GLuint TextureCache::coverage_texture(const uint8_t* pixels, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are one byte per pixel without padding. Under GL's default alignment of 4, a width of 5
    // would be read as 8 bytes per row and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // There are no mipmaps here, and the default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Red is read as alpha and the colours as one: a stored 128 samples as white at about half
    // opacity.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    return id;
}

void read_frame(int width, int height, std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; images are stored top row first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends inwards; with height 5 that is 0 with 4 and 1 with 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // what a person sees is opaque
}

// Expects tightly packed rows, top first, as read_frame leaves them; false when the file could not
// be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
