// A data root of its own for animation and audio tests: assets written here are what the engine
// under test reads, and the folder goes with the fixture.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/engine.h"

namespace iwtest {

class AssetRoot {
public:
    AssetRoot() {
        std::random_device rd;
        do root_ = std::filesystem::temp_directory_path() / ("ironwing-assets-" + std::to_string(rd()));
        while (!std::filesystem::create_directories(root_ / "assets"));
    }
    ~AssetRoot() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetRoot(const AssetRoot&) = delete;
    AssetRoot& operator=(const AssetRoot&) = delete;

    // Writes assets/<relative> and returns `relative`, the asset path scene data would name.
    std::string write(const std::string& relative, const std::string& contents) const {
        auto p = root_ / "assets" / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contents;
        return relative;
    }
    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.data_root = root_;
        return c;
    }

private:
    std::filesystem::path root_;
};

}  // namespace iwtest
