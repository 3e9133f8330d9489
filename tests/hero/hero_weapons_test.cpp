// Weapon selection, the holster display, the draw and holster delays and their locks.
#include <gtest/gtest.h>

#include <vector>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using game::BaseState;
using game::WeaponState;

// The enumerator's name is also the name of the weapon's animator bool, so the tests use it for
// get_bool and set_bool as well as for messages. `w` must be a named enumerator.
const char* name_of(WeaponState w) {
    return engine::FieldTraits<WeaponState>::type().enum_name(static_cast<int>(w))->c_str();
}

struct Models {
    engine::Ref<engine::GameObject> hand, holster;
};
// Everything but sword, bow and rifle falls through to the pistol pair, so pass only one of the
// four weapons that have models. A ref is null if the test has cleared it.
Models models(game::Weapons& w, WeaponState s) {
    switch (s) {
        case WeaponState::Sword:
            return {w.sword_Hand, w.sword_Holster};
        case WeaponState::Bow:
            return {w.bow_Hand, w.bow_Holster};
        case WeaponState::Rifle:
            return {w.rifle_Hand, w.rifle_Holster};
        default:
            return {w.pistol_Hand, w.pistol_Holster};
    }
}

TEST(HeroWeapons, start_up_selects_the_first_weapon_with_a_holster_and_shows_only_that_holster) {
    struct Case {
        bool keep_sword, keep_bow;
        WeaponState selected;
    };
    for (Case c : {Case{true, true, WeaponState::Sword}, Case{false, true, WeaponState::Bow},
                   Case{false, false, WeaponState::Rifle}}) {
        HeroScene s({.weapons = true});
        game::Weapons& w = s.hero->weapons;
        // Cleared before the first frame, because that is when the hero picks his weapon: without
        // the sword and bow holsters he starts with the rifle.
        if (!c.keep_sword) w.sword_Holster = nullptr;
        if (!c.keep_bow) w.bow_Holster = nullptr;
        s.frame();
        EXPECT_EQ(s.hero->weaponState, c.selected);
        const Models shown = models(w, c.selected);
        for (auto* hand : {&w.sword_Hand, &w.bow_Hand, &w.rifle_Hand, &w.pistol_Hand})
            EXPECT_FALSE(s.renderer_of(*hand).enabled()) << (*hand)->name();
        for (auto* holster : {&w.sword_Holster, &w.bow_Holster, &w.rifle_Holster, &w.pistol_Holster})
            if (*holster) {
                EXPECT_EQ(s.renderer_of(*holster).enabled(), *holster == shown.holster) << (*holster)->name();
            }
        EXPECT_EQ(s.renderer_of(w.bow_Quiver).enabled(), c.selected == WeaponState::Bow);
    }
}

TEST(HeroWeapons, next_weapon_cycles_through_the_carried_weapons_and_wraps) {
    HeroScene s({.weapons = true});
    game::Weapons& w = s.hero->weapons;
    // A weapon counts as carried only while it has a holster, so the cycle skips sword and rifle
    // and runs bow, pistol, unarmed, throw, none, then bow again.
    w.sword_Holster = nullptr;
    w.rifle_Holster = nullptr;
    s.settle();
    std::vector<WeaponState> seen{s.hero->weaponState};
    for (int i = 0; i < 5; ++i) {
        s.tap(KeyCode::Q);
        // Waits out the 0.1 s lock, or the next press would be ignored.
        s.seconds(0.2);
        seen.push_back(s.hero->weaponState);
        if (s.hero->weaponState == WeaponState::Unarmed) {
            EXPECT_FALSE(s.renderer_of(w.bow_Holster).enabled());
            EXPECT_FALSE(s.renderer_of(w.pistol_Holster).enabled());
        }
    }
    const std::vector<WeaponState> expected{WeaponState::Bow,   WeaponState::Pistol, WeaponState::Unarmed,
                                            WeaponState::Throw, WeaponState::None,   WeaponState::Bow};
    EXPECT_EQ(seen, expected);
}

TEST(HeroWeapons, next_weapon_key_is_locked_briefly_and_ignored_in_combat) {
    HeroScene s({.weapons = true});
    s.seconds(0.2);
    s.tap(KeyCode::Q);
    EXPECT_EQ(s.hero->weaponState, WeaponState::Bow);
    EXPECT_FALSE(s.hero->canNextWeapon);
    s.tap(KeyCode::Q);  // within 0.1 s of the switch
    EXPECT_EQ(s.hero->weaponState, WeaponState::Bow);
    s.seconds(0.15);
    EXPECT_TRUE(s.hero->canNextWeapon);
    // The lock is open again, so only the combat state can be what stops this press.
    s.hero->baseState = BaseState::Combat;
    s.tap(KeyCode::Q);
    s.seconds(0.2);
    EXPECT_EQ(s.hero->weaponState, WeaponState::Bow);
}

