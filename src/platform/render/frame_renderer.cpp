/*
 * Draws a whole frame with OpenGL from the engine's components. init() builds the passes and
 * textures, and on_render() does nothing until it has succeeded. Each frame first sorts the active
 * components into lists, then draws shapes, effects, sprites and debug lines through one view, and
 * after that the HUD, canvases and ads in window pixels, with y upwards. The order of the passes
 * is the order of layering. They share one 2D batch, which each pass begins and ends itself, and
 * the shapes pass leaves behind the footprints that the minimap draws.
 */
#include "render/frame_renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "adnet/ad_simulator.h"
#include "animation/particle_system.h"
#include "camera/camera.h"
#include "camera/line_renderer.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "sprite2d/sprite.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/pointer_events.h"
#include "ui/touch_controls.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.12f, 0.13f, 0.16f};  // behind 2D views and scenes without a camera
constexpr int kParticlesPerSystem = 18;
// In world units, so under a perspective view these rays get thinner with distance, unlike the
// lines of draw_debug_lines().
constexpr float kDebugRayWidth = 0.05f;

// One walk up the parents (GameObject::position, rotation and lossy_scale each walk them again).
Mat4 world_matrix(const GameObject& o) {
    // The parent's matrix stands on the left, so a point goes through the local transform first
    // and then through each ancestor up to the root.
    Mat4 local = Mat4::trs(o.local_position(), o.local_rotation(), o.local_scale());
    return o.parent() ? world_matrix(*o.parent()) * local : local;
}

