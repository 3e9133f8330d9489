// Every asset loader on the same raw bytes (so the seed files of each kind reach every loader).
#include "animation/animator_controller.h"
#include "audio/audio_clip.h"
#include "camera/material.h"
#include "fuzz_support.h"
#include "sprite2d/sprite_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::parse_animator_controller(text, "fuzz.json", error);
    engine::parse_sprite_collection(text, "fuzz.json", &error);
    engine::parse_sprite_library(text, "fuzz.json", &error);
    engine::parse_material(text, "fuzz.json", &error);
    engine::parse_audio_clip(text, "fuzz.json", error);
    return 0;
}
