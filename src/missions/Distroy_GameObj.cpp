#include "missions/Distroy_GameObj.h"

#include "animation/animator.h"

namespace game {

void Distroy_GameObj::on_frame() {
    engine::GameObject* parent = object().parent();
    if (!parent) {
        // Nothing to watch or to destroy: say so once instead of every frame.
        log().warning("\"" + object().name() + "\" Distroy_GameObj: the object has no parent to destroy");
        set_enabled(false);
        return;
    }
    if (scheduled_ || parent->get_component<engine::Animator>()) return;
    scheduled_ = true;
    invoke("distroy_Gm", 3);
}

void Distroy_GameObj::distroy_Gm() {
    if (engine::GameObject* parent = object().parent()) engine().destroy(*parent);
}

}  // namespace game
