// What the fuzz targets share: an engine that knows every component type, with its settings in a
// private temporary file, its log thrown away, and a bounded run of frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/engine.h"

namespace iwfuzz {

// A folder of this process's own, made once and kept for the process's life.
const std::filesystem::path& scratch_dir();

// A fresh engine: every component registered, the source data root, settings in the scratch folder.
std::unique_ptr<engine::Engine> make_engine();

// Steps `frames` frames, stopping early if the game asked to quit.
void run_frames(engine::Engine& engine, int frames);

// Reads bytes from the front of the input; past the end every read gives 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t number(uint32_t below) { return below ? ((byte() << 8 | byte()) % below) : 0; }
    bool empty() const { return at_ >= size_; }
    std::string_view rest() const {
        return {reinterpret_cast<const char*>(data_ + at_), at_ < size_ ? size_ - at_ : 0};
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

}  // namespace iwfuzz
