/*
 * Collects a frame's shapes into per-shape instance lists and draws them with OpenGL in a shadow
 * pass, an opaque pass and a blended pass. init must succeed once with a GL context current; after
 * that a frame runs begin_frame, add for its shapes, then draw. begin_frame fixes the view, the
 * light's matrix and both sets of culling planes; add culls against them and draw reads the same
 * values, so the passes agree on what is seen. The three lists of a shape take turns in one GPU
 * instance buffer.
 */
#include "render/world_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/shapes.h"

namespace engine {

namespace {

// Towards the sun: high in the south-east, so buildings cast shadows a person can read.
const Vec3 kSun = Vec3(0.45f, 0.8f, -0.4f).normalized();
constexpr Color kSunColor{1.0f, 0.95f, 0.85f};
constexpr Color kSkyAmbient{0.45f, 0.5f, 0.6f};
constexpr Color kGroundAmbient{0.25f, 0.23f, 0.2f};
constexpr Color kZenith{0.22f, 0.42f, 0.78f};
// Also the clear colour and the fog colour, so shapes that fade with distance end in the tone of
// the cleared background.
constexpr Color kHorizon{0.68f, 0.78f, 0.9f};
constexpr GLenum kFrontFace = GL_CW;
// The lit shader mixes in 1 - exp(-(distance * density)^2) of fog: about 5% at 100 m (0.22 squared
// is 0.048) and 70% at 500 m (1.1 squared is 1.21).
constexpr float kFogDensity = 0.0022f;  // per metre: the far city fades, the near city stays crisp

// Locations 2 to 5 are the columns of the instance's model matrix and 6 is its colour. init ties
// the same numbers to the layout of Instance, so the two must change together.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_m0;
layout(location = 3) in vec4 a_m1;
layout(location = 4) in vec4 a_m2;
layout(location = 5) in vec4 a_m3;
layout(location = 6) in vec4 a_color;
uniform mat4 u_view_projection;
uniform mat4 u_light;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_light;
void main() {
    mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
    vec4 world = m * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(m) * a_normal;
    v_color = a_color;
    v_light = u_light * world;
    gl_Position = u_view_projection * world;
}
)";

// Points outside the shadow map count as sunlit, so its edge casts no dark border. The depth bias
// grows from 0.0008 on faces square to the sun to nearly 0.0028 on grazing ones, where depth
// changes faster across a texel and a surface would shadow itself. Faces turned from the sun skip
// the lookup and get only ambient light, mixed from ground to sky by how far the normal points up.
const char* const kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_light;
uniform vec3 u_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform highp sampler2DShadow u_shadow;
out vec4 o_color;
// One comparison tap: the texture's linear filter already blends the four nearest depth tests.
float lit_by_sun(float facing) {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - facing);
    return texture(u_shadow, vec3(p.xy, p.z - bias));
}
void main() {
    vec3 n = normalize(v_normal);
    float facing = max(dot(n, u_sun), 0.0);
    float sun = facing > 0.0 ? facing * lit_by_sun(facing) : 0.0;
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    vec3 color = v_color.rgb * (ambient + u_sun_color * sun);
    float d = length(v_world - u_eye) * u_fog_density;
    color = mix(color, u_fog_color, 1.0 - exp(-d * d));
    o_color = vec4(color, v_color.a);
}
)";

// Shares the lit shader's attribute locations, so one vertex array per shape serves both passes.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_m0;
layout(location = 3) in vec4 a_m1;
layout(location = 4) in vec4 a_m2;
layout(location = 5) in vec4 a_m3;
uniform mat4 u_light;
void main() {
    gl_Position = u_light * (mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_position, 1.0));
}
)";

// The shadow framebuffer has no colour buffer, so this output is dropped and only depth is kept.
const char* const kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Corners come from gl_VertexID, without a vertex buffer: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3).
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the gradient change fastest near the horizon: at dir.y 0.25 the colour is
// already halfway to the zenith. Below the horizon the ground colour is complete at dir.y = -1/6.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_extent;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
    vec3 dir = normalize(u_forward + u_right * v_ndc.x * u_extent.x + u_up * v_ndc.y * u_extent.y);
    vec3 color = dir.y >= 0.0 ? mix(u_horizon, u_zenith, sqrt(dir.y)) : mix(u_horizon, u_ground, min(-dir.y * 6.0, 1.0));
    o_color = vec4(color, 1.0);
}
)";

