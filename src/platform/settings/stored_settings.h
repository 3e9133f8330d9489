// The stored settings as game code reaches them: engine.service<engine::StoredSettings>(). The store
// is the file named by EngineConfig::settings_path, or Settings::default_path() when that is empty;
// it is opened when the service is first used. See settings.h for the formats and failure rules.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/service.h"
#include "settings/settings.h"

namespace engine {

class Engine;

class StoredSettings : public Service {
public:
    explicit StoredSettings(Engine& engine);

    // An absent key reads `fallback` (0 unless given).
    int get_int(std::string_view key, int fallback = 0) const { return store_.get_int(key, fallback); }
    void set_int(std::string_view key, int value) { store_.set_int(key, value); }
    // An absent key reads `fallback`; a present one reads true exactly when it holds 1.
    bool get_bool(std::string_view key, bool fallback) const { return store_.get_bool(key, fallback); }
    void set_bool(std::string_view key, bool value) { store_.set_bool(key, value); }
    bool has_key(std::string_view key) const { return store_.has_key(key); }
    // Every key with its integer, sorted by key.
    std::vector<std::pair<std::string, int>> all() const { return store_.all(); }

    // Writes made while the batch lives are committed together when it ends.
    Settings::Batch batch() { return Settings::Batch(store_); }

    Settings& store() { return store_; }

private:
    Settings store_;
};

}  // namespace engine
