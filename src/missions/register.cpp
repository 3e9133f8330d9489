/*
 * Ties the mission component classes to the type names that scene data uses, and resets the static
 * state they share. Registration only adds types to the registry it is given and creates no
 * components. Fields and operations are listed in the classes' own describe functions, so adding a
 * field there needs no change here.
 */
#include "missions/register.h"

#include "missions/ButtonsRaycasting.h"
#include "missions/Damege_Effect.h"
#include "missions/Distroy_Enemy.h"
#include "missions/Distroy_GameObj.h"
#include "missions/DrawLine.h"
#include "missions/Enemy.h"
#include "missions/GAMEStates.h"
#include "missions/GamePlay.h"
#include "missions/Human.h"
#include "missions/Inventory.h"
#include "missions/Level09.h"
#include "missions/ObjectiveTextTyper.h"
#include "missions/PlayerDead.h"
#include "missions/ReloadLvl.h"
#include "missions/ShotProjectile.h"
#include "missions/TUTORIALS.h"
#include "missions/TextTyper.h"
#include "missions/Triggers.h"
#include "missions/actor_props.h"
#include "missions/arrow.h"
#include "missions/coinstext.h"
#include "missions/deadenemy.h"
#include "missions/deadplayer.h"
#include "missions/timerscriptt.h"
#include "missions/trig.h"
#include "missions/triggersklt.h"
#include "missions/vCharacterStandalone.h"

namespace game {

// The strings must stay in step with the scene data: renaming a class in C++ is harmless as long
// as its string here is kept.
void register_missions(engine::Registry& r) {
    r.add<GAMEStates>("GAMEStates");
    r.add<timerscriptt>("timerscriptt");
    r.add<ButtonsRaycasting>("ButtonsRaycasting");
    r.add<GamePlay>("GamePlay");
    r.add<ReloadLvl>("ReloadLvl");
    // The two typers differ in their source: this one types what the widget already holds, while
    // TextTyper chooses its text by scene name.
    r.add<ObjectiveTextTyper>("ObjectiveTextTyper");
    r.add<TextTyper>("TextTyper");
    r.add<coinstext>("coinstext");
    // Actors and zones of the mission groups.
    r.add<Enemy>("Enemy");
    r.add<Distroy_Enemy>("Distroy_Enemy");
    r.add<Distroy_GameObj>("Distroy_GameObj");
    r.add<deadenemy>("deadenemy");
    r.add<PlayerDead>("PlayerDead");
    r.add<deadplayer>("deadplayer");
    r.add<Level09>("Level09");
    r.add<arrow>("arrow");
    r.add<trig>("trig");
    r.add<TUTORIALS>("TUTORIALS");
    r.add<Triggers>("Triggers");
    r.add<Damege_Effect>("Damege_Effect");
    r.add<Inventory>("Inventory");
    // This type and the next three have no behaviour of their own, but scenes that carry them
    // still need the names to be known.
    r.add<Player>("Player");
    r.add<Projectile>("Projectile");
    r.add<FireAndDestroy>("FireAndDestroy");
    r.add<Spawn_Health>("Spawn_Health");
    r.add<Super_Man>("Super_Man");
    // Laser, hit zones and hit reactions.
    r.add<DrawLine>("DrawLine");
    r.add<triggersklt>("triggersklt");
    r.add<ShotProjectile>("ShotProjectile");
    // The hit zone chooses its target by object tags spelled like these two names; tags and type
    // names are separate strings.
    r.add<Human>("Human");
    r.add<Zoombie>("Zoombie");
    r.add<vCharacterStandalone>("vCharacterStandalone");
}

void reset_missions_statics() {
    // A static outlives the scene and its components, so without this a second run in the same
    // process would start from the old value.
    GAMEStates::killedEnimies = 0;
}

}  // namespace game
