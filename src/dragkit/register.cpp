#include "dragkit/register.h"

#include "dragkit/FinishCounter.h"
#include "dragkit/plain_tools.h"
#include "dragkit/reveal_tools.h"

namespace game {

void register_dragkit(engine::Registry& r) {
    r.add<Drag>("Drag");
    r.add<Drag2>("Drag2");
    r.add<Drag2d>("Drag2d");
    r.add<DragAlphaDEC>("DragAlphaDEC");
    r.add<DragAlphaIN>("DragAlphaIN");
    r.add<DragAlphaDECMulti>("DragAlphaDECMulti");
    r.add<DragAlphaINCMulti>("DragAlphaINCMulti");
    r.add<FinishCounter>("FinishCounter");
}

}  // namespace game
