/*
 * Converts the hero's weapon models and animator controllers between their records and plain lists
 * of values, and supplies the animator flag for each weapon that can be drawn. One table per
 * record names its members and points to them; the type description, the reading and the writing
 * all walk that table, so they agree on order and count. The FieldTraits functions only join a
 * record to its table.
 */
#include "hero/hero_types.h"

#include <array>

#include "core/object.h"

namespace game {

// An empty result means the state has no flag, and the hero code takes that as nothing to draw or
// holster. The views point at string literals, so they stay valid.
std::string_view weapon_bool(WeaponState w) {
    switch (w) {
        case WeaponState::Sword:
            return "Sword";
        case WeaponState::Bow:
            return "Bow";
        case WeaponState::Rifle:
            return "Rifle";
        case WeaponState::Pistol:
            return "Pistol";
        default:
            return {};
    }
}

}  // namespace game

namespace engine {

namespace {

using ObjectField = Ref<GameObject> game::Weapons::*;
// Row order is the list order: bow_Quiver is item 4, counted from 0. Moving a row changes which
// member an existing list fills.
constexpr std::array<std::pair<const char*, ObjectField>, 9> kWeaponMembers{{
    {"sword_Hand", &game::Weapons::sword_Hand},
    {"sword_Holster", &game::Weapons::sword_Holster},
    {"bow_Hand", &game::Weapons::bow_Hand},
    {"bow_Holster", &game::Weapons::bow_Holster},
    {"bow_Quiver", &game::Weapons::bow_Quiver},
    {"rifle_Hand", &game::Weapons::rifle_Hand},
    {"rifle_Holster", &game::Weapons::rifle_Holster},
    {"pistol_Hand", &game::Weapons::pistol_Hand},
    {"pistol_Holster", &game::Weapons::pistol_Holster},
}};

using AssetField = AssetPath game::AnimControllers::*;
constexpr std::array<std::pair<const char*, AssetField>, 5> kControllerMembers{{
    {"baseC", &game::AnimControllers::baseC},
    {"climb", &game::AnimControllers::climb},
    {"swim", &game::AnimControllers::swim},
    {"fly", &game::AnimControllers::fly},
    {"RescueFly", &game::AnimControllers::RescueFly},
}};

// Every member of both records may be left out: a missing model or controller is skipped at run time.
template <class Member, size_t N>
FieldType record_type(const char* name, const std::array<std::pair<const char*, Member>, N>& members,
                      const FieldType& member_type) {
    FieldType f;
    f.kind = FieldKind::Struct;
    f.name = name;
    // The address of member_type is stored, so it must outlive the returned description.
    for (auto& m : members) f.members.push_back({m.first, &member_type, false});
    return f;
}

template <class R, class F, size_t N>
Value record_get(const R& r, const std::array<std::pair<const char*, F R::*>, N>& members) {
    std::vector<Value> items;
    for (auto& m : members) items.push_back(FieldTraits<F>::get(r.*(m.second)));
    return Value::of_list(std::move(items));
}

template <class R, class F, size_t N>
bool record_set(R& out, const Value& v, const std::array<std::pair<const char*, F R::*>, N>& members) {
    // The count must match exactly: a list of eight values is refused for the nine weapon members.
    if (v.kind != Value::Kind::List || v.list.size() != N) return false;
    // Values go into a fresh record first. If the third item fails to convert, `out` still holds
    // all its old members.
    R r;
    for (size_t i = 0; i < N; ++i)
        if (!FieldTraits<F>::set(r.*(members[i].second), v.list[i])) return false;
    out = std::move(r);
    return true;
}

}  // namespace

const FieldType& FieldTraits<game::Weapons>::type() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const FieldType t = record_type("Weapons", kWeaponMembers, FieldTraits<Ref<GameObject>>::type());
    return t;
}
Value FieldTraits<game::Weapons>::get(const game::Weapons& w) {
    return record_get(w, kWeaponMembers);
}
bool FieldTraits<game::Weapons>::set(game::Weapons& out, const Value& v) {
    return record_set(out, v, kWeaponMembers);
}

const FieldType& FieldTraits<game::AnimControllers>::type() {
    static const FieldType t =
        record_type("AnimControllers", kControllerMembers, FieldTraits<AssetPath>::type());
    return t;
}
Value FieldTraits<game::AnimControllers>::get(const game::AnimControllers& c) {
    return record_get(c, kControllerMembers);
}
bool FieldTraits<game::AnimControllers>::set(game::AnimControllers& out, const Value& v) {
    return record_set(out, v, kControllerMembers);
}

}  // namespace engine