void set3(GLint at, Vec3 v) {
    glUniform3f(at, v.x, v.y, v.z);
}
void set3(GLint at, Color c) {
    glUniform3f(at, c.r, c.g, c.b);
}

}  // namespace

// The GL context must still be current here. glDelete calls ignore the name 0, so batches that
// init never reached do no harm.
WorldPass::~WorldPass() {
    for (ShapeBatch& s : shapes_) {
        GLuint buffers[3] = {s.vertices, s.indices, s.instances};
        glDeleteBuffers(3, buffers);
        glDeleteVertexArrays(1, &s.vao);
    }
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
    if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
}

bool WorldPass::init(std::string* error) {
    if (!lit_.build(kLitVertex, kLitFragment, error) || !depth_.build(kDepthVertex, kDepthFragment, error) ||
        !sky_.build(kSkyVertex, kSkyFragment, error))
        return false;
    // The loop index doubles as the RenderShape value and the slot in shapes_; add relies on the
    // same six.
    for (int i = 0; i < 6; ++i) {
        ShapeBatch& s = shapes_[i];
        MeshData mesh = make_shape_mesh(static_cast<RenderShape>(i));
        s.index_count = static_cast<GLsizei>(mesh.indices.size());
        // The farthest vertex from the model's origin, not from the mesh's middle, because add
        // centres its sphere on that origin.
        for (const MeshVertex& mv : mesh.vertices) s.radius = std::max(s.radius, mv.position.length());
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vertices);
        glGenBuffers(1, &s.indices);
        glGenBuffers(1, &s.instances);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        // The normal is read right after the position, so MeshVertex must keep that order.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(sizeof(Vec3)));
        // The vertex array remembers this binding, so it must be bound first; draw_instances binds
        // only the vertex array to get the indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        // Four matrix columns and the colour, at byte offsets 0, 16, 32, 48 and 64 of an 80-byte
        // Instance. The divisor of 1 steps them once per instance instead of once per vertex.
        for (int c = 0; c < 5; ++c) {
            glEnableVertexAttribArray(2 + c);
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(c * 4 * sizeof(float))));
            glVertexAttribDivisor(2 + c, 1);
        }
        glBindVertexArray(0);
        s.opaque.reserve(256);
        s.shadow.reserve(256);
        s.transparent.reserve(64);
    }
    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs compare mode; with linear filtering the lookup returns a blend of
    // pass and fail results rather than of depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    // With only a depth attachment, colour drawing and reading are switched off so the framebuffer
    // can be complete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return *error = "the shadow map's framebuffer is incomplete", false;
    // A core profile context refuses to draw with no vertex array bound, even when the shader
    // reads no attributes.
    glGenVertexArrays(1, &empty_vao_);
    return true;
}

// Takes the clip planes out of the matrix: a point is inside when w + x, w - x and the same for y
// and z are not negative, and each of these is a row sum or difference. Even i adds the row, odd i
// subtracts it.
WorldPass::Planes WorldPass::Planes::of(const Mat4& m) {
    Planes out;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 ? -1.0f : 1.0f;
        float len = 0;
        for (int c = 0; c < 4; ++c) {
            out.p[i][c] = m.at(3, c) + sign * m.at(row, c);
            if (c < 3) len += out.p[i][c] * out.p[i][c];
        }
        // Dividing by the normal's length makes the plane value a true distance, which contains
        // compares with a radius.
        len = std::sqrt(len);
        for (float& v : out.p[i]) v /= len > 0 ? len : 1;
    }
    return out;
}

// Rejects a sphere only when it lies wholly behind one plane. One near a corner may be kept though
// it is outside, which costs a draw but never drops a visible shape.
bool WorldPass::Planes::contains(Vec3 c, float r) const {
    for (const auto& q : p)
        if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
    return true;
}