// A repeatable number in 0..1 for particle `i` of a system: particles need no stored state.
float hash01(uint32_t i, uint32_t salt) {
    // Unsigned overflow wraps, so the mix is the same on every run. Only the low 24 bits are kept
    // because a float holds integers of that size exactly; both 0 and 1 can come out.
    uint32_t h = i * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Stable and allocation-free for the short, mostly sorted lists of a frame (std::stable_sort may take
// a buffer from the heap).
template <class T, class Key>
void sort_by(std::vector<T*>& list, Key key) {
    // An insertion sort. The strict < never swaps equal keys, which keeps them in their old order.
    // A list already in order costs one comparison per item, but a long shuffled one costs
    // quadratic time.
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && key(list[j]) < key(list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

// A button that is not interactable looks disabled even while pressed, as that test comes first.
// Opaque red (1, 0, 0) has a grey of 0.33 and becomes about (0.43, 0.19, 0.19) with alpha 0.6.
Color button_look(Color c, const Button& button, bool pressed) {
    if (!button.interactable) {
        float grey = (c.r + c.g + c.b) / 3;
        return {lerp(c.r, grey, 0.7f) * 0.8f, lerp(c.g, grey, 0.7f) * 0.8f, lerp(c.b, grey, 0.7f) * 0.8f,
                c.a * 0.6f};
    }
    return pressed ? Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a) : c;
}

}  // namespace

// The top left corner, measured for a window 1080 high and scaled with the height. At 1080 the
// square runs from (24, 756) to (324, 1056), which leaves 24 above it; at 720 it is 200 wide with
// a margin of 16.
ScreenRect default_minimap_rect(int screen_height) {
    const float unit = static_cast<float>(screen_height) / 1080.0f;
    return {{24 * unit, static_cast<float>(screen_height) - 324 * unit}, {300 * unit, 300 * unit}};
}

FrameRenderer::FrameRenderer(Engine& engine) : engine_(engine) {
    // collect() and draw_world() empty these lists without giving up their memory, so a frame
    // allocates only when it outgrows what is reserved.
    renderers_.reserve(1024);
    sprites_.reserve(64);
    footprints_.reserve(1024);
}

// The GL objects belong to a context that is gone by now; shutdown() is where they are released.
FrameRenderer::~FrameRenderer() = default;

// Must run while the GL context is still current. Zeroed names and reset pointers let it run again
// without deleting twice, which init() relies on, as it starts with this call.
void FrameRenderer::shutdown() {
    if (font_texture_) glDeleteTextures(1, &font_texture_);
    if (particle_texture_) glDeleteTextures(1, &particle_texture_);
    font_texture_ = particle_texture_ = 0;
    world_.reset();
    batch_.reset();
    textures_.reset();
    ready_ = false;
}

// Starts from a clean state, so it can be called again. If a pass fails to start, ready_ stays
// false and on_render() returns at once. A missing font is no failure: it is logged, font_texture_
// stays 0 and the rest is drawn.
bool FrameRenderer::init(std::string* error) {
    shutdown();
    world_ = std::make_unique<WorldPass>();
    batch_ = std::make_unique<Batch2D>();
    if (!world_->init(error) || !batch_->init(error)) return false;
    textures_ = std::make_unique<TextureCache>(engine_.data_root() / "assets");
    if (auto file = Font::find_default(); file.empty() || !font_.load(file))
        engine_.log().warning(
            "window: DejaVu Sans not found (install fonts-dejavu-core); texts are not drawn");
    else
        font_texture_ =
            TextureCache::coverage_texture(font_.atlas().data(), Font::kAtlasSize, Font::kAtlasSize);
    // A soft round dot for particles.
    constexpr int kDot = 32;
    std::vector<uint8_t> dot(kDot * kDot);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // Pixel centres are mapped to -1..1 in both directions. Coverage falls evenly from the
            // middle to 0 at radius 1, and the clamp keeps the corners, which lie beyond it, at 0.
            // The four middle pixels, at 0.044 from the centre, get 243.
            float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
            dot[static_cast<size_t>(y * kDot + x)] =
                static_cast<uint8_t>(255 * clamp01(1 - std::sqrt(dx * dx + dy * dy)));
        }
    particle_texture_ = TextureCache::coverage_texture(dot.data(), kDot, kDot);
    // draw_effects() reads the rays of this service in each frame.
    engine_.service<DebugDraw>().set_recording(true);
    return ready_ = true;
}

void FrameRenderer::set_drawable_size(int width, int height) {
    // A size of 0 becomes 1, because the views divide width by height and the HUD scales by the
    // height.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Sorts a component by its dynamic type and remembers the answer, so the chain of casts runs once
// per type and not once per component. A derived class gets the kind of its base. The first match
// wins, so the order of the tests matters for a type that would pass two of them.
FrameRenderer::Kind FrameRenderer::kind_of(const Component& c) {
    auto [it, added] = kinds_.try_emplace(std::type_index(typeid(c)), Kind::Other);
    if (!added) return it->second;
    const Component* p = &c;
    Kind k = Kind::Other;
    if (dynamic_cast<const Camera*>(p))
        k = Kind::Camera;
    else if (dynamic_cast<const Renderer*>(p))
        k = Kind::Renderer;
    else if (dynamic_cast<const Sprite*>(p))
        k = Kind::Sprite;
    else if (dynamic_cast<const LineRenderer*>(p))
        k = Kind::Line;
    else if (dynamic_cast<const ParticleSystem*>(p))
        k = Kind::Particles;
    else if (dynamic_cast<const Canvas*>(p))
        k = Kind::Canvas;
    else if (dynamic_cast<const HudManager*>(p))
        k = Kind::HudManager;
    else if (dynamic_cast<const HudMarker*>(p))
        k = Kind::HudMarker;
    else if (dynamic_cast<const Minimap*>(p))
        k = Kind::Minimap;
    // The iterator is still valid, since nothing was inserted in the map after try_emplace.
    return it->second = k;
}

// One pass over every component, sorted into what each part of the frame draws.
void FrameRenderer::collect() {
    // The lists hold plain pointers to components they do not own, so they are refilled at the
    // start of every frame.
    cameras_.clear(), renderers_.clear(), sprites_.clear(), lines_.clear(), particles_.clear(),
        canvases_.clear();
    huds_.clear(), markers_.clear(), minimaps_.clear();
    for (Component* c : engine_.components()) {
        if (!c || !c->is_active_and_enabled()) continue;
        // The static casts below rest on kind_of(): it names a kind only after a dynamic_cast to
        // that class has succeeded for the same type. A new kind needs a test there, a list
        // cleared above and a case here.
        switch (kind_of(*c)) {
            case Kind::Camera:
                cameras_.push_back(static_cast<Camera*>(c));
                break;
            case Kind::Renderer:
                renderers_.push_back(static_cast<Renderer*>(c));
                break;
            case Kind::Sprite:
                sprites_.push_back(static_cast<Sprite*>(c));
                break;
            case Kind::Line:
                lines_.push_back(static_cast<LineRenderer*>(c));
                break;
            case Kind::Particles:
                particles_.push_back(static_cast<ParticleSystem*>(c));
                break;
            case Kind::Canvas:
                canvases_.push_back(static_cast<Canvas*>(c));
                break;
            case Kind::HudManager:
                huds_.push_back(static_cast<HudManager*>(c));
                break;
            case Kind::HudMarker:
                markers_.push_back(static_cast<HudMarker*>(c));
                break;
            case Kind::Minimap:
                minimaps_.push_back(static_cast<Minimap*>(c));
                break;
            case Kind::Other:
                break;
        }
    }
}

// As Camera::main, from the cameras collected this frame (Camera::main builds lists on the heap).
Camera* FrameRenderer::main_camera() const {
    // The first tagged camera in component order wins. With none, on_render() shows only the
    // backdrop behind the HUD, unless a view override is set.
    for (Camera* c : cameras_)
        if (c->object().compare_tag("MainCamera")) return c;
    return nullptr;
}

// Fills the view from a scene camera and brings its settings into a range the projection can work
// with. It always returns true, which lets on_render() chain it after override_view().
bool FrameRenderer::view_for(const Camera& camera, ViewSetup& v) const {
    const GameObject& o = camera.object();
    v.eye = o.position();
    Quat r = o.rotation();
    v.forward = r * Vec3::forward(), v.right = r * Vec3::right(), v.up = r * Vec3::up();
    v.aspect = static_cast<float>(width_) / static_cast<float>(height_);
    v.orthographic = camera.orthographic;
    v.view = Mat4::view(v.eye, r);
    // A perspective projection needs near above 0 and far beyond near: 0 and 0 become 0.01 and
    // 0.11. The orthographic branch takes the camera's own near, which may be 0 or negative there.
    const float near = std::max(camera.near, 0.01f), far = std::max(camera.far, near + 0.1f);
    if (camera.orthographic) {
        // The size is half the height of the view: 5 shows 10 units from bottom to top and, at
        // 16:9, about 17.8 across. The lower limit keeps the box from collapsing to nothing.
        const float h = std::max(camera.orthographicSize, 1e-3f);
        v.projection = Mat4::ortho(-h * v.aspect, h * v.aspect, -h, h, camera.near, far);
    } else {
        // At 180 degrees the tangent of the half angle has no finite value, so the angle stops at
        // 179.
        const float fov = clamp(camera.fieldOfView, 1.0f, 179.0f);
        v.tan_half_fov = std::tan(fov * 0.5f * kDeg2Rad);
        v.projection = Mat4::perspective(fov, v.aspect, near, far);
    }
    v.view_projection = v.projection * v.view;
    return true;
}

// Runs one frame. collect() has to come first, as every later step but the ads reads its lists,
// and the world passes must precede the HUD, which is laid over them.
void FrameRenderer::on_render() {
    if (!ready_) return;
    const auto start = std::chrono::steady_clock::now();
    collect();
    glViewport(0, 0, width_, height_);
    Camera* camera = main_camera();
    ViewSetup view;
    // An override wins over the scene's camera. override_view() leaves the view untouched when it
    // returns false, so view_for() starts from a fresh one.
    if (override_view(view) || (camera && view_for(*camera, view))) {
        draw_world(view);
        draw_effects(view);
        draw_sprites(view);
        draw_debug_lines(view);
        last_view_ = view;
    } else {
        WorldPass::clear(kBackdrop);
        last_view_.reset();
    }
    draw_hud(camera);
    draw_canvases();
    draw_ads();
    // Time spent on the CPU issuing the frame; the GPU may still be working on it.
    stats_.draw_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills the same fields as view_for(), but from a free pose: always in perspective, with fixed
// planes at 0.1 and 3000. Keep the two in step when ViewSetup gains a field.
bool FrameRenderer::override_view(ViewSetup& v) const {
    if (!view_override_) return false;
    const ViewPose& pose = *view_override_;
    v.eye = pose.position;
    v.forward = pose.rotation * Vec3::forward(), v.right = pose.rotation * Vec3::right(),
    v.up = pose.rotation * Vec3::up();
    v.aspect = static_cast<float>(width_) / static_cast<float>(height_);
    v.orthographic = false;
    v.view = Mat4::view(v.eye, pose.rotation);
    const float fov = clamp(pose.field_of_view, 1.0f, 179.0f);
    v.tan_half_fov = std::tan(fov * 0.5f * kDeg2Rad);
    v.projection = Mat4::perspective(fov, v.aspect, 0.1f, 3000);
    v.view_projection = v.projection * v.view;
    return true;
}

// Debug lines keep a steady pixel width at every distance and show through what stands in front,
// so a collider inside its own box is still seen.
void FrameRenderer::draw_debug_lines(const ViewSetup& v) {
    // The ends are projected here on the CPU, not by the batch's matrix, because a width in pixels
    // can only be applied once the line is in pixels.
    if (!debug_views_ || !debug_views_->any()) return;
    collect_debug_lines(engine_, *debug_views_, debug_lines_);
    const Mat4& m = v.view_projection;
    // Clip coordinates as x, y, z, w before the division. In perspective w is the distance in
    // front of the eye; in an orthographic view it is 1, so no line is cut there.
    auto clip = [&](Vec3 p) {
        return std::array<float, 4>{m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
                                    m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
                                    m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3),
                                    m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3)};
    };
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Half the thickness: up to a height of 720 a line is 2 pixels wide, at 1080 it is 3.
    const float half_width = std::max(1.0f, h / 720.0f);
    constexpr float kNearW = 1e-3f;
    batch_->begin(Mat4::ortho(0, w, 0, h, -1, 1));
    for (const DebugLine& line : debug_lines_) {
        auto a = clip(line.a), b = clip(line.b);
        if (a[3] < kNearW && b[3] < kNearW) continue;
        // Cut the part behind the eye off before dividing by w.
        if (a[3] < kNearW || b[3] < kNearW) {
            auto& behind = a[3] < kNearW ? a : b;
            const auto& front = a[3] < kNearW ? b : a;
            // Moves the hidden end along the line to where w is 0.001. With w at -1 behind and 3
            // in front, t is 1.001 / 4, about 0.25. Dividing by a negative w would throw that end
            // to the opposite side of the screen.
            const float t = (kNearW - behind[3]) / (front[3] - behind[3]);
            for (int i = 0; i < 4; ++i) behind[i] += (front[i] - behind[i]) * t;
        }
        // After the division the visible range is -1..1, which is moved to 0..1 and scaled to
        // pixels: 0.5 in a window 1280 wide lands at 960.
        const Vec2 p0((a[0] / a[3] * 0.5f + 0.5f) * w, (a[1] / a[3] * 0.5f + 0.5f) * h);
        const Vec2 p1((b[0] / b[3] * 0.5f + 0.5f) * w, (b[1] / b[3] * 0.5f + 0.5f) * h);
        Vec2 d = p1 - p0;
        // A line seen end on shrinks to a point and has no direction in pixels. A fixed one keeps
        // the normal at unit length.
        if (d.sqr_length() < 1e-6f) d = {1, 0};
        const Vec2 n = Vec2(-d.y, d.x).normalized() * half_width;
        const Vec3 c[4] = {Vec3(p0 - n), Vec3(p1 - n), Vec3(p1 + n), Vec3(p0 + n)};
        batch_->quad(c, {0, 0}, {1, 1}, line.color, 0);
    }
    batch_->end();
}

// Hands the shapes to the world pass and notes the ground outline of boxes and cylinders for
// draw_minimap(), which runs later in the same frame.
void FrameRenderer::draw_world(const ViewSetup& view) {
    world_->begin_frame(view);
    footprints_.clear();
    for (Renderer* r : renderers_) {
        if (r->shape == RenderShape::none) continue;
        Mat4 m = world_matrix(r->object());
        world_->add(r->shape, m, r->final_color());
        // Columns 0 and 2 of the matrix are the object's scaled x and z axes, and column 3 is its
        // position. Half of each axis, with the height dropped, spans the footprint: an unrotated
        // box scaled by (4, 1, 2) gives (2, 0, 0) and (0, 0, 1).
        if (r->shape == RenderShape::box || r->shape == RenderShape::cylinder)
            footprints_.push_back({Vec3(m.at(0, 3), m.at(1, 3), m.at(2, 3)),
                                   Vec3(m.at(0, 0), 0, m.at(2, 0)) * 0.5f,
                                   Vec3(m.at(0, 2), 0, m.at(2, 2)) * 0.5f, r->final_color()});
    }
    stats_.instances = world_->instance_count();
    // A flat scene without shapes gets the plain backdrop in place of the world pass, and its
    // sprites are drawn on top.
    if (view.orthographic && stats_.instances == 0) return WorldPass::clear(kBackdrop);
    world_->draw(width_, height_);
}

void FrameRenderer::ribbon(const std::vector<Vec3>& p, float w0, float w1, Color color, const ViewSetup& v) {
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        float t0 = static_cast<float>(i) / static_cast<float>(p.size() - 1);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(p.size() - 1);
        Vec3 along = p[i + 1] - p[i];
        Vec3 to_eye = v.orthographic ? -v.forward : v.eye - p[i];
        Vec3 side = Vec3::cross(along, to_eye).normalized();
        // A segment that points straight at the eye, or has no length, gives a zero cross product.
        // The view's right vector stands in, so the quad keeps a width.
        if (side.sqr_length() == 0) side = v.right;
        Vec3 a = side * (lerp(w0, w1, t0) * 0.5f), b = side * (lerp(w0, w1, t1) * 0.5f);
        const Vec3 c[4] = {p[i] - a, p[i + 1] - b, p[i + 1] + b, p[i] + a};
        batch_->quad(c, {0, 0}, {1, 1}, color, 0);
    }
}

