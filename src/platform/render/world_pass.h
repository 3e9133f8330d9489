// The 3D view: every Renderer shape drawn instanced (one draw per shape and blend kind, however many
// boxes the city has), lit by a sun with a shadow map and a hemisphere ambient, under a sky gradient,
// with distance fog. Instance lists and GPU buffers keep their size between frames.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "camera/renderer.h"
#include "core/math.h"
#include "render/gl_program.h"
#include "render/mat4.h"

namespace engine {

struct ViewSetup {
    Mat4 view, projection, view_projection;
    Vec3 eye, forward, right, up;
    float tan_half_fov = 0.577f, aspect = 1;
    bool orthographic = false;
};

class WorldPass {
public:
    static constexpr int kShadowSize = 1024;
    static constexpr float kShadowRange = 90;  // metres around the view's focus that cast shadows

    WorldPass() = default;
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    bool init(std::string* error);
    // Starts a frame seen through `view`: what is added from now on is kept when the view or the
    // shadow map can see it, nearest first.
    void begin_frame(const ViewSetup& view);
    void add(RenderShape shape, const Mat4& model, Color color);
    size_t instance_count() const { return added_; }
    size_t visible_count() const;

    // The sky (perspective views only), the shadow map, then every shape.
    void draw(int width, int height);
    // A flat clear for 2D views and scenes without a camera.
    static void clear(Color color);

private:
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Planes {
        float p[6][4];
        bool contains(Vec3 center, float radius) const;
        static Planes of(const Mat4& clip);
    };
    struct ShapeBatch {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei index_count = 0;
        float radius = 0;     // of the unit shape's bounding sphere
        size_t capacity = 0;  // instances the GPU buffer holds
        std::vector<Instance> opaque, transparent, shadow;
        std::vector<float> opaque_depth, transparent_depth;
    };
    void draw_instances(ShapeBatch& batch, const std::vector<Instance>& list);
    Mat4 light_matrix(const ViewSetup& view) const;
    void draw_shadow_map();
    void draw_sky();
    static void sort_by_depth(std::vector<Instance>& list, std::vector<float>& depth, bool far_first,
                              std::vector<Instance>& scratch, std::vector<uint32_t>& order);

    ViewSetup view_;
    Mat4 light_;
    Planes view_planes_{}, light_planes_{};
    size_t added_ = 0;
    std::vector<Instance> scratch_;
    std::vector<uint32_t> order_;

    std::array<ShapeBatch, 6> shapes_;
    GlProgram lit_, depth_, sky_;
    GLuint shadow_texture_ = 0, shadow_fbo_ = 0, empty_vao_ = 0;
};

}  // namespace engine
