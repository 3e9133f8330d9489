/*
 * Ties each UI component class to its registered name. Button::run finds types by such names, so
 * renaming one here breaks the scene bindings that still use the old name.
 */
#include "ui/register.h"

#include "core/engine.h"
#include "ui/button.h"
#include "ui/button_pulse.h"
#include "ui/canvas.h"
#include "ui/touch_controls.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace engine {

void register_ui(Registry& registry) {
    registry.add<Canvas>("Canvas");
    registry.add<UiRect>("UiRect");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<InputField>("InputField");
    registry.add<ButtonPulse>("ButtonPulse");
    registry.add<VirtualStick>("VirtualStick");
    registry.add<LookPad>("LookPad");
    registry.add<TouchButton>("TouchButton");
}

}  // namespace engine