// Lines (the laser, debug rays) and particles, blended over the shapes, hidden behind them.
void FrameRenderer::draw_effects(const ViewSetup& v) {
    batch_->begin(v.view_projection, true);
    for (LineRenderer* l : lines_) ribbon(l->positions, l->startWidth, l->endWidth, l->color, v);
    for (const DebugRay& ray : engine_.service<DebugDraw>().rays()) {
        // The switch covers all rays, so the loop ends at the first one. Without any debug views
        // set, the rays are drawn.
        if (debug_views_ && !debug_views_->casts) break;
        // The member buffer is reused, so a ray needs no allocation of its own.
        points_.assign({ray.from, ray.from + ray.direction});
        ribbon(points_, kDebugRayWidth, kDebugRayWidth, ray.color, v);
    }
    for (ParticleSystem* ps : particles_) {
        if (!ps->is_playing()) continue;
        const Vec3 origin = ps->object().position();
        const float duration = std::max(ps->duration, 0.05f);
        // The address tells systems apart and stays the same from frame to frame, so each particle
        // keeps its direction and speed. The low bits are shifted out because alignment makes them
        // mostly equal.
        const uint32_t salt = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ps) >> 4);
        for (int i = 0; i < kParticlesPerSystem; ++i) {
            // Looping particles are spread evenly over the cycle: at half the duration, particle 9
            // of 18 has phase 1 and so starts again at life 0. Without a loop all of them leave
            // together as one burst, which ends when the phase reaches 1.
            float phase = ps->elapsed() / duration;
            if (ps->loop) phase += static_cast<float>(i) / kParticlesPerSystem;
            float life = phase - std::floor(phase);
            if (!ps->loop && phase >= 1) continue;
            // The upward part lies between 0.2 and 1.7, so particles rise and the vector is never
            // zero when it is normalized.
            Vec3 dir(hash01(i, salt) * 2 - 1, hash01(i, salt + 1) * 1.5f + 0.2f, hash01(i, salt + 2) * 2 - 1);
            // Life times duration is the particle's age in seconds, and the speed is 1.5 to 3.5
            // units a second. With a duration of 2 it has gone 3 to 7 units by its end.
            Vec3 p = origin + dir.normalized() * (life * duration * (1.5f + 2 * hash01(i, salt + 3)));
            float size = 0.25f + life * 0.5f;
            // Spanned by the view's own axes, so the dot faces the viewer. It grows from 0.5 to
            // 1.5 units across while it turns redder and fades out.
            Vec3 r = v.right * size, u = v.up * size;
            const Vec3 c[4] = {p - r - u, p + r - u, p + r + u, p - r + u};
            batch_->quad(c, {0, 0}, {1, 1}, Color(1, 0.85f - 0.5f * life, 0.3f, 1 - life), particle_texture_);
        }
    }
    batch_->end();
}

