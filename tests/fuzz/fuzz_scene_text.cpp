// The scene loader on raw bytes: whatever it accepts is built and run a few frames.
#include "fuzz_support.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> checker = iwfuzz::make_engine();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneParse parse =
        engine::parse_scene_text(checker->registry(), checker->data_root(), text, "fuzz.json");
    if (!parse.ok()) return 0;
    auto engine = iwfuzz::make_engine();
    engine::build_scene(*engine, *parse.data);
    iwfuzz::run_frames(*engine, 3);
    return 0;
}
