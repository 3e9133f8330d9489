#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "settings/settings.h"

namespace {

// One stored-settings write: a committed change of one key in a store on disk.
void BM_SettingsSetInt(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "iw-settings-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        engine::Log log;
        log.capture();
        engine::Settings settings(fs::path(dir) / "settings.db", log);
        for (int k = 0; k < 20; ++k) settings.set_int("key" + std::to_string(k), k);
        int value = 0;
        for (auto _ : state) settings.set_int("CurrentLevel", ++value);  // a new value each time
        if (!log.captured().empty()) state.SkipWithError(log.captured().front().text.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SettingsSetInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
