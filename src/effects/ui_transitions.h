// Screen-element animations of the 2D menus and mini-games: fades, a pulse, swings and rotation
// loops, a title that flies in, spins and punches, squash and stretch, a bouncing scale, a pointing
// indicator, a lid-like swing that tells another object when it is done, and three emphasis loops.
// Each starts before its first frame (a component created disabled starts when first enabled).
#pragma once
#include <string>

#include "core/engine.h"
#include "tween/ease.h"

namespace engine {
class Sprite;
}

namespace game {

// Fades the sprite out: every tenth of a second the alpha drops by alphaVal / time x 0.1, for `time`
// seconds; at `time` the object "helpScreenCamera" is switched off when it is there.
class FadeIn : public engine::Component {
public:
    float time = 1, alphaVal = 1;

    static void describe(engine::Describe<FadeIn>& d);

private:
    void on_start() override;
    engine::Routine fade();
    engine::Routine close_help_camera();
    float counter = 0;
};

// The same steps with the alpha rising.
class FadeOut : public engine::Component {
public:
    float time = 1, alphaVal = 1;

    static void describe(engine::Describe<FadeOut>& d);

private:
    void on_start() override { start_routine(fade()); }
    engine::Routine fade();
    float counter = 0;
};

// Pulses the sprite with a one-second period for `time` seconds, then its object is destroyed.
class FadeInPulse : public engine::Component {
public:
    float time = 1;  // lifetime

    static void describe(engine::Describe<FadeInPulse>& d);

private:
    static constexpr float kHalfPeriod = 0.5f;
    void on_created() override;
    void on_start() override;
    void on_frame() override;
    engine::Ref<engine::Sprite> sprite_;
    float fadeValue = 1, currentTime = 0;
    bool isFading = false, isAppearing = false;
};

// One swing: after Delay, to `angle` about angleAxis, and back to 0 after time + Delay.
class RotatoryEffect : public engine::Component {
public:
    std::string angleAxis;
    float angle = 0, time = 1, speed = 0, Delay = 0;

    static void describe(engine::Describe<RotatoryEffect>& d);

private:
    void on_start() override { start_routine(swing()); }
    engine::Routine swing();
};

// After Delay, a rotation with the scene's easing and loop type; StartAgainRotation runs it again.
class RotatoryLoop : public engine::Component {
public:
    std::string angleAxis;
    float angle = 0, time = 1, speed = 0, Delay = 0;
    engine::tween::EaseType easeType = engine::tween::EaseType::linear;
    engine::tween::LoopType loopType = engine::tween::LoopType::none;

    void StartAgainRotation() { start_routine(turn()); }

    static void describe(engine::Describe<RotatoryLoop>& d);

private:
    void on_start() override { start_routine(turn()); }
    engine::Routine turn();
};

// Flies to MOveTo (the axes that are non-zero) while spinning about x, then settles and punches.
class TitleEffect : public engine::Component {
public:
    engine::Vec2 MOveTo;
    float time = 1, rotation = 0, rotation_speed = 0;

    static void describe(engine::Describe<TitleEffect>& d);

private:
    void on_start() override { start_routine(fly_in()); }
    engine::Routine fly_in();
};

// Squash and stretch for ever: (1 + x, 1 - y), then (1 - x, 1 + y), `time` seconds each.
class ZoomInOut : public engine::Component {
public:
    float x = 0, y = 0, time = 1;

    static void describe(engine::Describe<ZoomInOut>& d);

private:
    void on_start() override { start_routine(squash()); }
    engine::Routine squash();
};

// A ping-pong punch of the scale along the axes whose amount is positive.
class punchScaleEffect : public engine::Component {
public:
    float scaleX = 0.3f, scaleY = 0.3f, time = 1.5f;

    static void describe(engine::Describe<punchScaleEffect>& d);

private:
    void on_start() override;
};

// Points back and forth along x (or else y) from where it stands, tilted by `rotate` degrees.
class moveIndication : public engine::Component {
public:
    float x = 0, y = 0, rotate = 0, time = 1;
    engine::tween::EaseType easeType = engine::tween::EaseType::linear;
    engine::tween::LoopType loopType = engine::tween::LoopType::pingPong;

    static void describe(engine::Describe<moveIndication>& d);

private:
    void on_start() override;
};

// Swings open like a lid and then sends postActionName to targetObject.
class DhakanEffect : public engine::Component {
public:
    std::string rotationAlong;
    float angle = 0, speed = 0, time = 1, delay = 0;
    engine::Ref<engine::GameObject> targetObject;
    std::string postActionName;

    static void describe(engine::Describe<DhakanEffect>& d);

private:
    void on_start() override { start_routine(swing()); }
    engine::Routine swing();
};

// Breathes along x.
class ArrowEffect : public engine::Component {
public:
    static void describe(engine::Describe<ArrowEffect>&) {}

private:
    void on_start() override;
};

// Swings between +5 and -5 degrees about z at 45 degrees a second.
class ButtonEffect : public engine::Component {
public:
    static void describe(engine::Describe<ButtonEffect>&) {}

private:
    void on_start() override;
};

// Hidden and shown again, each for a random time in [timeMin, timeMax].
class BlinkEffect : public engine::Component {
public:
    float timeMin = 1, timeMax = 2;

    static void describe(engine::Describe<BlinkEffect>& d);

private:
    void on_start() override { start_routine(blink()); }
    engine::Routine blink();
};

}  // namespace game
