#include "tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"

namespace engine::tween {

namespace {

// Frame deltas summed in floating point fall a hair short of round times: 18 steps of 1/60 s must
// finish a 0.3 s tween, not leave it for a 19th frame.
constexpr double kTolerance = 1e-6;
// A huge frame (or a tiny period) must not spin in the wrap loop or flood the log with completions.
constexpr int kMaxWrapsPerFrame = 16;

bool has_axis(const Tween& t, int axis) {
    return (t.axes >> axis) & 1u;
}

bool is_rotation(TweenKind k) {
    return k == TweenKind::RotateTo || k == TweenKind::RotateBy;
}
bool is_position(TweenKind k) {
    return k == TweenKind::MoveTo || k == TweenKind::MoveBy || k == TweenKind::ShakePosition;
}

// Angles read back from a rotation come in [0, 360); a swing to -30 and back must not turn the long way.
float signed_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

Vec3 read_value(const GameObject& o, const Tween& t) {
    if (is_position(t.kind)) return t.local ? o.local_position() : o.position();
    if (is_rotation(t.kind)) {
        Vec3 e = t.local ? o.local_euler_angles() : o.euler_angles();
        return {signed_degrees(e.x), signed_degrees(e.y), signed_degrees(e.z)};
    }
    return o.local_scale();
}

// Writes the tween's axes of `v`; the others keep what the object has now (another tween may own them).
void write_value(GameObject& o, const Tween& t, Vec3 v) {
    if (is_rotation(t.kind)) {
        // Euler angles are written whole: axes this tween does not name hold their start values.
        t.local ? o.set_local_euler_angles(v) : o.set_euler_angles(v);
        return;
    }
    const bool position = is_position(t.kind);
    if (t.axes != 0b111) {
        Vec3 now = position ? (t.local ? o.local_position() : o.position()) : o.local_scale();
        for (int a = 0; a < 3; ++a)
            if (!has_axis(t, a)) v[a] = now[a];
    }
    if (!position)
        o.set_local_scale(v);
    else if (t.local)
        o.set_local_position(v);
    else
        o.set_position(v);
}

}  // namespace

Tweens::Tweens(Engine& engine) : engine_(engine) {}
Tweens::~Tweens() = default;

void Tweens::add(Tween tween) {
    tweens_.push_back(std::move(tween));
}

void Tweens::stop(const GameObject& object) {
    for (Tween& t : tweens_)
        if (!t.ended && t.object.get() == &object) {
            t.ended = t.stopped = true;
            any_ended_ = true;
        }
}

void Tweens::set_paused(const GameObject& object, bool paused) {
    for (Tween& t : tweens_)
        if (!t.ended && t.object.get() == &object) t.paused = paused;
}

int Tweens::count(const GameObject& object) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
        return !t.ended && t.object.get() == &object;
    }));
}

bool Tweens::any_running(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return !t.ended && !t.paused && t.object.get() == &object; });
}

int Tweens::count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.ended && t.object; }));
}

void Tweens::on_tween(float dt) {
    due_.clear();
    // A time scale of 0 holds everything: no delay runs out and a shake draws no new offsets.
    if (dt > 0) {
        // Careful: completions below may add tweens; those wait for the next frame.
        const uint32_t n = static_cast<uint32_t>(tweens_.size());
        for (uint32_t i = 0; i < n; ++i) {
            Tween& t = tweens_[i];
            if (t.ended) continue;
            if (!t.object) {
                t.ended = any_ended_ = true;
                continue;
            }
            if (!t.paused) advance(t, i, dt);
        }
        for (size_t k = 0; k < due_.size(); ++k) send(due_[k]);
    }
    sweep();
}

void Tweens::on_scene_unloaded() {
    for (Tween& t : tweens_)
        if (!t.object) t.ended = any_ended_ = true;
    sweep();
}

