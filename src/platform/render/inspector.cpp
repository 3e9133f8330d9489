/*
 * Draws a debugging window with ImGui over the game: time control, debug views, the object tree,
 * the selected object's fields, the log and the stored settings. Nearly all of it is rebuilt from
 * the engine's current state on each draw(), and edits go straight back to the object shown.
 * Clicks in the tree and picks in the view meet in one rule: a reference field waiting for an
 * object takes the next one, otherwise it becomes the selection. init() must succeed before
 * anything is drawn, and shutdown() undoes it.
 */
#include "render/inspector.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cmath>
#include <limits>

#include "camera/camera.h"
#include "camera/line_renderer.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "physics/physics_world.h"
#include "render/field_edit.h"
#include "settings/stored_settings.h"
#include "ui/pointer_events.h"

namespace engine {

namespace {

constexpr float kPickRange = 5000;
constexpr float kPickPixels = 40;  // a shape without a collider is picked near its centre

const char* level_name(LogLevel l) {
    return l == LogLevel::Error ? "error" : l == LogLevel::Warning ? "warning" : "info";
}

ImVec4 level_colour(LogLevel l) {
    return l == LogLevel::Error     ? ImVec4(1, 0.45f, 0.4f, 1)
           : l == LogLevel::Warning ? ImVec4(1, 0.85f, 0.35f, 1)
                                    : ImVec4(0.85f, 0.85f, 0.85f, 1);
}

// Text for a reference field: "(none)" when it is empty, "?" when the reference leads to no object
// whose name could be shown.
std::string reference_text(const Value& v) {
    if (!v.ref) return "(none)";
    if (auto* o = detail::object_of(v.ref)) return o->name();
    return "?";
}

}  // namespace

Inspector::Inspector(Engine& engine, const LogHistory& log) : engine_(engine), log_(log) {}

Inspector::~Inspector() = default;

bool Inspector::init(SDL_Window* window, void* gl_context, std::string* error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
    ImGui::StyleColorsDark();
    const bool sdl = ImGui_ImplSDL2_InitForOpenGL(window, gl_context);
    // The OpenGL back end is tried only once the SDL one has started, so on failure only the SDL
    // one can need shutting down, and the ImGui context goes last.
    if (!sdl || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        *error = std::string("the inspector's ImGui ") + (sdl ? "OpenGL" : "SDL") + " back end did not start";
        if (sdl) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    return ready_ = true;
}

// Takes things down in the reverse order of init(), back ends before the context they are stored
// in. The GL context must still be current, since the OpenGL back end deletes its own objects
// here. A second call does nothing.
void Inspector::shutdown() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
}

void Inspector::process_event(const SDL_Event& event) {
    if (ready_) ImGui_ImplSDL2_ProcessEvent(&event);
}

// False while the window is hidden, whatever ImGui's own flag says, so that the game keeps its
// mouse.
bool Inspector::wants_mouse() const {
    return ready_ && visible_ && ImGui::GetIO().WantCaptureMouse;
}

bool Inspector::wants_keyboard() const {
    return ready_ && visible_ && ImGui::GetIO().WantCaptureKeyboard;
}

// Finds what lies under a screen point, whose origin is bottom-left. UI comes first. With a
// perspective view, a physics ray follows, and then renderers by the place of their centre on the
// screen. With an orthographic view, or none, the pointer service is asked for its world target
// instead.
void Inspector::pick_at(Vec2 screen, const std::optional<ViewSetup>& view) {
    GameObject* picked = nullptr;
    if (auto* pointer = engine_.find_service<PointerEvents>()) picked = pointer->ui_target_at(screen);
    const float w = static_cast<float>(engine_.app().screen_width()),
                h = static_cast<float>(engine_.app().screen_height());
    if (!picked && view && !view->orthographic) {
        // Maps pixels to -1..1 across the view: at 1920 wide, x = 1440 gives 0.5, halfway from the
        // centre to the right edge. Only the horizontal part is multiplied by the aspect, because
        // tan_half_fov is the vertical one.
        const float nx = screen.x / w * 2 - 1, ny = screen.y / h * 2 - 1;
        const Vec3 dir = view->forward + view->right * (nx * view->tan_half_fov * view->aspect) +
                         view->up * (ny * view->tan_half_fov);
        RaycastHit hit;
        if (auto* physics = engine_.find_service<PhysicsWorld>();
            physics && physics->ray_cast(view->eye, dir, hit, kPickRange, LayerMask::everything()))
            picked = hit.object.get();
        // Shapes without colliders: the one whose centre is nearest the click on the screen.
        float best = kPickPixels * kPickPixels;
        for (Component* c : engine_.components()) {
            auto* r = c && c->is_active_and_enabled() && !picked ? dynamic_cast<Renderer*>(c) : nullptr;
            if (!r) continue;
            const Vec3 p = r->object().position();
            const Vec3 rel = p - view->eye;
            const float depth = Vec3::dot(rel, view->forward);
            // A centre behind the eye would be mirrored onto the screen by the division, and a
            // depth of zero cannot be divided by.
            if (depth <= 0) continue;
            // The reverse of the ray set-up above: a centre straight ahead has no part along
            // right, so it lands at (0 + 1) * 0.5 * w, the middle of the screen.
            const float sx =
                (Vec3::dot(rel, view->right) / (depth * view->tan_half_fov * view->aspect) + 1) * 0.5f * w;
            const float sy = (Vec3::dot(rel, view->up) / (depth * view->tan_half_fov) + 1) * 0.5f * h;
            const float d = (sx - screen.x) * (sx - screen.x) + (sy - screen.y) * (sy - screen.y);
            if (d < best) best = d, picked = &r->object();
        }
    } else if (!picked) {
        if (auto* pointer = engine_.find_service<PointerEvents>()) picked = pointer->world_target_at(screen);
    }
    // Even a pick that hit nothing ends the wait: the field is then handed null, just as its
    // "clear" button does. The selection stays as it was, so the component being edited remains in
    // view.
    if (Component* waiting = picking_component_.get()) {
        // A reference field asked for this pick.
        if (const TypeDesc* t = waiting->type())
            if (const FieldDesc* f = t->field(picking_field_))
                edit_error_ = edit_reference_field(*waiting, *f, picked);
        picking_component_ = nullptr;
        return;
    }
    selected_ = picked;
}

// A hidden inspector still opens and closes an ImGui frame, so the events fed in by
// process_event() are used up rather than piling up until it is shown. The back ends' new-frame
// calls must come before ImGui's own, and Render() before the draw data is fetched.
void Inspector::draw() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (visible_) draw_main();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::draw_main() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // At most 420 pixels wide and never over 45% of the display: 800 pixels give 360, 1280 give
    // 420. With no settings file kept, this applies at every start, and the person's own resizing
    // holds for the rest of the run.
    ImGui::SetNextWindowSize(ImVec2(std::min(420.0f, io.DisplaySize.x * 0.45f), io.DisplaySize.y - 16),
                             ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector (F1)");
    ImGui::Text("%s  frame %lld  time %.2f s", engine_.scene_name().c_str(),
                static_cast<long long>(engine_.time().frame_count()), engine_.time().time());
    if (ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) draw_time();
    if (ImGui::CollapsingHeader("Debug views")) draw_views();
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::Checkbox("Pick by clicking", &pick_by_click_);
        ImGui::BeginChild("tree", ImVec2(0, 200), true);
        for (GameObject* root : engine_.roots()) draw_tree(*root);
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) draw_selected();
    if (ImGui::CollapsingHeader("Log")) draw_log();
    if (ImGui::CollapsingHeader("Stored settings")) draw_settings();
    ImGui::End();
}

