// The stored-settings service on arbitrary file bytes: it must open (or set the file aside), read,
// write and close without crashing, and a value it wrote must read back.
#include <cstdlib>
#include <fstream>

#include "core/log.h"
#include "fuzz_support.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = iwfuzz::scratch_dir() / "settings";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "settings.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Log log;
    log.set_sink([](const engine::LogLine&) {});
    {
        engine::Settings settings(file, log);
        for (auto& [key, value] : settings.all()) (void)settings.get_int(key);
        settings.set_int("CurrentLevel", 7);
        if (settings.get_int("CurrentLevel") != 7) std::abort();
    }
    return 0;
}