// The waits put a check 0.05 s before and after each deadline. For the pistol the models swap at
// 0.2 s, checked at about 0.15 and 0.25, and the lock ends at 0.7 s, checked at about 0.65 and
// 0.75.
TEST(HeroWeapons, drawing_enters_combat_at_once_and_swaps_models_after_the_draw_delay) {
    struct Case {
        WeaponState weapon;
        double delay;
    };
    for (Case c : {Case{WeaponState::Sword, 0.3}, Case{WeaponState::Bow, 0.3}, Case{WeaponState::Rifle, 0.3},
                   Case{WeaponState::Pistol, 0.2}}) {
        HeroScene s({.weapons = true});
        s.settle();
        s.hero->weaponState = c.weapon;
        const Models m = models(s.hero->weapons, c.weapon);
        // Start-up shows only the selected weapon's holster, so this one is shown by hand;
        // otherwise finding it hidden later would prove nothing.
        s.renderer_of(m.holster).set_enabled(true);
        s.tap(KeyCode::C);
        EXPECT_EQ(s.hero->baseState, BaseState::Combat) << name_of(c.weapon);
        EXPECT_TRUE(s.anim().get_bool(name_of(c.weapon)));
        s.seconds(c.delay - 0.05);
        EXPECT_FALSE(s.renderer_of(m.hand).enabled()) << name_of(c.weapon);
        s.seconds(0.1);
        EXPECT_TRUE(s.renderer_of(m.hand).enabled()) << name_of(c.weapon);
        EXPECT_FALSE(s.renderer_of(m.holster).enabled()) << name_of(c.weapon);
        s.seconds(0.4);  // the lock lasts the delay plus 0.5 s
        EXPECT_FALSE(s.hero->canDrawHolster) << name_of(c.weapon);
        s.seconds(0.1);
        EXPECT_TRUE(s.hero->canDrawHolster) << name_of(c.weapon);
    }
}

// The sword's lock lasts 0.3 + 0.5 = 0.8 s. The second press comes at about 0.5 s and does
// nothing; the third, at nearly 0.9 s, draws. Had the ignored press restarted the lock, the third
// would be ignored too.
TEST(HeroWeapons, a_second_draw_within_the_lock_is_ignored) {
    HeroScene s({.weapons = true});
    s.settle();
    ASSERT_EQ(s.hero->weaponState, WeaponState::Sword);
    s.tap(KeyCode::C);
    // Back on the ground half a second later (a landing puts the hero in Base without holstering).
    s.seconds(0.5);
    s.hero->baseState = BaseState::Base;
    s.anim().set_bool("Sword", false);
    s.tap(KeyCode::C);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_FALSE(s.anim().get_bool("Sword"));
    s.seconds(0.35);
    s.tap(KeyCode::C);
    EXPECT_EQ(s.hero->baseState, BaseState::Combat);
}

// The weapon bool outlives the model swap by 0.5 s. For the rifle the models swap at 0.9 s,
// checked at 0.85 and 0.95, and the bool falls at 1.4 s, checked at 1.35 and 1.45.
TEST(HeroWeapons, holstering_swaps_models_after_the_holster_delay_and_then_clears_the_weapon_bool) {
    struct Case {
        WeaponState weapon;
        double delay;
    };
    for (Case c : {Case{WeaponState::Sword, 0.3}, Case{WeaponState::Bow, 0.6}, Case{WeaponState::Rifle, 0.9},
                   Case{WeaponState::Pistol, 0.6}}) {
        HeroScene s({.weapons = true});
        s.settle();
        s.hero->weaponState = c.weapon;
        const Models m = models(s.hero->weapons, c.weapon);
        // The drawn state is built by hand, because a real draw would bring its own delay and lock
        // into the timing.
        s.renderer_of(m.hand).set_enabled(true);
        s.renderer_of(m.holster).set_enabled(false);
        s.anim().set_bool(name_of(c.weapon), true);
        // Neither Base nor Combat, so the last check can tell that JustHolster leaves baseState
        // alone.
        s.hero->baseState = BaseState::Swim;
        s.hero->start_routine(s.hero->JustHolster());
        s.seconds(c.delay - 0.05);
        EXPECT_TRUE(s.renderer_of(m.hand).enabled()) << name_of(c.weapon);
        s.seconds(0.1);
        EXPECT_FALSE(s.renderer_of(m.hand).enabled()) << name_of(c.weapon);
        EXPECT_TRUE(s.renderer_of(m.holster).enabled()) << name_of(c.weapon);
        s.seconds(0.4);
        EXPECT_TRUE(s.anim().get_bool(name_of(c.weapon))) << name_of(c.weapon);
        s.seconds(0.1);
        EXPECT_FALSE(s.anim().get_bool(name_of(c.weapon))) << name_of(c.weapon);
        EXPECT_EQ(s.hero->baseState, BaseState::Swim);
    }
}

// A null hand model must not stop the draw halfway: the holster is still hidden and the lock still
// released. The 0.9 s wait is just past the sword's whole 0.8 s lock.
TEST(HeroWeapons, a_weapon_without_its_hand_model_still_releases_the_lock) {
    HeroScene s({.weapons = true});
    s.hero->weapons.sword_Hand = nullptr;
    s.settle();
    s.tap(KeyCode::C);
    EXPECT_EQ(s.hero->baseState, BaseState::Combat);
    s.seconds(0.9);
    EXPECT_TRUE(s.hero->canDrawHolster);
    EXPECT_FALSE(s.renderer_of(s.hero->weapons.sword_Holster).enabled());
}

}  // namespace
}  // namespace hero_test
