// The inspector overlay of `ironwing play` (F1), drawn with Dear ImGui over the frame: the scene's
// object tree, the selected object's components with every registered field edited live through the
// registry, the log as a filterable list, the stored settings, the time controls, the debug views
// and the free camera. The time controls belong to the window loop, not to the game: pausing does
// not write the game's time scale (which the inspector shows as the game sets it).
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/ref.h"
#include "render/debug_views.h"
#include "render/free_camera.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Engine;
class GameObject;

// What the window loop does with the game's frames.
struct TimeControls {
    bool paused = false;
    int step_frames = 0;        // frames to run while paused
    bool step_physics = false;  // while paused: run frames until one more physics step has run
    float scale = 1;            // game frames per window frame: below 1 slow motion, above fast
};

// The last lines of the log, for the inspector's list.
class LogHistory {
public:
    static constexpr size_t kLines = 2000;
    void add(const LogLine& line) {
        if (lines_.size() == kLines) lines_.pop_front();
        lines_.push_back(line);
    }
    const std::deque<LogLine>& lines() const { return lines_; }

private:
    std::deque<LogLine> lines_;
};

class Inspector {
public:
    Inspector(Engine& engine, const LogHistory& log);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // Once the GL context is current; false with the reason.
    bool init(SDL_Window* window, void* gl_context, std::string* error);
    void shutdown();  // while the context still lives

    bool visible() const { return visible_; }
    void toggle() { visible_ = !visible_; }
    void process_event(const SDL_Event& event);
    // The overlay takes this event (a press on one of its panels, typing into one of its fields).
    bool wants_mouse() const;
    bool wants_keyboard() const;
    // With the inspector open, a click on the view picks what is under it instead of reaching the
    // game (switch "Pick by clicking" off to play with it open).
    bool picking() const { return visible_ && pick_by_click_; }
    // `screen`: pixels, origin bottom-left. Picks the widget, else the collider, else the nearest shape.
    void pick_at(Vec2 screen, const std::optional<ViewSetup>& view);

    TimeControls& time_controls() { return time_; }
    DebugViews& debug_views() { return views_; }
    bool free_camera_on() const { return free_camera_on_; }
    FreeCamera& free_camera() { return free_camera_; }
    GameObject* selected() const { return selected_.get(); }
    void select(GameObject* object) { selected_ = object; }
    // The next pick (in the view or the tree) sets this reference field instead of the selection.
    void wait_for_pick(Component& component, const std::string& field) {
        picking_component_ = &component;
        picking_field_ = field;
    }
    int64_t physics_steps() const { return physics_steps_; }
    void count_physics_step() { ++physics_steps_; }

    // Builds and draws the overlay (after the frame is drawn, before it is shown).
    void draw();

private:
    void draw_main();
    void draw_tree(GameObject& object);
    void draw_selected();
    void draw_component(Component& component);
    void draw_field(Component& component, const struct FieldDesc& field);
    void draw_log();
    void draw_settings();
    void draw_time();
    void draw_views();

    Engine& engine_;
    const LogHistory& log_;
    bool ready_ = false, visible_ = false, pick_by_click_ = true, free_camera_on_ = false;
    TimeControls time_;
    DebugViews views_;
    FreeCamera free_camera_;
    Ref<GameObject> selected_;
    Ref<Component> picking_component_;  // a reference field of it waits for an object to be picked
    std::string picking_field_;
    std::string edit_error_;
    char log_filter_[128] = {};
    int64_t physics_steps_ = 0;
};

}  // namespace engine