void Tweens::advance(Tween& t, uint32_t index, double dt) {
    if (!t.began) {
        t.delay -= dt;
        if (t.delay > kTolerance) return;
        dt = std::max(0.0, -t.delay);  // the part of this frame after the delay ran out
        begin(t);
    }
    t.elapsed += dt;
    if (t.duration <= 0 || t.elapsed >= t.duration - kTolerance) {
        if (t.loop == LoopType::none) {
            finish(t);
            if (t.completion) due_.push_back(index);
            return;
        }
        for (int wraps = 0; t.elapsed >= t.duration - kTolerance && wraps < kMaxWrapsPerFrame; ++wraps) {
            t.elapsed -= t.duration;
            if (t.loop == LoopType::pingPong) t.forward = !t.forward;
            if (t.completion) due_.push_back(index);
        }
        t.elapsed =
            std::clamp(std::fmod(t.elapsed, static_cast<double>(t.duration)), 0.0, double(t.duration));
    }
    const float p = static_cast<float>(t.elapsed / t.duration);
    apply(t, t.forward ? p : 1 - p);
}

void Tweens::begin(Tween& t) {
    t.began = true;
    t.delay = 0;
    const Vec3 now = read_value(*t.object, t);
    const bool around_start = t.kind == TweenKind::ShakePosition || t.kind == TweenKind::PunchScale;
    t.from = now;
    t.to = around_start ? Vec3::zero() : now;
    for (int a = 0; a < 3; ++a) {
        if (!has_axis(t, a)) continue;
        switch (t.kind) {
            case TweenKind::MoveTo:
            case TweenKind::ScaleTo:
            case TweenKind::RotateTo:
                t.to[a] = t.given[a];
                break;
            case TweenKind::MoveBy:
            case TweenKind::RotateBy:
                t.to[a] = now[a] + t.given[a];
                break;
            case TweenKind::ShakePosition:
            case TweenKind::PunchScale:
                t.to[a] = t.given[a];
                break;  // the amplitude, around `from`
        }
    }
    if (t.speed > 0) t.duration = (t.to - t.from).length() / t.speed;
    // Nothing to cover: a loop would restart in place every frame.
    if (t.duration <= 0) t.loop = LoopType::none;
}

void Tweens::apply(Tween& t, float p) {
    GameObject& o = *t.object;
    const float e = ease(t.ease, p);
    switch (t.kind) {
        case TweenKind::ShakePosition: {
            Vec3 v = t.from;
            Random& random = engine_.random();
            for (int a = 0; a < 3; ++a)
                if (has_axis(t, a)) v[a] += random.range_float(-1, 1) * t.to[a] * (1 - p);
            write_value(o, t, v);
            return;
        }
        case TweenKind::PunchScale:
            write_value(o, t, t.from + t.to * punch_curve(e));
            return;
        default:
            write_value(o, t, t.from + (t.to - t.from) * e);
            return;
    }
}

void Tweens::finish(Tween& t) {
    // Land exactly: from + (to - from) * 1 can miss `to` by a rounding step.
    const bool around_start = t.kind == TweenKind::ShakePosition || t.kind == TweenKind::PunchScale;
    write_value(*t.object, t, around_start ? t.from : t.to);
    t.ended = any_ended_ = true;
}

void Tweens::send(uint32_t index) {
    // Re-read by index: an earlier handler may have added tweens and moved the storage.
    Tween& t = tweens_[index];
    if (t.stopped || !t.object || !t.completion) return;
    Completion& c = *t.completion;
    GameObject* target = c.target.get();
    if (!target) {
        engine_.log().warning("tween on \"" + t.object->name() + "\": its onCompleteTarget is gone; \"" +
                              c.name + "\" not sent");
        return;
    }
    // The handler may start tweens and move tweens_, so nothing of `t` is touched after this copy.
    const std::string name = c.name;
    const Value argument = c.argument;
    engine_.send_message(*target, name, argument, false);
}

void Tweens::sweep() {
    if (!any_ended_) return;
    std::erase_if(tweens_, [](const Tween& t) { return t.ended; });
    any_ended_ = false;
}

}  // namespace engine::tween
