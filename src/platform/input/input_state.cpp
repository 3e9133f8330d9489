/*
 * Collects device presses, releases and pointer moves in a queue and answers queries about held
 * controls, edges and positions. The press and release calls only append events; begin_frame()
 * first ages the flags of every control by one frame, then replays the queue in arrival order
 * through apply(). The emulate calls skip the queue and run apply() at once on the separate screen
 * half of a control, so their edges last until the next begin_frame(). Queries merge both halves,
 * and pointer button 0 also counts fingers that nobody has claimed. Axes and tilt bypass all this
 * and are simply overwritten.
 */
#include "input/input_state.h"

#include <cmath>

#include "core/log.h"

namespace engine {

namespace {

const std::string& quoted_key_hint() {
    static const std::string hint = std::string("(") + std::string(key_name_hint()) + ")";
    return hint;
}

}  // namespace

// Edges live for one frame, so both are cleared before a postponed release lands and raises the up
// edge of the new frame. This has to run before the new frame's events are applied, or it would
// wipe the edges they set.
void InputState::next_frame(Control& c) {
    c.down = c.up = false;
    if (c.release_pending) {
        c.release_pending = false;
        c.held = false;
        c.up = true;
    }
}

// Press then release in one frame: the press sets held and down, the release sees down and only
// sets release_pending, so the frame still reads as held. The following next_frame() clears held
// and sets up. Press, release, press in one frame ends held and down with nothing pending.
void InputState::apply(Control& c, bool press) {
    if (press) {
        // A press after a same-frame release cancels it: the control is down again, and one frame
        // cannot show two went-down edges anyway.
        if (c.release_pending)
            c.release_pending = false;
        else if (!c.held)
            c.held = c.down = true;
        return;
    }
    // Releasing a control that is up, or already due to go up, must not produce another up edge.
    if (!c.held || c.release_pending) return;
    if (c.down)
        c.release_pending = true;
    else {
        // The press belongs to an earlier frame, so its down edge has been seen and the up edge
        // can show right away.
        c.held = false;
        c.up = true;
    }
}

void InputState::begin_frame(bool carry) {
    auto advance = [carry](Control& c) {
        // Read before next_frame() clears down and up. The or keeps an edge through several frames
        // in a row without a step; the first call with carry false drops it.
        c.carried_down = carry && (c.carried_down || c.down);
        c.carried_up = carry && (c.carried_up || c.up);
        next_frame(c);
    };
    auto advance_dual = [&](Dual& d) {
        advance(d.device);
        advance(d.screen);
    };
    for (Dual& d : keys_) advance_dual(d);
    for (auto& [name, d] : buttons_) advance_dual(d);
    for (Dual& d : pointer_buttons_) advance_dual(d);
    for (PointerSlot& p : pointers_) {
        advance(p.contact);
        // Saved before the queue changes the position, so the delta spans every move of the new
        // frame: from x 100, moves to 110 and then 130 give 30.
        p.previous = p.position;
    }
    for (const Event& e : queue_) {
        // Key and button events keep pointer at -1 and go straight to apply().
        if (e.pointer >= 0) {
            PointerSlot& p = pointers_[e.pointer];
            if (e.position) p.position = *e.position;
            // A fresh contact has no owner yet; a press while already held changes nothing.
            if (e.control && e.press && !p.contact.held) {
                // The claim is dropped at the next landing, not at the lift, so the up edge of an
                // owned finger stays with its owner. The held test above works because apply(),
                // which sets held, runs only afterwards.
                p.claimed = false;
                // Fingers landing in the same frame still get different ranks, in queue order;
                // primary_id() compares them.
                p.pressed_at = ++presses_;
                p.previous = p.position;  // a finger that lands has not moved yet
            }
            last_pointer_ = e.pointer;
        }
        if (e.control) apply(*e.control, e.press);
    }
    queue_.clear();
}

// --- axes ----------------------------------------------------------------------------------------

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::set_axis(std::string_view name, float value) {
    // The axis keeps its last finite value; if it had none, no entry is made and it goes on
    // reading 0.
    if (!std::isfinite(value)) {
        warn_once("input: axis \"" + std::string(name) + "\" ignored a value that is not a finite number");
        return;
    }
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

// --- buttons -------------------------------------------------------------------------------------

const InputState::Dual* InputState::named_button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool InputState::button(std::string_view name) const {
    const Dual* c = named_button(name);
    return c && held(*c);
}
bool InputState::button_down(std::string_view name) const {
    const Dual* c = named_button(name);
    return c && went_down(*c);
}
bool InputState::button_up(std::string_view name) const {
    const Dual* c = named_button(name);
    return c && went_up(*c);
}

void InputState::press_button(std::string_view name) {
    auto it = buttons_.find(name);
    // The entry must exist before the event is queued, since the event stores the address of its
    // control. A release queued later in the same frame then finds the name too.
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Dual{}).first;
    queue_.push_back({&it->second.device, true, -1, std::nullopt});
}

void InputState::release_button(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;  // never pressed: nothing to release
    queue_.push_back({&it->second.device, false, -1, std::nullopt});
}

// --- keys ----------------------------------------------------------------------------------------

const InputState::Dual& InputState::control(KeyCode key) const {
    const int i = static_cast<int>(key);
    // Slot 0 doubles as the answer for codes out of range. It stays up because the press and
    // emulate functions refuse index 0.
    return keys_[i >= 0 && i < kKeyCount ? i : 0];  // None is never pressed
}

const InputState::Dual* InputState::key_by_name(std::string_view name) const {
    if (auto key = key_from_name(name)) return &control(*key);
    warn_once("input: unknown key name \"" + std::string(name) + "\" " + quoted_key_hint());
    return nullptr;
}

bool InputState::key(std::string_view name) const {
    const Dual* c = key_by_name(name);
    return c && held(*c);
}
bool InputState::key_down(std::string_view name) const {
    const Dual* c = key_by_name(name);
    return c && went_down(*c);
}
bool InputState::key_up(std::string_view name) const {
    const Dual* c = key_by_name(name);
    return c && went_up(*c);
}

void InputState::press_key(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) queue_.push_back({&keys_[i].device, true, -1, std::nullopt});
}