void Inspector::draw_time() {
    Time& t = engine_.time();
    ImGui::Checkbox("Pause", &time_.paused);
    ImGui::SameLine();
    // Stepping also pauses, since a single step means nothing while time runs. Frame steps are
    // counted, so quick clicks add up; the physics step is a flag, so clicks made while it is
    // still set merge into one.
    if (ImGui::Button("Step frame")) time_.paused = true, ++time_.step_frames;
    ImGui::SameLine();
    if (ImGui::Button("Step physics")) time_.paused = true, time_.step_physics = true;
    // Logarithmic, so that halving and doubling take equal travel. Normal speed sits about two
    // thirds along; on a linear slider it would be squeezed into the first quarter.
    ImGui::SliderFloat("Window speed", &time_.scale, 0.05f, 4.0f, "%.2f x", ImGuiSliderFlags_Logarithmic);
    ImGui::Text("Game time scale %.2f (the game's own)   physics steps %lld", t.time_scale(),
                static_cast<long long>(physics_steps_));
}

void Inspector::draw_views() {
    ImGui::Checkbox("Colliders and triggers", &views_.colliders);
    ImGui::Checkbox("Contact points", &views_.contacts);
    ImGui::Checkbox("Casts (debug rays)", &views_.casts);
    ImGui::Checkbox("Nav-mesh", &views_.navmesh);
    ImGui::Checkbox("Agents' paths", &views_.paths);
    ImGui::Checkbox("HUD marker targets", &views_.markers);
    ImGui::Checkbox("Camera line of sight", &views_.sight);
    if (auto* draw = engine_.find_service<DebugDraw>())
        for (const auto& entry : draw->views()) {
            bool on = views_.all_offered || views_.offered.count(entry.first);
            // The set of offered views is touched only when a box was really clicked.
            if (!ImGui::Checkbox(entry.first.c_str(), &on)) continue;
            views_.all_offered = false;
            if (on)
                views_.offered.insert(entry.first);
            else
                views_.offered.erase(entry.first);
        }
    bool free = free_camera_on_;
    if (ImGui::Checkbox("Free camera (WASD QE, right button looks)", &free)) {
        // The pose is taken from the main camera at the moment of switching on. Without a main
        // camera, the free camera goes on from the pose it already had.
        if (free && !free_camera_on_)
            if (Camera* c = Camera::main(engine_))
                free_camera_.start_at(c->object().position(), c->object().euler_angles());
        free_camera_on_ = free;
    }
}

