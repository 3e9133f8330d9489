// The fifteen-sprite cleaning tool (brush, mop, duster, pin or a close-up tool "tool4" ... "tool7").
// It wipes dirt sprites as the other fade-out tools do, with a settable limit and increment; the rub
// particles are chosen by tool name and sprite; sprites 1 to 9 carry the tag "2" while rubbed and
// "1" otherwise, so the particles stop when the tip leaves a sprite half cleaned. The "duster" and
// the "mopeTool" also fade the sprite's overlay (the object named after the sprite plus "Ind").
#pragma once
#include <array>
#include <string>

#include "dragkit/drag_tool.h"

namespace game {

class DragAlphaDECMultiHalf : public DragTool {
public:
    static constexpr int kCount = 15;
    engine::Ref<engine::GameObject> closeUp;  // shown while a close-up tool is held
    engine::Ref<engine::Sprite> rectSpr;      // the tool's tip: the probe for every sprite but 8 and 9
    float decreasingVal = 0.01f;
    float totalDecrease = 1;  // a sprite finishes when its counter is above this
    std::string actionName;
    engine::Vec2 setPosOnUP;
    engine::Ref<engine::Sprite> spr1, spr2, spr3, spr4, spr5, spr6, spr7, spr8, spr9, spr10, spr11, spr12,
        spr13, spr14, spr15;
    bool toolAnimation = false;  // read by nothing
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::ParticleSystem> stars, stars2;
    engine::Ref<engine::ParticleSystem> starsOnAlphaDecrease;  // re-chosen by name while rubbing
    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<engine::AudioSource> redspots;
    bool sendObj = false;

    bool finished(int n) const { return chk[n - 1]; }
    float counter(int n) const { return alphaVar[n - 1]; }
    engine::Sprite* sprite(int n) const;

    static void describe(engine::Describe<DragAlphaDECMultiHalf>& d);

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    void handle(int n, engine::Sprite& s);
    void rub_step(int n, engine::Sprite& s);
    void finish(int n, engine::Sprite& s);
    void leave_test(int n);
    bool named(const char* name) const { return object().name() == name; }
    bool is_close_up_tool() const;
    engine::Vec2 tip() const { return rectSpr->object().position().xy(); }

    std::array<bool, kCount> chk{};
    std::array<float, kCount> alphaVar{};
    bool isStartParticle = false;
    float statusBarVar = 0;  // read by nothing
};

}  // namespace game
