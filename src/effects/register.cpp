/*
 * Hands a registry the component types of the scene effects and UI animations, each under its own
 * string key, and puts four shared bounds of insectsMovement back to their start values. The two
 * functions share no state.
 */
#include "effects/register.h"

#include "effects/ambient_motion.h"
#include "effects/ui_transitions.h"

namespace game {

void register_effects(engine::Registry& r) {
    // The key is a literal separate from the type, so renaming a class does not rename its key.
    r.add<CloudEffect>("CloudEffect");
    r.add<dropFallingEffect>("dropFallingEffect");
    r.add<CloudMovement>("CloudMovement");
    r.add<CloudRandomMove>("CloudRandomMove");
    r.add<RandomMovement>("RandomMovement");
    r.add<insectsMovement>("insectsMovement");
    r.add<footballEffect>("footballEffect");
    r.add<EYEBLINK>("EYEBLINK");
    r.add<EYEBLINK1>("EYEBLINK1");
    r.add<rotate>("rotate");
    r.add<Shaky>("Shaky");
    r.add<FadeIn>("FadeIn");
    r.add<FadeOut>("FadeOut");
    r.add<FadeInPulse>("FadeInPulse");
    r.add<RotatoryEffect>("RotatoryEffect");
    r.add<RotatoryLoop>("RotatoryLoop");
    r.add<TitleEffect>("TitleEffect");
    r.add<ZoomInOut>("ZoomInOut");
    r.add<punchScaleEffect>("punchScaleEffect");
    r.add<moveIndication>("moveIndication");
    r.add<DhakanEffect>("DhakanEffect");
    r.add<ArrowEffect>("ArrowEffect");
    r.add<ButtonEffect>("ButtonEffect");
    r.add<BlinkEffect>("BlinkEffect");
}

void reset_effects_statics() {
    // These are class-wide values, so a change made through one insectsMovement reaches them all;
    // the restored box is symmetric about zero.
    insectsMovement::maxHeight = insectsMovement::kHalfHeight;
    insectsMovement::maxWidth = insectsMovement::kHalfWidth;
    insectsMovement::minHeight = -insectsMovement::kHalfHeight;
    insectsMovement::minWidth = -insectsMovement::kHalfWidth;
}

}  // namespace game
