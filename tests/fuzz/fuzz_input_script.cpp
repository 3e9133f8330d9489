// The input-script parser on raw bytes; a script it accepts is played into the input state.
#include "fuzz_support.h"
#include "input/input_script.h"
#include "input/input_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script = engine::parse_input_script(text, "fuzz.input");
    if (!script.ok()) return 0;
    engine::InputState state;
    engine::InputScriptPlayer player(std::move(script));
    for (int frame = 0; frame < 240 && !player.finished(); ++frame) {
        player.apply_due(frame / 60.0, state);
        state.begin_frame();
    }
    return 0;
}
