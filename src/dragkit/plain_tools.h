// The three plain tools: Drag (a button-like tool that sparkles when grabbed and goes back when
// let go), Drag2 (a shape toy that wanders by itself, is picked up and hops where it is dropped) and
// Drag2d (a tool that stays where it is dropped; "anesthesiaPipe" swings back to its angle).
#pragma once
#include "dragkit/drag_tool.h"

namespace game {

class Drag : public DragTool {
public:
    static inline engine::Vec2 setPosOnUP;  // shared by every Drag: the start of the latest press
    static inline int z = 0;                // read by nothing

    static void describe(engine::Describe<Drag>&) {}

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    [[maybe_unused]] int counter = 0;
    [[maybe_unused]] bool once = false;
};

// Needs on its object a first child with children 1 to 3 (hidden while held), a SpriteAnimator on it
// or below it with the clips "ShapeHand" and "ShapeHand2", a RandomMovement and a RotatoryLoop.
class Drag2 : public DragTool {
public:
    static inline engine::Vec2 setPosOnUP2;  // stored at every press, not used for a return
    static inline int z = 0;                 // the sort order saved at the latest press

    static void describe(engine::Describe<Drag2>&) {}

    // The hop after a drop; a second drop starts a second hop beside the first.
    engine::Routine ShapeAniEffect(engine::Ref<engine::GameObject> obj);
    engine::Routine StopHandAni(engine::Ref<engine::GameObject> obj);

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    [[maybe_unused]] int counter = 0;
    [[maybe_unused]] bool once = false;
};

class Drag2d : public DragTool {
public:
    static inline engine::Vec2 setPosOnUP;  // stored, not used
    static inline int z = 0;                // the sort order at the latest press, not used
    static inline float lastAngle = 0;      // degrees: the pipe's angle when it was picked up
    engine::Vec2 dummLensPos;               // read by nothing

    // Scene data may start it: 1.5 s later, an "indC2" tagged "1" starts pointing.
    void onAct() { start_routine(act()); }

    static void describe(engine::Describe<Drag2d>& d);

private:
    static constexpr const char* kPipe = "anesthesiaPipe";
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    engine::Routine act();
    [[maybe_unused]] int counter = 0;
    [[maybe_unused]] bool once = false;
};

}  // namespace game