// Draws one object and, if its node is open, its children. Grey text means inactive in the
// hierarchy; grey without "(inactive)" means that the object itself is on and an ancestor is off.
void Inspector::draw_tree(GameObject& o) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The object's address is the node's id, so objects with the same name open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(&o, flags, "%s  [%s, layer %d]%s", o.name().c_str(), o.tag().c_str(),
                                        o.layer(), o.active_self() ? "" : " (inactive)");
    if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only folds the node; it neither selects the object nor answers a
    // waiting reference field.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
        if (picking_component_) {
            if (const FieldDesc* f =
                    picking_component_->type() ? picking_component_->type()->field(picking_field_) : nullptr)
                edit_error_ = edit_reference_field(*picking_component_.get(), *f, &o);
            picking_component_ = nullptr;
        } else {
            selected_ = &o;
        }
    }
    // Only an open node has pushed onto ImGui's stack, so a closed one must return before
    // TreePop().
    if (!open) return;
    for (GameObject* child : o.children()) draw_tree(*child);
    ImGui::TreePop();
}

void Inspector::draw_selected() {
    GameObject* o = selected_.get();
    if (!o) return ImGui::TextDisabled("Nothing selected: pick an object in the tree or in the view");
    bool active = o->active_self();
    if (ImGui::Checkbox("active", &active)) o->set_active(active);
    ImGui::SameLine();
    ImGui::Text("%s  tag %s  layer %d", o->name().c_str(), o->tag().c_str(), o->layer());
    const Vec3 p = o->position();
    ImGui::Text("world position %.2f %.2f %.2f", p.x, p.y, p.z);
    // Holds the result of the latest edit, where empty means it was accepted. A refusal therefore
    // stays on show until another edit writes its own result.
    if (!edit_error_.empty()) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", edit_error_.c_str());
    if (picking_component_)
        ImGui::TextColored(ImVec4(1, 0.85f, 0.35f, 1), "Pick the object for %s ...", picking_field_.c_str());
    for (const auto& c : o->components()) draw_component(*c);
}