void InputState::release_key(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) queue_.push_back({&keys_[i].device, false, -1, std::nullopt});
}

bool InputState::press_key(std::string_view name) {
    // Called for its warning; once it succeeds, the second lookup cannot come back empty, so
    // dereferencing it is fine.
    if (!key_by_name(name)) return false;
    press_key(*key_from_name(name));
    return true;
}

bool InputState::release_key(std::string_view name) {
    if (!key_by_name(name)) return false;
    release_key(*key_from_name(name));
    return true;
}

// --- pointer buttons -----------------------------------------------------------------------------

bool InputState::valid_pointer_button(int button) const {
    if (button >= 0 && button < kPointerButtons) return true;
    warn_once("input: pointer button " + std::to_string(button) + " does not exist (0, 1 or 2)");
    return false;
}

const InputState::Dual* InputState::pointer_button_control(int button) const {
    return valid_pointer_button(button) ? &pointer_buttons_[button] : nullptr;
}

// Tests each finger separately, so a second unclaimed finger landing while the first is still held
// gives pointer button 0 a new down edge.
template <class Pred>
bool InputState::any_free(Pred pred) const {
    for (const PointerSlot& p : pointers_)
        if (!p.claimed && pred(p.contact)) return true;
    return false;
}

bool InputState::pointer_button(int button) const {
    const Dual* c = pointer_button_control(button);
    if (!c) return false;
    return held(*c) || (button == 0 && any_free([](const Control& k) { return k.held; }));
}
bool InputState::pointer_button_down(int button) const {
    const Dual* c = pointer_button_control(button);
    if (!c) return false;
    // Goes through went_down() rather than reading k.down, so that carried edges of fingers count
    // inside physics steps as well.
    return went_down(*c) || (button == 0 && any_free([this](const Control& k) { return went_down(k); }));
}
bool InputState::pointer_button_up(int button) const {
    const Dual* c = pointer_button_control(button);
    if (!c) return false;
    return went_up(*c) || (button == 0 && any_free([this](const Control& k) { return went_up(k); }));
}

void InputState::press_pointer_button(int button) {
    if (valid_pointer_button(button))
        queue_.push_back({&pointer_buttons_[button].device, true, -1, std::nullopt});
}

void InputState::release_pointer_button(int button) {
    if (valid_pointer_button(button))
        queue_.push_back({&pointer_buttons_[button].device, false, -1, std::nullopt});
}

// --- pointers ------------------------------------------------------------------------------------