void FrameRenderer::draw_sprites(const ViewSetup& v) {
    if (sprites_.empty()) return;
    // Sort order first, creation order among equals (the list is in creation order).
    sort_by(sprites_, [](const Sprite* s) { return s->sortOrder; });
    batch_->begin(v.view_projection, true);
    stats_.sprites = 0;
    for (Sprite* s : sprites_) {
        const SpriteDef* def = s->definition();
        const SpriteCollection* collection = s->sprite_collection();
        if (!def || !collection) continue;
        Bounds b = s->local_bounds();
        Mat4 m = world_matrix(s->object());
        // The corners run round the sprite from its lower left. All four go through the full
        // matrix, so rotation and the parents' scale apply.
        const Vec3 c[4] = {m.transform_point({b.min.x, b.min.y, 0}), m.transform_point({b.max.x, b.min.y, 0}),
                           m.transform_point({b.max.x, b.max.y, 0}),
                           m.transform_point({b.min.x, b.max.y, 0})};
        GLuint texture = textures_->sprite(*collection, *def);
        // flipX swaps the two u values and leaves v alone, which mirrors the picture left to
        // right.
        Vec2 uv0 = s->flipX ? Vec2(1, 1) : Vec2(0, 1), uv1 = s->flipX ? Vec2(0, 0) : Vec2(1, 0);
        batch_->quad(c, uv0, uv1, s->final_color(), texture);
        ++stats_.sprites;
    }
    batch_->end();
}

