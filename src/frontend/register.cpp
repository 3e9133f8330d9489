/*
 * Ties the front end's component classes to the names scene data uses for them, and puts the
 * subsystem's static state back to its start values. Each registry string repeats its class name
 * letter for letter, odd spellings included, so renaming one side means changing the scene data
 * too.
 */
#include "frontend/register.h"

#include "frontend/AutoType.h"
#include "frontend/Bu8ttonsScripts.h"
#include "frontend/ButtonPointer.h"
#include "frontend/CarSelection.h"
#include "frontend/GameManager.h"
#include "frontend/Level_Selection.h"
#include "frontend/LevelsSceneScript.h"
#include "frontend/LevelsScript.h"
#include "frontend/LockInApps.h"
#include "frontend/MainMenu.h"
#include "frontend/ManuSceneScript.h"
#include "frontend/asdf.h"
#include "frontend/gameobject.h"
#include "frontend/main_menu_script.h"

namespace game {

void register_frontend(engine::Registry& r) {
    r.add<LockInApps>("LockInApps");
    r.add<main_menu_script>("main_menu_script");
    r.add<ManuSceneScript>("ManuSceneScript");
    r.add<Bu8ttonsScripts>("Bu8ttonsScripts");
    r.add<MainMenu>("MainMenu");
    r.add<asdf>("asdf");
    r.add<gameobject>("gameobject");
    r.add<ButtonPointer>("ButtonPointer");
    r.add<LevelsSceneScript>("LevelsSceneScript");
    r.add<Level_Selection>("Level_Selection");
    r.add<LevelsScript>("LevelsScript");
    r.add<CarSelection>("CarSelection");
    r.add<AutoType>("AutoType");
}

// A static that any front-end class gains needs a line here as well, or its value survives a
// reset.
void reset_frontend_statics() {
    GameManager::Instance() = GameManager{};
    CarSelection::isact = false;
    Bu8ttonsScripts::isseat = false;
}

}  // namespace game
