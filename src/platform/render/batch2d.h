// Textured, tinted quads drawn in batches: the UI, text, HUD, ad overlays and the world's sprites all
// go through here. A batch is flushed when the texture changes, when the scissor changes or at end().
// Buffers keep their size from frame to frame, so a steady scene allocates nothing.
#pragma once
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "core/math.h"
#include "render/font.h"
#include "render/gl_program.h"
#include "render/mat4.h"

namespace engine {

class Batch2D {
public:
    Batch2D() = default;
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    bool init(std::string* error);
    GLuint white() const { return white_; }

    // Depth-tested batches (world sprites, lines) are hidden behind shapes but write no depth.
    void begin(const Mat4& transform, bool depth_test = false);
    // A quad from its four corners (counter-clockwise from the bottom-left) with texture coordinates.
    void quad(const Vec3 corners[4], Vec2 uv0, Vec2 uv1, Color color, GLuint texture);
    // A screen-aligned rectangle: min and max corners.
    void rect(Vec2 min, Vec2 max, Color color, GLuint texture = 0, Vec2 uv0 = {0, 1}, Vec2 uv1 = {1, 0});
    void outline(Vec2 min, Vec2 max, float width, Color color);
    // A triangle pointing along `dir` from its centre.
    void arrow(Vec2 center, Vec2 dir, float size, Color color);
    void disc(Vec2 center, float radius, Color color);
    // Clips what follows to a screen rectangle, or not (size zero).
    void scissor(Vec2 min, Vec2 size);
    void end();

    // Text centred in a rectangle, wrapped to its width. `pixels` is the glyph height on screen.
    void text(const Font& font, GLuint atlas, std::string_view utf8, Vec2 min, Vec2 max, float pixels,
              Color color);

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    void flush();

    GlProgram program_;
    GLint transform_uniform_ = -1;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLuint texture_ = 0;
    size_t buffer_capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> codepoints_;
    std::vector<Font::Line> lines_;
    bool scissor_on_ = false;
};

}  // namespace engine
