/*
 * Generates the random input for one frame at a time. act first releases the keys pressed by the
 * previous call, then decides on each kind of input in turn; a drag spans several calls and keeps
 * its state in the members. All decisions draw from one generator, so adding, removing or
 * reordering a draw changes everything that follows for the same seed. Keys, axes and pointer go
 * into the input state, while buttons are clicked by name.
 */
#include "monkey.h"

#include <unistd.h>

#include <fstream>

#include "core/engine.h"
#include "input/input.h"
#include "ui/button.h"
#include "ui/pointer_events.h"

namespace ironwing {

namespace {

// The keys the on-screen controls emulate, camera keys included.
const engine::KeyCode kKeys[] = {
    engine::KeyCode::W, engine::KeyCode::A,      engine::KeyCode::S,         engine::KeyCode::D,
    engine::KeyCode::Q, engine::KeyCode::C,      engine::KeyCode::Z,         engine::KeyCode::E,
    engine::KeyCode::X, engine::KeyCode::V,      engine::KeyCode::LeftShift, engine::KeyCode::H,
    engine::KeyCode::J, engine::KeyCode::K,      engine::KeyCode::L,         engine::KeyCode::P,
    engine::KeyCode::G, engine::KeyCode::Alpha1, engine::KeyCode::Alpha2,    engine::KeyCode::Alpha3};
const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// An inactive or destroyed object ends its branch: its children are not visited either.
void collect_buttons(engine::GameObject& o, std::vector<engine::GameObject*>& out) {
    if (o.is_destroyed() || !o.active_in_hierarchy()) return;
    if (auto* b = o.get_component<engine::Button>(); b && b->enabled() && b->interactable) out.push_back(&o);
    for (engine::GameObject* child : o.children()) collect_buttons(*child, out);
}

// Resident memory in MiB (Linux), or -1.
long resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    // The second number in statm counts pages, not bytes: 25600 pages of 4096 bytes are 100 MiB.
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

}  // namespace

void Monkey::act(engine::Engine& engine) {
    // Every minute of frames, so a soak shows whether memory stays flat.
    if (engine.time().frame_count() % 3600 == 0)
        engine.log().info("monkey: frame " + std::to_string(engine.time().frame_count()) +
                          ", resident memory " + std::to_string(resident_mib()) + " MiB");
    engine::InputState& input = engine.service<engine::Input>().state();
    // Releasing before anything new is pressed holds a key for one frame, and lets the same key be
    // drawn twice running as two separate presses.
    for (int key : held_keys_) input.release_key(static_cast<engine::KeyCode>(key));
    held_keys_.clear();
    // Per frame at 60 fps: a button about every 0.7 s, new axes every 1.5 s, a key every second,
    // a drag every 3 s, a tap anywhere (sprite buttons have no Button) every 0.8 s, the back key
    // every 40 s.
    if (chance() < 0.025) click_a_button(engine);
    // Each axis is drawn on its own: three times in ten it goes to 0, otherwise to a value from -1
    // up to 1. Nothing here resets it before the next draw.
    if (chance() < 0.011)
        for (const char* axis : kAxes)
            input.set_axis(axis, chance() < 0.3 ? 0.0f : static_cast<float>(chance() * 2 - 1));
    if (chance() < 0.017) {
        engine::KeyCode key = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(random_)];
        input.press_key(key);
        held_keys_.push_back(static_cast<int>(key));
    }
    // A drag under way goes on without a draw. Taps wait until it is over, because both use
    // pointer 0 and a tap's release would lift the dragging finger.
    if (drag_frames_ > 0 || chance() < 0.006) drag(engine);
    if (drag_frames_ == 0 && chance() < 0.02) tap(engine);
    if (chance() < 0.0004) {
        input.press_key(engine::KeyCode::Escape);
        held_keys_.push_back(static_cast<int>(engine::KeyCode::Escape));
    }
}

void Monkey::click_a_button(engine::Engine& engine) {
    std::vector<engine::GameObject*> buttons;
    for (engine::GameObject* root : engine.roots()) collect_buttons(*root, buttons);
    // Besides having nothing to click, an empty list would make size() - 1 wrap round to a huge
    // index.
    if (buttons.empty()) return;
    engine::GameObject* pick = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(random_)];
    engine.log().info("monkey: click " + pick->name());
    engine::ui_click(engine, pick->name());
}

void Monkey::tap(engine::Engine& engine) {
    engine::InputState& input = engine.service<engine::Input>().state();
    const engine::Vec2 at{static_cast<float>(chance() * engine.config().screen_width),
                          static_cast<float>(chance() * engine.config().screen_height)};
    // Press and release fall in the same frame, so a tap leaves nothing to undo later.
    input.pointer_press(0, at);
    input.pointer_release(0, at);
}

void Monkey::drag(engine::Engine& engine) {
    engine::InputState& input = engine.service<engine::Input>().state();
    const auto& config = engine.config();
    // The first call chooses start, speed and length and only presses; moving begins on the next
    // call. The speed is up to 20 pixels a frame on each axis, and the length 5 to 44 further
    // frames.
    if (drag_frames_ == 0) {
        drag_x_ = static_cast<float>(chance() * config.screen_width);
        drag_y_ = static_cast<float>(chance() * config.screen_height);
        drag_dx_ = static_cast<float>((chance() * 2 - 1) * 20);
        drag_dy_ = static_cast<float>((chance() * 2 - 1) * 20);
        drag_frames_ = 5 + static_cast<int>(chance() * 40);
        input.pointer_press(0, {drag_x_, drag_y_});
        return;
    }
    drag_x_ += drag_dx_;
    drag_y_ += drag_dy_;
    // The last counted frame releases at the final position instead of moving there, which also
    // brings the counter to 0 and allows a new drag.
    if (--drag_frames_ == 0)
        input.pointer_release(0, {drag_x_, drag_y_});
    else
        input.pointer_move({drag_x_, drag_y_});
}

}  // namespace ironwing
