#include "missions/ReloadLvl.h"

#include "input/input.h"
#include "scene/scene_manager.h"

namespace game {

void ReloadLvl::on_frame() {
    using engine::KeyCode;
    // Key 0 is the first scene; then the keys count down from 9 as the build index counts up.
    static constexpr struct {
        KeyCode key;
        int build_index;
    } kKeys[] = {{KeyCode::Alpha0, 0}, {KeyCode::Alpha9, 1}, {KeyCode::Alpha8, 2},
                 {KeyCode::Alpha7, 3}, {KeyCode::Alpha6, 4}, {KeyCode::Alpha5, 5}};
    auto& input = engine().service<engine::Input>();
    for (const auto& k : kKeys) {
        if (input.key_down(k.key)) {
            engine().service<engine::SceneManager>().load_scene(k.build_index);
            return;
        }
    }
}

}  // namespace game
