#include "support/test_engine.h"

#include <fstream>
#include <random>

namespace iwtest {

namespace {
std::filesystem::path make_temp_dir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("ironwing-test-" + std::to_string(rd()));
        if (std::filesystem::create_directories(p)) return p;
    }
}
}  // namespace

TestEngine::TestEngine(engine::EngineConfig config) : temp_(make_temp_dir()), engine_(std::move(config)) {
    engine_.log().capture();
}

TestEngine::~TestEngine() {
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
}

std::filesystem::path TestEngine::write_file(const std::string& relative, const std::string& contents) const {
    auto p = temp_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
    return p;
}

std::string TestEngine::log_text() const {
    std::string out;
    for (auto& l : const_cast<TestEngine*>(this)->engine_.log().captured()) out += engine::format_log_line(l) + "\n";
    return out;
}

}  // namespace iwtest
