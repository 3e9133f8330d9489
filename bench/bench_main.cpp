// Every benchmark starts here. The user's data folder (XDG_DATA_HOME) moves to a temporary folder
// for this process first, so an engine built without a settings file of its own (or the nav-mesh
// cache beside it) cannot touch the user's real stored settings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path data_home = fs::temp_directory_path() / ("ironwing-bench-" + std::to_string(getpid()));
    fs::create_directories(data_home);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(data_home, ec);
    return 0;
}
