/*
 * Collects tinted triangles on the CPU and draws each run that shares a texture with one OpenGL
 * call. Shapes and glyphs alike become quads, and quad() appends their vertices to one list, which
 * flush() uploads and draws with the current texture. init() must succeed first, with a GL context
 * current. After that, drawing goes between begin(), which sets the program, blending and depth
 * state, and end(), which draws what is left and turns depth writes back on.
 */
#include "render/batch2d.h"

#include <cmath>
#include <cstddef>

namespace engine {

namespace {

const char* const kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace

Batch2D::~Batch2D() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool Batch2D::init(std::string* error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    transform_uniform_ = program_.uniform("u_transform");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The attribute numbers match the layout locations in kVertex, and the stride and offsets
    // follow Vertex, so a change to one of the three needs the others changed too.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // Untextured shapes sample this single white pixel: white times the tint is the tint, so they
    // share the shader and the batch path with textured ones.
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter expects mipmaps; without this setting the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(4096);
    return true;
}

void Batch2D::begin(const Mat4& transform, bool depth_test) {
    program_.use();
    glUniformMatrix4fv(transform_uniform_, 1, GL_FALSE, transform.m);
    glUniform1i(program_.uniform("u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    if (depth_test)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // end() must undo this, because the depth mask also stops glClear from clearing the depth
    // buffer.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: a half-transparent quad over an
    // opaque pixel leaves 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    texture_ = white_;
}

void Batch2D::flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > buffer_capacity_) {
        // Sized by the vector's capacity, not its present size, so the GPU buffer is reallocated
        // only after the vector itself has grown. With 4096 vertices of 36 bytes reserved, the
        // first allocation is at least 147456 bytes.
        buffer_capacity_ = vertices_.capacity() * sizeof(Vertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

void Batch2D::quad(const Vec3 c[4], Vec2 uv0, Vec2 uv1, Color color, GLuint texture) {
    if (!texture) texture = white_;
    // The vertices already waiting belong to the old texture and have to be drawn before it is
    // replaced. Alternating two textures therefore costs a draw call for every quad.
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0, which takes uv0, to corner
    // 2, which takes uv1.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back({c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a});
}

void Batch2D::rect(Vec2 min, Vec2 max, Color color, GLuint texture, Vec2 uv0, Vec2 uv1) {
    const Vec3 c[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
    quad(c, uv0, uv1, color, texture);
}

void Batch2D::outline(Vec2 min, Vec2 max, float w, Color color) {
    rect(min, {max.x, min.y + w}, color);
    rect({min.x, max.y - w}, max, color);
    // The side strips stop short of the top and bottom ones; overlapping corners would be blended
    // twice and show darker or brighter in a translucent colour.
    rect({min.x, min.y + w}, {min.x + w, max.y - w}, color);
    rect({max.x - w, min.y + w}, {max.x, max.y - w}, color);
}

void Batch2D::arrow(Vec2 center, Vec2 dir, float size, Color color) {
    Vec2 d = dir.normalized();
    // Without a direction the arrow points up instead of collapsing to a point.
    if (d.sqr_length() == 0) d = {0, 1};
    Vec2 side(-d.y, d.x);
    Vec2 tip = center + d * size, left = center - d * (size * 0.6f) + side * (size * 0.7f),
         right = center - d * (size * 0.6f) - side * (size * 0.7f);
    // The tip is given twice, so the quad's second triangle has no area. For size 10 pointing up,
    // the tip is 10 above the centre and the base 6 below it, 14 wide.
    const Vec3 c[4] = {{left.x, left.y, 0}, {right.x, right.y, 0}, {tip.x, tip.y, 0}, {tip.x, tip.y, 0}};
    quad(c, {0, 0}, {1, 1}, color, 0);
}

void Batch2D::disc(Vec2 center, float radius, Color color) {
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; i += 2) {
        auto at = [&](int k) {
            float a = 2 * kPi * static_cast<float>(k) / kSides;
            return Vec3(center.x + std::cos(a) * radius, center.y + std::sin(a) * radius, 0);
        };
        // Each quad is a fan of two slices from the centre, so eight quads cover the 16 sides, and
        // the last one ends at angle 2 pi, where the first began.
        const Vec3 c[4] = {Vec3(center.x, center.y, 0), at(i), at(i + 1), at(i + 2)};
        quad(c, {0, 0}, {1, 1}, color, 0);
    }
}

void Batch2D::scissor(Vec2 min, Vec2 size) {
    // The scissor acts when vertices are drawn, not when they are queued, so earlier quads must go
    // out under the old rectangle.
    flush();
    scissor_on_ = size.x > 0 && size.y > 0;
    if (!scissor_on_) return glDisable(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(min.x), static_cast<GLint>(min.y), static_cast<GLsizei>(size.x),
              static_cast<GLsizei>(size.y));
}

void Batch2D::end() {
    flush();
    if (scissor_on_) scissor({}, {});
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Batch2D::text(const Font& font, GLuint atlas, std::string_view utf8, Vec2 min, Vec2 max, float pixels,
                   Color color) {
    if (!font.loaded() || utf8.empty() || pixels <= 0) return;
    Font::decode(utf8, codepoints_);
    const float scale = pixels / Font::kBakedPixels;
    // The font lays out in baked units, so the width is divided by the scale: 300 pixels at scale
    // 0.5 wrap at 600 units.
    font.layout(codepoints_, std::max(1.0f, (max.x - min.x) / scale), lines_);
    // For two lines of 20 pixels centred on y 100 with a scaled ascent of 15, the block's top is
    // 120, the first baseline 105 and the second 85.
    const float line = font.line_height() * scale;
    // Screen y grows upwards; the block of lines sits centred in the rectangle.
    float baseline =
        (min.y + max.y) * 0.5f + line * static_cast<float>(lines_.size()) * 0.5f - font.ascent() * scale;
    const float inv = 1.0f / Font::kAtlasSize;
    for (const Font::Line& l : lines_) {
        float x = (min.x + max.x) * 0.5f - l.width * scale * 0.5f;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Font::Glyph& g = font.glyph(codepoints_[i]);
            float x0 = x + g.xoff * scale, x1 = x0 + (g.x1 - g.x0) * scale;
            // Glyph offsets and atlas rows run downwards while the screen runs upwards, hence the
            // subtractions here and the larger atlas row, y1, going to the quad's bottom edge.
            float y1 = baseline - g.yoff * scale, y0 = y1 - (g.y1 - g.y0) * scale;
            // A glyph without width, such as a blank, draws nothing but still moves the pen on.
            if (g.x1 > g.x0)
                rect({x0, y0}, {x1, y1}, color, atlas, {g.x0 * inv, g.y1 * inv}, {g.x1 * inv, g.y0 * inv});
            x += g.advance * scale;
        }
        baseline -= line;
    }
}

}  // namespace engine