bool InputState::valid_pointer(int id, std::string_view what) const {
    if (id >= 0 && id < kMaxPointers) return true;
    warn_once("input: " + std::string(what) + ": pointer " + std::to_string(id) + " does not exist (0 to " +
              std::to_string(kMaxPointers - 1) + ")");
    return false;
}

// Checked before queueing, because a NaN stored as a position would also spoil the deltas computed
// from it.
bool InputState::finite(Vec2 v, std::string_view what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    warn_once("input: " + std::string(what) + " ignored a position that is not finite");
    return false;
}

void InputState::pointer_press(int id, Vec2 position) {
    if (!valid_pointer(id, "pointer press") || !finite(position, "pointer press")) return;
    queue_.push_back({&pointers_[id].contact, true, id, position});
}

void InputState::pointer_move(int id, Vec2 position) {
    if (valid_pointer(id, "pointer move") && finite(position, "pointer move"))
        queue_.push_back({nullptr, false, id, position});
}

void InputState::pointer_release(int id, Vec2 position) {
    if (!valid_pointer(id, "pointer release") || !finite(position, "pointer release")) return;
    queue_.push_back({&pointers_[id].contact, false, id, position});
}

// Unlike the press, move and release calls, an id out of range gives no warning here, just a blank
// pointer carrying that id.
InputState::Pointer InputState::pointer(int id) const {
    if (id < 0 || id >= kMaxPointers) {
        Pointer none;
        none.id = id;
        return none;
    }
    const PointerSlot& p = pointers_[id];
    return {id,        p.contact.held, went_down(p.contact),   went_up(p.contact),
            p.claimed, p.position,     p.position - p.previous};
}

std::vector<InputState::Pointer> InputState::pointers() const {
    std::vector<Pointer> out;
    for (int id = 0; id < kMaxPointers; ++id) {
        Pointer p = pointer(id);
        // A lifted finger stays listed while its up edge is visible, so callers get to see the
        // release.
        if (p.held || p.up) out.push_back(p);
    }
    return out;
}

void InputState::claim_pointer(int id) {
    // Without the held test, a late claim would mark a finger that has already gone.
    if (id >= 0 && id < kMaxPointers && pointers_[id].contact.held) pointers_[id].claimed = true;
}

// The lowest pressed_at among held fingers wins: finger 2 with rank 5 beats finger 0 with rank 7.
// The result indexes pointers_ unchecked, so it must stay in range; last_pointer_ does, as only
// validated ids are queued.
int InputState::primary_id() const {
    if (focus_ >= 0 && focus_ < kMaxPointers) return focus_;
    int best = -1;
    for (int id = 0; id < kMaxPointers; ++id) {
        const PointerSlot& p = pointers_[id];
        if (p.contact.held && (best < 0 || p.pressed_at < pointers_[best].pressed_at)) best = id;
    }
    return best >= 0 ? best : last_pointer_;
}

// --- on-screen controls --------------------------------------------------------------------------

void InputState::emulate_key(KeyCode key, bool held) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) apply(keys_[i].screen, held);
}

void InputState::emulate_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        // Letting go of a name never pressed adds no entry to the map.
        if (!held) return;
        it = buttons_.emplace(std::string(name), Dual{}).first;
    }
    apply(it->second.screen, held);
}

void InputState::emulate_pointer_button(int button, bool held) {
    if (valid_pointer_button(button)) apply(pointer_buttons_[button].screen, held);
}

// Controls that are not held ignore this. One pressed in this same frame stays held until the next
// begin_frame(), as with any tap.
void InputState::release_emulated() {
    for (Dual& d : keys_) apply(d.screen, false);
    for (auto& [name, d] : buttons_) apply(d.screen, false);
    for (Dual& d : pointer_buttons_) apply(d.screen, false);
}

// --- tilt ----------------------------------------------------------------------------------------

void InputState::set_tilt(Vec3 acceleration) {
    // One bad component rejects the whole vector, so old and new components never mix.
    if (!std::isfinite(acceleration.x) || !std::isfinite(acceleration.y) || !std::isfinite(acceleration.z)) {
        warn_once("input: tilt ignored a value that is not finite");
        return;
    }
    acceleration_ = acceleration;
}

void InputState::warn_once(const std::string& message) const {
    // The log is tested first, so a message dropped for lack of one is not marked as seen and can
    // still appear once a log is set.
    if (!log_ || !warned_.insert(message).second) return;
    log_->warning(message);
}

}  // namespace engine
