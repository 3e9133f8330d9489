// The package's sprite health bar: a child of a melee character that shows its health as the x
// scale of `fill` (1 = full), with the latest loss trailing behind on `lossFill` so a hit reads at a
// glance. It finds its character up the parent chain.
//
// Tunables: fill, lossFill (objects; either may be absent), lossSpeed 0.5 (fractions of the bar per
// second the trailing loss shrinks at), hideWhenFull false.
#pragma once
#include "core/engine.h"
#include "core/ref.h"
#include "core/registry.h"
#include "melee/melee_character.h"

namespace engine {

class GameObject;

class MeleeHealthBar : public Component {
public:
    Ref<GameObject> fill;
    Ref<GameObject> lossFill;
    float lossSpeed = 0.5f;
    Ref<MeleeCharacter> character;

    float value = 1;     // health / maximum, 0..1, as last shown
    float trailing = 1;  // where the loss bar ends, >= value
    float lastLoss = 0;  // points of the latest loss shown

    // Shows a loss of `damage` points: the bar drops to the character's health, the loss trails.
    void show_loss(float damage);

    static void describe(Describe<MeleeHealthBar>& d) {
        d.field("fill", &MeleeHealthBar::fill)
            .field("lossFill", &MeleeHealthBar::lossFill)
            .field("lossSpeed", &MeleeHealthBar::lossSpeed)
            .field("character", &MeleeHealthBar::character)
            .field("value", &MeleeHealthBar::value)
            .field("trailing", &MeleeHealthBar::trailing)
            .field("lastLoss", &MeleeHealthBar::lastLoss);
        d.op("ShowLoss", &MeleeHealthBar::show_loss);
    }

private:
    void on_start() override;
    void on_frame() override;
    MeleeCharacter* owner() const;
    void draw();
};

}  // namespace engine