void FrameRenderer::label(std::string_view text, Vec2 min, Vec2 max, float pixels, Color color) {
    batch_->text(font_, font_texture_, text, min, max, pixels, color);
}

// Markers on the screen need both an enabled HudManager and a camera, while minimaps are drawn
// without either. Only the first HudManager is asked for distances.
void FrameRenderer::draw_hud(const Camera* camera) {
    const bool hud_shown = !huds_.empty();
    if (!hud_shown && minimaps_.empty()) return;
    Mat4 screen = Mat4::ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1);
    batch_->begin(screen);
    const float unit = static_cast<float>(height_) / 1080.0f;
    if (hud_shown && camera) {
        const HudManager& hud = *huds_.front();
        const Vec2 size(static_cast<float>(width_), static_cast<float>(height_));
        for (HudMarker* m : markers_) {
            if (!m->onScreen) continue;
            Vec3 p = camera->world_to_screen_point(m->object().position());
            const float margin = 40 * unit;
            bool visible =
                p.z > 0 && p.x > margin && p.x < size.x - margin && p.y > margin && p.y < size.y - margin;
            Vec2 at(p.x, p.y);
            if (!visible) {
                // Point from the screen's centre towards it, on the screen's edge; behind the eye the
                // projection is mirrored.
                Vec2 d = at - size * 0.5f;
                if (p.z <= 0) d = -d;
                if (d.sqr_length() < 1) d = {0, -1};
                // The largest stretch of d that stays inside the margin on both axes. In a 1920 by
                // 1080 window a marker projected to (3000, 540) has d = (2040, 0) and k = 920 /
                // 2040, so the arrow sits at (1880, 540). The lower limits avoid a division by 0
                // when d runs along an axis.
                float k = std::min((size.x * 0.5f - margin) / std::max(std::fabs(d.x), 1e-3f),
                                   (size.y * 0.5f - margin) / std::max(std::fabs(d.y), 1e-3f));
                at = size * 0.5f + d * k;
                batch_->arrow(at, d, 22 * unit, m->color);
                continue;
            }
            // The arrow stands above the marker and points down at it, with the distance written
            // above the arrow. Without a distance the arrow stands alone.
            batch_->arrow(at + Vec2(0, 30 * unit), {0, -1}, 20 * unit, m->color);
            if (auto d = hud.distance(*m)) {
                int n = std::snprintf(scratch_, sizeof scratch_, "%d m", static_cast<int>(std::lround(*d)));
                // snprintf returns a negative number on failure, which as a size_t would become a
                // huge length.
                label({scratch_, static_cast<size_t>(std::max(0, n))}, at + Vec2(-80 * unit, 52 * unit),
                      at + Vec2(80 * unit, 84 * unit), 26 * unit, Color(1, 1, 1, 0.9f));
            }
        }
    }
    for (Minimap* map : minimaps_) draw_minimap(*map);
    batch_->end();
}

