/*
 * Adds the kit's components to the engine's registry under fixed names and, as a separate job,
 * puts the static fields of its tools and dialogs back to their start values.
 */
#include "dragkit/register.h"

#include "dragkit/DressupPicker.h"
#include "dragkit/FinishCounter.h"
#include "dragkit/JigSaw.h"
#include "dragkit/cleaning_tool.h"
#include "dragkit/dialog_controls.h"
#include "dragkit/instrument_tools.h"
#include "dragkit/plain_tools.h"
#include "dragkit/reveal_tools.h"

namespace game {

// Each string equals the class name. SingleReveal gets no entry of its own; its fields are
// described through the two tools derived from it.
void register_dragkit(engine::Registry& r) {
    r.add<Drag>("Drag");
    r.add<Drag2>("Drag2");
    r.add<Drag2d>("Drag2d");
    r.add<DragAlphaDEC>("DragAlphaDEC");
    r.add<DragAlphaIN>("DragAlphaIN");
    r.add<DragAlphaDECMulti>("DragAlphaDECMulti");
    r.add<DragAlphaINCMulti>("DragAlphaINCMulti");
    r.add<DragAlphaDECMultiHalf>("DragAlphaDECMultiHalf");
    r.add<DragBones>("DragBones");
    r.add<DragColor>("DragColor");
    r.add<DragKnife>("DragKnife");
    r.add<DragShake>("DragShake");
    r.add<DragSwipe>("DragSwipe");
    r.add<DragToy>("DragToy");
    r.add<JigSaw>("JigSaw");
    r.add<Dialogbtn>("Dialogbtn");
    r.add<Scroller>("Scroller");
    r.add<DressupDialogScene>("DressupDialogScene");
    r.add<DressupPicker>("DressupPicker");
    r.add<FinishCounter>("FinishCounter");
}

// Statics outlive the objects that wrote them, so a tool that gains one needs a line here.
// DragAlphaDECMulti and DragAlphaINCMulti keep their start position in each object and so have
// nothing to reset.
void reset_dragkit_statics() {
    Scroller::setPosOnUP = {};
    DressupDialogScene::itemPos = {};
    DressupDialogScene::itemObj = {};
    DragKnife::setPosOnUP = {};
    DragShake::setPosOnUpMeat = DragShake::setPosOnUpPoop = DragShake::setPosOnUpOnion = {};
    DragShake::setPosOnUpBread = DragShake::setPosOnUpShoe = DragShake::setPosOnUpCheese = {};
    DragSwipe::setPosOnUP = {};
    DragToy::setPosOnUP = {};
    Drag::setPosOnUP = {};
    Drag::z = 0;
    Drag2::setPosOnUP2 = {};
    Drag2::z = 0;
    Drag2d::setPosOnUP = {};
    Drag2d::z = 0;
    Drag2d::lastAngle = 0;
    DragAlphaDEC::setPosOnUP = {};
}

}  // namespace game
