// Decorations that keep moving by themselves: clouds drifting or wandering, drops falling, insects
// and toys wandering at random, a ball spinning, eyes blinking, objects spinning or shaking. Each
// starts before its first frame and runs until its object goes away; the motion is handed to the
// tweening library and the next leg is chained through a routine or the tween's "changePositon"
// completion.
#pragma once
#include "core/engine.h"

namespace game {

// Shuttles between the initial and the final point, snapping to the start of each leg and mirroring
// its sprite at every turn. The first leg goes from wherever the object stands.
class CloudEffect : public engine::Component {
public:
    float finalx = 3.559897f, finaly = 3.336352f;
    float initialx = -1.446528f, initialy = -1.844444f;
    float time = 2.5f;  // seconds per leg

    static void describe(engine::Describe<CloudEffect>& d);

private:
    void on_start() override { leg(); }
    void leg();
    engine::Routine reposition();
    bool twist = false;
    float newPOsx = 0, newPOsy = 0;
};

// Falls from the initial to the final point, again and again.
class dropFallingEffect : public engine::Component {
public:
    float finalx = 0, finaly = 0, initialx = 0, initialy = 0;
    float time = 1;

    static void describe(engine::Describe<dropFallingEffect>& d);

private:
    void on_start() override { leg(); }
    void leg();
    engine::Routine restart();
};

// Slides to x = 6 and jumps back to its start, endlessly.
class CloudMovement : public engine::Component {
public:
    float time = 10;

    static void describe(engine::Describe<CloudMovement>& d);

private:
    void on_start() override;
};

// A random wander: each leg goes to a random point of the box in `time` seconds (5 for toys), and
// the tween's completion starts the next. A leg started while one runs is a second tween beside it.
class CloudRandomMove : public engine::Component {
public:
    float maxHeight = 0, maxWidth = 0, minHeight = 0, minWidth = 0;
    float time = 5;

    void StartAgainMovement() { leg(); }
    void changePositon() { leg(); }
    float GetRandomNumber(float minimum, float maximum);

    static void describe(engine::Describe<CloudRandomMove>& d);

private:
    void on_start() override { leg(); }
    void leg();
};

class RandomMovement : public engine::Component {
public:
    float maxHeight = 0, maxWidth = 0, minHeight = 0, minWidth = 0;

    void StartAgainMovement() { leg(); }
    void changePositon() { leg(); }
    float GetRandomNumber(float minimum, float maximum);

    static void describe(engine::Describe<RandomMovement>& d);

private:
    void on_start() override { leg(); }
    void leg();
};

// Wanders inside one box shared by every insect, turning a quarter about z at each new leg.
class insectsMovement : public engine::Component {
public:
    static constexpr float kHalfHeight = 3.858404f, kHalfWidth = 2.386831f;  // the box a run starts with
    static inline float maxHeight = kHalfHeight, maxWidth = kHalfWidth;
    static inline float minHeight = -kHalfHeight, minWidth = -kHalfWidth;

    void changePositon();
    float GetRandomNumber(float minimum, float maximum);

    static void describe(engine::Describe<insectsMovement>& d);

private:
    void on_start() override { leg(); }
    void leg();
};

// About twenty seconds of spinning.
class footballEffect : public engine::Component {
public:
    static void describe(engine::Describe<footballEffect>&) {}

private:
    void on_start() override;
};

// Hidden for a random time in [timeMin, timeMax], shown for a quarter of such a time, and again.
class EYEBLINK : public engine::Component {
public:
    float timeMax = 3, timeMin = 1;

    static void describe(engine::Describe<EYEBLINK>& d);

private:
    void on_start() override { start_routine(blink()); }
    engine::Routine blink();
};

// Hidden for `time`, shown for `time`, and again.
class EYEBLINK1 : public engine::Component {
public:
    float time = 1;

    static void describe(engine::Describe<EYEBLINK1>& d);

private:
    void on_start() override { start_routine(blink()); }
    engine::Routine blink();
};

// Turns about its own x axis at 100 degrees a second.
class rotate : public engine::Component {
public:
    static void describe(engine::Describe<rotate>&) {}

private:
    void on_frame() override;
};

// Shakes endlessly along the axes whose amplitude is positive.
class Shaky : public engine::Component {
public:
    float shakyX = 0, shakyY = 0, time = 1;

    static void describe(engine::Describe<Shaky>& d);

private:
    void on_start() override;
};

}  // namespace game
