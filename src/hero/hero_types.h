// The hero's enumerations and the two plain records scene data fills in one piece (`weapons`,
// `animCtrl`). Values are stored in scene data and the dump by member name; their order is part of
// the contract (cycling the weapon steps through WeaponState in declaration order).
#pragma once
#include <string_view>

#include "core/field_types.h"
#include "core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

IW_ENUM(BaseState, Base = 0, Climb = 1, Swim = 2, Fly = 3, Combat = 4, PhysX = 5)
IW_ENUM(WeaponState, None = 0, Sword = 1, Bow = 2, Rifle = 3, Pistol = 4, Unarmed = 5, Throw = 6)
IW_ENUM(ClimbState, Climb = 0, Top = 1, Corner = 2, Wall = 3, Area = 4, Edge = 5, None = 6)
IW_ENUM(CameraState, FirstPerson = 0, ThirdPerson = 1, Orbit = 2)

// The weapon models, each an object with a renderer whose visibility is switched; any may be absent.
struct Weapons {
    engine::Ref<engine::GameObject> sword_Hand, sword_Holster;
    engine::Ref<engine::GameObject> bow_Hand, bow_Holster, bow_Quiver;
    engine::Ref<engine::GameObject> rifle_Hand, rifle_Holster;
    engine::Ref<engine::GameObject> pistol_Hand, pistol_Holster;
};

// Animation controllers per top-level state; an empty one blocks the transition that needs it.
struct AnimControllers {
    engine::AssetPath baseC;  // ground and combat
    engine::AssetPath climb, swim, fly;
    engine::AssetPath RescueFly;  // the rescue finale's flight
};

// The animator bool that stands for a drawable weapon ("Sword" ...); empty for the others.
std::string_view weapon_bool(WeaponState w);

}  // namespace game

namespace engine {

template <>
struct FieldTraits<game::Weapons> {
    static const FieldType& type();
    static Value get(const game::Weapons& w);
    static bool set(game::Weapons& out, const Value& v);
};

template <>
struct FieldTraits<game::AnimControllers> {
    static const FieldType& type();
    static Value get(const game::AnimControllers& c);
    static bool set(game::AnimControllers& out, const Value& v);
};

}  // namespace engine