void Inspector::draw_component(Component& c) {
    // Every component's node is called "component", so the address is what keeps their open states
    // and fields apart, even for two of the same type.
    ImGui::PushID(&c);
    const TypeDesc* type = c.type();
    if (ImGui::TreeNodeEx("component", ImGuiTreeNodeFlags_DefaultOpen, "%s", c.type_name().c_str())) {
        bool enabled = c.enabled();
        if (ImGui::Checkbox("enabled", &enabled)) c.set_enabled(enabled);
        // A component without a type description still gets its name and the "enabled" box, but no
        // fields.
        if (type)
            for (const FieldDesc& f : type->fields) draw_field(c, f);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Reads the field anew each frame, lets a widget work on a local copy, and writes back only when
// the widget reports a change. The write goes through the edit functions, whose message ends up in
// edit_error_. A field without a getter is not shown.
void Inspector::draw_field(Component& c, const FieldDesc& f) {
    if (!f.get) return;
    // The "pick" and "clear" buttons have the same label in each reference field; the field's name
    // in the id stack tells them apart.
    ImGui::PushID(f.name.c_str());
    const Value v = f.get(c);
    const char* label = f.name.c_str();
    auto apply = [&](const Value& value) { edit_error_ = edit_field(c, f, value); };
    switch (f.type->kind) {
        case FieldKind::Bool: {
            bool b = v.b;
            if (ImGui::Checkbox(label, &b)) apply(Value::of(b));
            break;
        }
        case FieldKind::Int: {
            int i = static_cast<int>(v.i);
            if (ImGui::InputInt(label, &i)) apply(Value::of(i));
            break;
        }
        case FieldKind::Float: {
            float x = static_cast<float>(v.f);
            if (ImGui::DragFloat(label, &x, 0.05f)) apply(Value::of(x));
            break;
        }
        case FieldKind::String:
        case FieldKind::Asset: {
            std::string s = v.s;
            // Applied on Enter only, so half-typed text never reaches the component. ImGui keeps
            // the text being typed in its own buffer, so reading the field again each frame does
            // not overwrite it.
            if (ImGui::InputText(label, &s, ImGuiInputTextFlags_EnterReturnsTrue)) apply(Value::of(s));
            break;
        }
        case FieldKind::Vec2:
        case FieldKind::Vec3: {
            float x[3] = {v.v[0], v.v[1], v.v[2]};
            const bool two = f.type->kind == FieldKind::Vec2;
            if (two ? ImGui::DragFloat2(label, x, 0.05f) : ImGui::DragFloat3(label, x, 0.05f))
                apply(two ? Value::of(Vec2(x[0], x[1])) : Value::of(Vec3(x[0], x[1], x[2])));
            break;
        }
        case FieldKind::Color: {
            float x[4] = {v.v[0], v.v[1], v.v[2], v.v[3]};
            if (ImGui::ColorEdit4(label, x)) apply(Value::vec4(x[0], x[1], x[2], x[3]));
            break;
        }
        case FieldKind::Quat: {
            const Quat q{v.v[0], v.v[1], v.v[2], v.v[3]};
            // The quaternion is shown as three angles, worked out again each frame, and an edit is
            // passed on as a Vec3 rather than a Quat.
            Vec3 e = q.euler_angles();
            float x[3] = {e.x, e.y, e.z};
            if (ImGui::DragFloat3(label, x, 0.5f)) apply(Value::of(Vec3(x[0], x[1], x[2])));  // Euler degrees
            break;
        }
        case FieldKind::Enum: {
            // Null when the stored number matches no member of the enum; the box then reads "?"
            // and a choice can still be made.
            const std::string* current = f.type->enum_name(static_cast<int>(v.i));
            if (ImGui::BeginCombo(label, current ? current->c_str() : "?")) {
                for (const auto& [name, number] : f.type->enum_members)
                    if (ImGui::Selectable(name.c_str(), number == v.i))
                        edit_error_ = edit_enum_field(c, f, name);
                ImGui::EndCombo();
            }
            break;
        }
        case FieldKind::LayerMask: {
            int bits = static_cast<int>(v.i);
            if (ImGui::InputInt(label, &bits, 1, 100, ImGuiInputTextFlags_CharsHexadecimal))
                apply(Value::of(static_cast<int64_t>(static_cast<uint32_t>(bits))));
            break;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            ImGui::Text("%s: %s", label, reference_text(v).c_str());
            ImGui::SameLine();
            // Nothing is written yet: the next click on an object in the tree, or the next pick in
            // the view, supplies the value.
            if (ImGui::SmallButton("pick")) wait_for_pick(c, f.name);
            ImGui::SameLine();
            if (ImGui::SmallButton("clear")) edit_error_ = edit_reference_field(c, f, nullptr);
            break;
        }
        default:
            // Lists, structures and loose values are shown as they are; scene data edits them.
            ImGui::TextDisabled("%s: %s", label, v.describe().c_str());
            break;
    }
    ImGui::PopID();
}

void Inspector::draw_log() {
    ImGui::InputTextWithHint("filter", "text or level", log_filter_, sizeof log_filter_);
    ImGui::BeginChild("log", ImVec2(0, 200), true, ImGuiWindowFlags_HorizontalScrollbar);
    const std::string_view filter(log_filter_);
    for (const LogLine& line : log_.lines()) {
        // The text matches on any part, case included, but the level only as a whole word.
        // "warning" lists the warnings and any line containing that word; "warn" lists only lines
        // whose text contains it.
        if (!filter.empty() && line.text.find(filter) == std::string::npos &&
            filter != level_name(line.level))
            continue;
        ImGui::TextColored(level_colour(line.level), "[%lld] %s", static_cast<long long>(line.frame),
                           line.text.c_str());
    }
    // Scrolls only if the view was already at the bottom, so a person reading further up is not
    // pulled down.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);  // follow new lines
    ImGui::EndChild();
}

void Inspector::draw_settings() {
    auto* settings = engine_.find_service<StoredSettings>();
    if (!settings) return ImGui::TextDisabled("no stored settings in this run");
    // EndTable() may be called only when BeginTable() returned true, hence the early return.
    if (!ImGui::BeginTable("settings", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) return;
    for (const auto& [key, value] : settings->all()) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Unformatted, so a percent sign in a key is shown as it is instead of being read as a
        // format.
        ImGui::TextUnformatted(key.c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", value);
    }
    ImGui::EndTable();
}

}  // namespace engine