// Draws inside the batch that draw_hud() has begun, so it must not begin or end one itself. A
// UiRect on the map's object takes the place of the default corner.
void FrameRenderer::draw_minimap(const Minimap& map) {
    const float unit = static_cast<float>(height_) / 1080.0f;
    ScreenRect area = default_minimap_rect(height_);
    if (const UiRect* r = map.get_component<UiRect>()) area = r->screen_rect();
    const Vec2 min = area.min, max = area.max(), center = area.center(), half = area.size * 0.5f;
    // Map coordinates have 0 at the centre and 1 or -1 on the edges of the area.
    auto to_screen = [&](Vec3 world) {
        Vec2 m = map.world_to_map(world);
        return center + Vec2(m.x * half.x, m.y * half.y);
    };
    batch_->rect(min, max, Color(0.08f, 0.1f, 0.12f, 0.75f));
    batch_->scissor(min, area.size);
    for (const Footprint& f : footprints_) {
        // Taking x and z as differences of mapped points keeps the footprint true to however the
        // map scales or turns the world.
        Vec2 c = to_screen(f.center), x = to_screen(f.center + f.half_x) - c,
             z = to_screen(f.center + f.half_z) - c;
        // Leaves out footprints that cannot reach the map. With half.x at 150 and an extent of 10,
        // one is skipped when its centre is over 235 pixels away. Whatever sticks out of the map
        // is cut by the scissor.
        if (std::fabs(c.x - center.x) > half.x * 1.5f + std::fabs(x.x) + std::fabs(z.x) ||
            std::fabs(c.y - center.y) > half.y * 1.5f + std::fabs(x.y) + std::fabs(z.y))
            continue;
        const Vec3 q[4] = {Vec3(c - x - z), Vec3(c + x - z), Vec3(c + x + z), Vec3(c - x + z)};
        Color col = f.color * 0.8f;
        col.a = 0.9f;
        batch_->quad(q, {0, 0}, {1, 1}, col, 0);
    }
    for (HudMarker* m : markers_) {
        if (!m->onMinimap) continue;
        Vec2 p = to_screen(m->object().position());
        // Markers outside the mapped area stay on its rim, so they still show the direction.
        p = {clamp(p.x, min.x + 6 * unit, max.x - 6 * unit), clamp(p.y, min.y + 6 * unit, max.y - 6 * unit)};
        batch_->disc(p, 7 * unit, m->color);
    }
    batch_->scissor({}, {});
    if (const GameObject* target = map.follow.get()) {
        Vec3 f = target->forward();
        // The heading is the mapped difference between the target and a point one unit ahead on
        // the ground, so the arrow agrees with the map's own orientation. With no target to follow
        // there is no arrow.
        Vec2 heading =
            to_screen(target->position() + Vec3(f.x, 0, f.z).normalized()) - to_screen(target->position());
        batch_->arrow(to_screen(target->position()), heading, 14 * unit, Color(1, 1, 1, 1));
    }
    batch_->outline(min, max, 3 * unit, Color(1, 1, 1, 0.8f));
}

