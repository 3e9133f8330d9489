// Reveal tools: rubbing over a sprite moves its counter by a fixed amount each drag step and sets the
// sprite to white with an alpha taken from the counter. A sprite whose counter has passed 1 finishes
// on the next step inside: the rubbing sound stops, sparkles play and the completion message goes to
// the mini-game. A finished sprite is never touched again.
//
//   DragAlphaDEC / DragAlphaIN            one sprite, while the tool is inside a world box
//   DragAlphaDECMulti                     up to nine sprites faded out, with a status bar
//   DragAlphaINCMulti                     up to nine sprites faded in, once the tool was dipped in the bowl
#pragma once
#include <array>
#include <string>

#include "dragkit/drag_tool.h"

namespace game {

// The fields and the rub step both single-sprite tools share; `fade_out` picks the alpha rule.
class SingleReveal : public DragTool {
public:
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // the world box in which the tool works
    std::string actionName;
    engine::Ref<engine::Sprite> spr;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::ParticleSystem> stars;
    engine::Ref<engine::GameObject> targetObject;

    bool finished() const { return chk; }
    float counter() const { return alphaVar; }

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("minX", &T::minX).field("minY", &T::minY).field("maxX", &T::maxX).field("maxY", &T::maxY);
        d.field("actionName", &T::actionName).field("spr", &T::spr).field("sound", &T::sound);
        d.field("stars", &T::stars).field("targetObject", &T::targetObject);
    }

protected:
    void rub(bool fade_out);

private:
    bool chk = false;
    float alphaVar = 0;
};

class DragAlphaDEC : public SingleReveal {
public:
    static inline engine::Vec2 setPosOnUP;  // shared by every DragAlphaDEC
    bool toolAnimation = false;             // read by nothing

    static void describe(engine::Describe<DragAlphaDEC>& d) {
        d.base<SingleReveal>();
        d.field("toolAnimation", &DragAlphaDEC::toolAnimation);
    }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override { rub(true); }
    void on_pointer_up() override;
};

// Stays where it is dropped.
class DragAlphaIN : public SingleReveal {
public:
    static void describe(engine::Describe<DragAlphaIN>& d) { d.base<SingleReveal>(); }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override { rub(false); }
    void on_pointer_up() override;
};

// Nine sprite slots with their finished flags and counters, for the nine-sprite tools.
struct NineSprites {
    static constexpr int kCount = 9;
    engine::Ref<engine::Sprite> spr1, spr2, spr3, spr4, spr5, spr6, spr7, spr8, spr9;
    std::array<bool, kCount> chk{};
    std::array<float, kCount> alphaVar{};

    // Sprite n (1 to 9), or null when absent.
    engine::Sprite* sprite(int n) const;
};

class DragAlphaDECMulti : public DragTool, public NineSprites {
public:
    engine::Ref<engine::Sprite> rectSpr;  // the tool's tip: the probe point for sprites 1 to 7
    float decreasingVal = 0.01f;          // counter increment per rub step
    std::string actionName;
    engine::Vec2 setPosOnUP;     // the start position of this tool
    bool toolAnimation = false;  // read by nothing
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::ParticleSystem> stars, stars2, starsOnAlphaDecrease;
    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<engine::AudioSource> redspots;  // the sound of the tool named "pimplePin"
    bool sendObj = false;

    bool finished(int n) const { return chk[n - 1]; }
    float counter(int n) const { return alphaVar[n - 1]; }
    bool rub_particles_started() const { return isStartParticle; }

    static void describe(engine::Describe<DragAlphaDECMulti>& d);

private:
    static constexpr const char* kPin = "pimplePin";
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    void handle(int n);
    void finish(int n, engine::Sprite& sprite);
    void rub_step(int n, engine::Sprite& sprite);
    bool is_pin() const { return object().name() == kPin; }
    bool isStartParticle = false;
    [[maybe_unused]] float statusBarVar = 0;  // read by nothing
};

class DragAlphaINCMulti : public DragTool, public NineSprites {
public:
    engine::Ref<engine::Sprite> rectSpr;  // the tool's tip: the probe for sprite 1 and for the dip
    std::string actionName;
    bool istoolrepeat = false, toolAnimation = false;  // read by nothing
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::ParticleSystem> stars, stars2;
    engine::Ref<engine::GameObject> targetObject;
    bool sendObj = false;
    float postionx = 0, positiony = 0;  // the start position, overwritten on every press

    bool dipped() const { return dip; }
    bool finished(int n) const { return chk[n - 1]; }
    float counter(int n) const { return alphaVar[n - 1]; }

    static void describe(engine::Describe<DragAlphaINCMulti>& d);

private:
    void on_start() override;
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    void try_dip();
    void handle(int n);
    bool dip = false;
    float currentposx = 0, currentposy = 0;
};

}  // namespace game
