// Tools for single instruments: a bone that grows while held, a brush that stamps a mask as it
// moves, a knife on a fixed line, a shaker kept inside a box, a syringe filled by swiping, and the
// toy picker of the toy box.
#pragma once
#include <string>

#include "dragkit/drag_tool.h"

namespace game {

class DragBones : public DragTool {
public:
    engine::Vec2 setPosUp;  // the start of this bone

    static void describe(engine::Describe<DragBones>& d) { d.field("setPosUp", &DragBones::setPosUp); }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    bool isChange = false;  // read by nothing
};

// Every drag step leaves a copy of "P_DepthMask" under "Ps_MaskClone"; the copies stay.
class DragColor : public DragTool {
public:
    engine::Ref<engine::GameObject> MaskClones, MaskObject;  // looked up by name at every press

    static void describe(engine::Describe<DragColor>& d) {
        d.field("MaskClones", &DragColor::MaskClones).field("MaskObject", &DragColor::MaskObject);
    }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
};

class DragKnife : public DragTool {
public:
    static constexpr float kLineY = -2.883171f;  // the cutting line
    static inline engine::Vec2 setPosOnUP;       // shared by every knife

    static void describe(engine::Describe<DragKnife>&) {}

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
};

// Follows only while the candidate position lies strictly inside a fixed box; otherwise it stays.
class DragShake : public DragTool {
public:
    static inline engine::Vec2 setPosOnUpMeat, setPosOnUpPoop, setPosOnUpOnion, setPosOnUpBread,
        setPosOnUpShoe,
        setPosOnUpCheese;  // read by nothing

    static bool inside_box(engine::Vec3 p);
    static void describe(engine::Describe<DragShake>&) {}

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    bool isChange = false;  // read by nothing
};

// The syringe: four drag steps down and to the left of both its start and "c10" fill it one level;
// six levels show the numbered sprites, the seventh completes it (tag "100" on "injectionFiller").
class DragSwipe : public DragTool {
public:
    static inline engine::Vec2 setPosOnUP;
    engine::Vec2 dummLensPos;  // read by nothing

    int fill_level() const { return imgCounter; }
    int swipe_steps() const { return counter; }

    static void describe(engine::Describe<DragSwipe>& d) { d.field("dummLensPos", &DragSwipe::dummLensPos); }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    engine::Routine onInj();
    int z = 0;
    int imgCounter = 0;
    int counter = 0;
    bool once = false;  // read by nothing
};

// The toy-box picker: toys are recognised by name, a family prefix followed by 1 to 8.
class DragToy : public DragTool {
public:
    static inline engine::Vec2 setPosOnUP;

    static void describe(engine::Describe<DragToy>&) {}

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    bool is_animated_tool() const;
    // Calls f(family, index) for each family the tool belongs to, in the families' order.
    template <class F>
    void for_families(F f) const;
};

}  // namespace game