void WorldPass::begin_frame(const ViewSetup& view) {
    view_ = view;
    light_ = light_matrix(view);
    view_planes_ = Planes::of(view.view_projection);
    light_planes_ = Planes::of(light_);
    added_ = 0;
    // clear keeps the vectors' storage, so a steady scene stops allocating after the first frames.
    for (ShapeBatch& s : shapes_) {
        s.opaque.clear(), s.transparent.clear(), s.shadow.clear();
        s.opaque_depth.clear(), s.transparent_depth.clear();
    }
}

void WorldPass::add(RenderShape shape, const Mat4& model, Color color) {
    const int index = static_cast<int>(shape);
    if (index < 0 || index >= 6 || color.a <= 0) return;
    // Counted before culling, so instance_count includes shapes that neither pass will draw.
    ++added_;
    ShapeBatch& s = shapes_[index];
    const Vec3 center(model.at(0, 3), model.at(1, 3), model.at(2, 3));
    // The longest matrix column is the largest axis scale, which keeps the sphere big enough under
    // uneven scaling: scales 1, 4 and 2 give squares 1, 16 and 4, so the radius grows by 4.
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3(model.at(0, c), model.at(1, c), model.at(2, c)).sqr_length());
    const float radius = s.radius * std::sqrt(scale);
    const bool opaque = color.a >= 0.999f;
    const bool seen = view_planes_.contains(center, radius);
    // Tested apart from the view, since a building behind the camera can still throw its shadow
    // into sight. Blended shapes cast none.
    const bool casts = opaque && light_planes_.contains(center, radius);
    if (!seen && !casts) return;
    Instance i;
    std::memcpy(i.model, model.m, sizeof i.model);
    i.color[0] = clamp01(color.r), i.color[1] = clamp01(color.g), i.color[2] = clamp01(color.b);
    i.color[3] = clamp01(color.a);
    if (casts) s.shadow.push_back(i);
    // The instance and its depth are pushed together, because sort_by_depth pairs them by
    // position.
    if (!seen) return;
    (opaque ? s.opaque : s.transparent).push_back(i);
    (opaque ? s.opaque_depth : s.transparent_depth).push_back(Vec3::dot(center - view_.eye, view_.forward));
}

size_t WorldPass::visible_count() const {
    size_t n = 0;
    for (const ShapeBatch& s : shapes_) n += s.opaque.size() + s.transparent.size();
    return n;
}

// Opaque shapes nearest first, so the depth test spares the shading of what is hidden; blended ones
// farthest first, so they blend over each other correctly.
void WorldPass::sort_by_depth(std::vector<Instance>& list, std::vector<float>& depth, bool far_first,
                              std::vector<Instance>& scratch, std::vector<uint32_t>& order) {
    // Sorts indices instead of whole instances: depths 30, 10, 20 nearest first give the order 1,
    // 2, 0. The depth list itself is not rearranged, so it stops matching the instances until
    // begin_frame clears both.
    order.resize(list.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return far_first ? depth[a] > depth[b] : depth[a] < depth[b]; });
    scratch.resize(list.size());
    for (size_t i = 0; i < order.size(); ++i) scratch[i] = list[order[i]];
    list.swap(scratch);
}

