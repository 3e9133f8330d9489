// The UI folder's components: Canvas, UiRect, Text, Image, Button, InputField, ButtonPulse.
#pragma once

namespace engine {
class Registry;
void register_ui(Registry& registry);
}  // namespace engine