void FrameRenderer::draw_canvases() {
    if (canvases_.empty()) return;
    // Canvases with a higher sortOrder are drawn later and so lie on top.
    sort_by(canvases_, [](const Canvas* c) { return c->sortOrder; });
    batch_->begin(Mat4::ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1));
    stats_.widgets = 0;
    for (Canvas* c : canvases_) draw_widgets(c->object(), c->scale_factor(), *c);
    batch_->end();
}

// Depth first in child order, so later siblings draw over earlier ones; a nested canvas draws in its
// own turn.
void FrameRenderer::draw_widgets(GameObject& o, float scale, const Canvas& canvas) {
    // An inactive object hides its whole subtree. One without a UiRect draws nothing itself, but
    // its children are still visited.
    if (!o.active_in_hierarchy()) return;
    // Uses the same test as collect(): an enabled nested canvas is in canvases_ and would
    // otherwise be drawn twice, while a disabled one is not, so its contents are drawn as part of
    // this canvas.
    if (const Canvas* own = o.get_component<Canvas>(); own && own != &canvas && own->is_active_and_enabled())
        return;
    const UiRect* rect = o.get_component<UiRect>();
    if (rect && rect->is_active_and_enabled()) {
        const ScreenRect r = rect->screen_rect();
        const Vec2 min = r.min, max = r.max();
        const Button* button = o.get_component<Button>();
        // A disabled button counts as no button, so its image keeps its plain colour.
        if (button && !button->is_active_and_enabled()) button = nullptr;
        if (const Image* image = o.get_component<Image>(); image && image->is_active_and_enabled()) {
            Color color = image->color;
            if (button) {
                auto* pointer = engine_.find_service<PointerEvents>();
                color = button_look(color, *button, pointer && pointer->holds_ui_press(o));
            } else if (const TouchButton* touch = o.get_component<TouchButton>();
                       touch && touch->is_active_and_enabled() && touch->held) {
                color =
                    Color(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a);  // as a pressed button
            }
            GLuint texture = image->sprite.empty() ? 0 : textures_->sprite_named(image->sprite);
            batch_->rect(min, max, color, texture);
            ++stats_.widgets;
        }
        if (const InputField* field = o.get_component<InputField>();
            field && field->is_active_and_enabled()) {
            batch_->rect(min, max,
                         field->interactable ? Color(1, 1, 1, 0.95f) : Color(0.8f, 0.8f, 0.8f, 0.9f));
            batch_->outline(min, max, std::max(1.0f, 2 * scale), Color(0.3f, 0.3f, 0.35f, 1));
            const std::string* shown = &field->text;
            if (field == focused_field_) {
                // The caret is added to a copy in a reused buffer, so the field's own text never
                // contains it.
                caret_text_.assign(field->text).append("|");
                shown = &caret_text_;
            }
            label(*shown, min + Vec2(8 * scale, 0), max - Vec2(8 * scale, 0), (max.y - min.y) * 0.5f,
                  Color(0.1f, 0.1f, 0.1f, 1));
        }
        if (const Text* text = o.get_component<Text>(); text && text->is_active_and_enabled()) {
            label(text->text, min, max, static_cast<float>(text->fontSize) * scale, text->color);
            ++stats_.widgets;
        }
    }
    // Children come after their parent and so cover it. They get the scale of the canvas this walk
    // began with.
    for (GameObject* child : o.children()) draw_widgets(*child, scale, canvas);
}