void WorldPass::clear(Color c) {
    // glClear leaves depth untouched while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WorldPass::draw_instances(ShapeBatch& s, const std::vector<Instance>& list) {
    if (list.empty()) return;
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    // The buffer has no storage until the first non-empty list. It grows to the largest vector
    // capacity rather than the exact size, so slowly rising counts do not reallocate it each
    // frame.
    if (list.size() > s.capacity) {
        s.capacity = std::max({list.capacity(), s.opaque.capacity(), s.shadow.capacity()});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.capacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data());
    glDrawElementsInstanced(GL_TRIANGLES, s.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
}

Mat4 WorldPass::light_matrix(const ViewSetup& view) const {
    // Centred a little ahead of the eye, snapped to whole shadow texels so edges do not crawl.
    Vec3 focus = view.eye + Vec3(view.forward.x, 0, view.forward.z).normalized() * (kShadowRange * 0.5f);
    Quat rotation = Quat::look_rotation(-kSun, Vec3(0, 0, 1));
    // Rotation only, with no eye position, so the texel grid stays fixed in the world while the
    // camera moves.
    Mat4 light_view = Mat4::view(Vec3(), rotation);
    Vec3 f = light_view.transform_point(focus);
    // 180 m over 1024 texels is about 0.176 m. A focus at x = 10 is 56.9 texels along and snaps
    // back to 56, or 9.84 m.
    const float texel = 2 * kShadowRange / kShadowSize;
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // The depth range reaches 400 m either side of the focus, so tall or distant casters towards
    // the sun still land in the map.
    return Mat4::ortho(f.x - kShadowRange, f.x + kShadowRange, f.y - kShadowRange, f.y + kShadowRange,
                       -f.z - 400, -f.z + 400) *
           light_view;
}

// Leaves the viewport at the shadow map's size and framebuffer 0 bound; draw sets the viewport
// again afterwards.
void WorldPass::draw_shadow_map() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("u_light"), 1, GL_FALSE, light_.m);
    for (ShapeBatch& s : shapes_) draw_instances(s, s.shadow);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldPass::draw_sky() {
    const ViewSetup& v = view_;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.use();
    set3(sky_.uniform("u_forward"), v.forward);
    set3(sky_.uniform("u_right"), v.right);
    set3(sky_.uniform("u_up"), v.up);
    // Half the view's width and height at distance 1: tan 0.577 with aspect 16:9 gives about 1.026
    // by 0.577.
    glUniform2f(sky_.uniform("u_extent"), v.tan_half_fov * v.aspect, v.tan_half_fov);
    set3(sky_.uniform("u_zenith"), kZenith);
    set3(sky_.uniform("u_horizon"), kHorizon);
    set3(sky_.uniform("u_ground"), Color(0.42f, 0.42f, 0.4f));
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void WorldPass::draw(int width, int height) {
    const ViewSetup& v = view_;
    const Mat4& light = light_;
    // Each shape is sorted on its own; between shapes the draws follow the order of shapes_.
    // Shadow lists stay unsorted, as only depth comes out of them.
    for (ShapeBatch& s : shapes_) {
        sort_by_depth(s.opaque, s.opaque_depth, false, scratch_, order_);
        sort_by_depth(s.transparent, s.transparent_depth, true, scratch_, order_);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
    draw_shadow_map();
    glViewport(0, 0, width, height);
    clear(kHorizon);
    if (!v.orthographic) draw_sky();
    // draw_sky turns the depth test off, so it has to be set again here.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    lit_.use();
    glUniformMatrix4fv(lit_.uniform("u_view_projection"), 1, GL_FALSE, v.view_projection.m);
    // The same matrix that filled the shadow map, so each lookup lands where the caster was drawn.
    glUniformMatrix4fv(lit_.uniform("u_light"), 1, GL_FALSE, light.m);
    set3(lit_.uniform("u_sun"), kSun);
    set3(lit_.uniform("u_sun_color"), kSunColor);
    set3(lit_.uniform("u_sky_ambient"), kSkyAmbient);
    set3(lit_.uniform("u_ground_ambient"), kGroundAmbient);
    set3(lit_.uniform("u_eye"), v.eye);
    set3(lit_.uniform("u_fog_color"), kHorizon);
    glUniform1f(lit_.uniform("u_fog_density"), v.orthographic ? 0.0f : kFogDensity);
    // The unit must match the 1 given to u_shadow below. Unit 0 is made active again at the end.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glUniform1i(lit_.uniform("u_shadow"), 1);
    for (ShapeBatch& s : shapes_) draw_instances(s, s.opaque);
    // Alpha adds up separately, so a half-transparent shape over an opaque pixel leaves alpha at
    // 0.5 + 1 * 0.5 = 1.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended shapes are still hidden by opaque ones but write no depth, so they cannot cut each
    // other out. Writes come back on afterwards, while blending and the depth test stay enabled on
    // return.
    glDepthMask(GL_FALSE);
    for (ShapeBatch& s : shapes_) draw_instances(s, s.transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace engine
