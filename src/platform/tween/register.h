// The tween folder's components. Tweens are a service, not components, so there is nothing to
// register today; the app calls this like every other folder's, so adding one later needs no app change.
#pragma once

namespace engine {
class Registry;
void register_tween(Registry& registry);
}  // namespace engine