void FrameRenderer::draw_ads() {
    auto* sim = engine_.find_service<AdSimulator>();
    // Clears the layout, so that no ad from an earlier frame stays in ads_ when the simulator is
    // gone.
    if (!sim) return void(ads_ = {});
    const AdSimulator::Screen screen = sim->on_screen();
    ads_ = layout_ad_overlay(screen, width_, height_);
    if (!ads_.banner && !ads_.card) return;
    batch_->begin(Mat4::ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_), -1, 1));
    // Based on the shorter side, so the card's text has the same size in portrait and landscape:
    // 1080 by 1920 and 1920 by 1080 both give 3.
    const float unit = static_cast<float>(std::min(width_, height_)) / 360.0f;
    // A card takes the place of the banner while both are on.
    if (ads_.banner && !ads_.card) {
        const ScreenRect& b = ads_.banner_rect;
        batch_->rect(b.min, b.max(), Color(0.97f, 0.97f, 0.92f, 1));
        batch_->outline(b.min, b.max(), std::max(1.0f, unit), Color(0.55f, 0.55f, 0.5f, 1));
        label("Test Ad  \xC2\xB7  banner", b.min, b.max(), b.size.y * 0.4f, Color(0.2f, 0.2f, 0.25f, 1));
    }
    if (ads_.card) {
        const ScreenRect& c = ads_.card_rect;
        const bool video = screen.video;
        batch_->rect(c.min, c.max(), video ? Color(0.05f, 0.05f, 0.07f, 1) : Color(0.93f, 0.94f, 0.97f, 1));
        const Color ink = video ? Color(1, 1, 1, 1) : Color(0.15f, 0.17f, 0.25f, 1);
        const Vec2 mid = c.center();
        label(video ? "Video advertisement" : "Advertisement", mid + Vec2(-c.size.x * 0.4f, 10 * unit),
              mid + Vec2(c.size.x * 0.4f, 40 * unit), 22 * unit, ink);
        double left = video ? screen.video_left : screen.interstitial_left;
        // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when the time is over.
        // Both formats take exactly one int.
        int n = std::snprintf(scratch_, sizeof scratch_, video ? "%d" : "closes in %d s",
                              static_cast<int>(std::ceil(left)));
        label({scratch_, static_cast<size_t>(std::max(0, n))}, mid + Vec2(-c.size.x * 0.4f, -40 * unit),
              mid + Vec2(c.size.x * 0.4f, 0), (video ? 30 : 14) * unit, ink);
        // The close and skip controls are drawn last, over the card, and only when the layout asks
        // for them.
        if (ads_.close) {
            const ScreenRect& x = ads_.close_rect;
            batch_->disc(x.center(), x.size.x * 0.5f, Color(0.2f, 0.2f, 0.25f, 0.9f));
            label("\xC3\x97", x.min, x.max(), x.size.y * 0.8f, Color(1, 1, 1, 1));
        }
        if (ads_.skip) {
            const ScreenRect& s = ads_.skip_rect;
            batch_->rect(s.min, s.max(), Color(0.25f, 0.25f, 0.3f, 0.9f));
            batch_->outline(s.min, s.max(), std::max(1.0f, unit), Color(1, 1, 1, 0.9f));
            label("Skip \xC2\xBB", s.min, s.max(), s.size.y * 0.5f, Color(1, 1, 1, 1));
        }
    }
    batch_->end();
}

}  // namespace engine
