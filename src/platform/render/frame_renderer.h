// Draws the engine's frame into the current GL context (frame step 9, after the late-frame hooks):
// the main camera's 3D view with sprites, lines and particles, the HUD and minimap, the canvases in
// sort order, and the simulated adverts on top. It reads what the headless engine keeps (world
// transforms carry the presented poses), so game code never knows whether a window is there.
//
//   auto& renderer = engine.service<engine::FrameRenderer>();
//   if (!renderer.init(&error)) ...          // once the GL context is current
//   renderer.set_drawable_size(w, h);        // on every resize
#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/service.h"
#include "render/ad_overlay.h"
#include "render/batch2d.h"
#include "render/debug_views.h"
#include "render/font.h"
#include "render/textures.h"
#include "render/world_pass.h"
#include "ui/ui_rect.h"

namespace engine {

class Engine;
class GameObject;
class Camera;
class Canvas;
class Renderer;
class Sprite;
class LineRenderer;
class ParticleSystem;
class HudManager;
class HudMarker;
class Minimap;
class InputField;

// Where a minimap without a UiRect of its own is drawn: the top-left corner, 300 of 1080 pixels.
ScreenRect default_minimap_rect(int screen_height);

// A view of the world other than the game camera's (the inspector's free camera).
struct ViewPose {
    Vec3 position;
    Quat rotation;
    float field_of_view = 60;
};

struct RenderStats {
    size_t instances = 0, sprites = 0, widgets = 0;
    double draw_seconds = 0;  // CPU time of the last on_render
};

class FrameRenderer : public Service {
public:
    explicit FrameRenderer(Engine& engine);
    ~FrameRenderer() override;

    bool init(std::string* error);
    // Lets go of every GL object; call it while the context is still current (before the window
    // closes). Drawing stops until init() is called again.
    void shutdown();
    bool ready() const { return ready_; }
    void set_drawable_size(int width, int height);
    const RenderStats& stats() const { return stats_; }
    // The adverts as drawn this frame, for the window's hit tests.
    const AdOverlay& ad_overlay() const { return ads_; }
    // The text field being typed into shows a caret.
    void set_focused_field(const InputField* field) { focused_field_ = field; }
    // Draws the world from this pose instead of the main camera's (the game camera is left alone;
    // the HUD still follows it). Nothing: the main camera again.
    void set_view_override(std::optional<ViewPose> pose) { view_override_ = pose; }
    // Debug views drawn over the world, in front of everything but the UI; null for none (debug_ray
    // casts are drawn then, as when the views say so).
    void set_debug_views(const DebugViews* views) { debug_views_ = views; }
    // The view the world was last drawn through, if any.
    const std::optional<ViewSetup>& last_view() const { return last_view_; }

    void on_render() override;

private:
    enum class Kind {
        Other,
        Camera,
        Renderer,
        Sprite,
        Line,
        Particles,
        Canvas,
        HudManager,
        HudMarker,
        Minimap
    };
    void collect();
    Camera* main_camera() const;
    Kind kind_of(const Component& c);
    bool view_for(const Camera& camera, ViewSetup& out) const;
    void draw_world(const ViewSetup& view);
    void draw_effects(const ViewSetup& view);
    void draw_sprites(const ViewSetup& view);
    void draw_hud(const Camera* camera);
    void draw_minimap(const Minimap& map);
    void draw_canvases();
    void draw_widgets(GameObject& object, float scale, const Canvas& canvas);
    void draw_ads();
    void draw_debug_lines(const ViewSetup& view);
    bool override_view(ViewSetup& out) const;
    void label(std::string_view text, Vec2 min, Vec2 max, float pixels, Color color);
    void ribbon(const std::vector<Vec3>& points, float start_width, float end_width, Color color,
                const ViewSetup& v);

    Engine& engine_;
    bool ready_ = false;
    int width_ = 1, height_ = 1;
    std::unique_ptr<WorldPass> world_;
    std::unique_ptr<Batch2D> batch_;
    std::unique_ptr<TextureCache> textures_;
    Font font_;
    GLuint font_texture_ = 0, particle_texture_ = 0;
    RenderStats stats_;
    const InputField* focused_field_ = nullptr;
    std::string caret_text_;
    AdOverlay ads_;
    std::optional<ViewPose> view_override_;
    std::optional<ViewSetup> last_view_;
    const DebugViews* debug_views_ = nullptr;
    std::vector<DebugLine> debug_lines_;

    std::unordered_map<std::type_index, Kind> kinds_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Sprite*> sprites_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Canvas*> canvases_;
    std::vector<HudManager*> huds_;
    std::vector<HudMarker*> markers_;
    std::vector<Minimap*> minimaps_;
    struct Footprint {
        Vec3 center, half_x, half_z;
        Color color;
    };
    std::vector<Footprint> footprints_;  // the boxes seen from above, for the minimap
    std::vector<Vec3> points_;
    char scratch_[64] = {};
};

}  // namespace engine
