// The tween service: every running tween of one engine, advanced in frame step 8 on scaled time (a
// time scale of 0 holds them). Game code starts tweens through the functions of tween/tween.h; this
// header is for the engine and for tests that look inside.
//
// Contract:
// - Tweens of one object run side by side; each writes only the axes it names, and when two write the
//   same axis in one frame the later-started wins.
// - A tween captures its start values when its delay ends (not when it is started), so it moves from
//   wherever the object stands then. "speed" turns the distance found at that moment into a time.
// - A tween whose object is destroyed ends silently, also during its delay: no completion is sent.
// - Completions are sent after every tween of the frame has advanced, in start order. A completion
//   handler may start or stop tweens; tweens it starts begin advancing in the next frame.
// - Tweens run on while their object is inactive; only destruction, stop() and pause() end or hold them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/service.h"
#include "core/value.h"
#include "tween/ease.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::tween {

enum class TweenKind : uint8_t { MoveTo, MoveBy, ScaleTo, RotateTo, RotateBy, ShakePosition, PunchScale };

// What a completion sends: operation `name` as a named message to `target` (no receiver required).
struct Completion {
    std::string name;
    Ref<GameObject> target;
    Value argument;
};

struct Tween {
    Ref<GameObject> object;
    TweenKind kind = TweenKind::MoveTo;
    EaseType ease = kDefaultEase;
    LoopType loop = LoopType::none;
    uint8_t axes = 0;      // bit 0 x, bit 1 y, bit 2 z: the axes this tween writes
    bool local = false;    // position and rotation in the parent's space instead of the world's
    bool began = false;    // the delay is over and the start values are captured
    bool paused = false;   // the running flag, cleared: it holds where it is
    bool ended = false;    // finished, stopped or lost its object; removed after the frame
    bool stopped = false;  // ended by stop(): a completion due in this frame is dropped
    bool forward = true;   // the direction of a ping-pong
    Vec3 given;            // the target (to), offset (by) or amplitude (shake, punch) as passed
    Vec3 from, to;         // captured at the start: the way this tween goes
    double delay = 0;      // seconds still to wait before the start
    float duration = 1;
    float speed = 0;     // > 0: the duration comes from the distance at the start
    double elapsed = 0;  // time into the current period
    std::unique_ptr<Completion> completion;
};

class Tweens : public Service {
public:
    explicit Tweens(Engine& engine);
    ~Tweens() override;

    // Takes a parsed tween; it first advances in this frame's step 8 if that step is still to come.
    void add(Tween tween);

    void stop(const GameObject& object);
    void set_paused(const GameObject& object, bool paused);
    // Tweens of the object that have not ended (running, paused or waiting out their delay).
    int count(const GameObject& object) const;
    bool any_running(const GameObject& object) const;
    int count() const;

    void on_tween(float dt) override;
    void on_scene_unloaded() override;

private:
    void advance(Tween& t, uint32_t index, double dt);
    void begin(Tween& t);
    void apply(Tween& t, float progress);
    void finish(Tween& t);
    void send(uint32_t index);
    void sweep();

    Engine& engine_;
    std::vector<Tween> tweens_;
    // Indices into tweens_ of this frame's completions (they hold until the sweep); the capacity is
    // kept between frames, so a steady frame allocates nothing.
    std::vector<uint32_t> due_;
    bool any_ended_ = false;
};

}  // namespace engine::tween
