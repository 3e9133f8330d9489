/*
 * Builds the settings service from the engine alone: the file's path is chosen first, then the
 * store opens with the engine's log.
 */
#include "settings/stored_settings.h"

#include "core/engine.h"

namespace engine {

namespace {
std::filesystem::path store_path(const Engine& engine) {
    const auto& configured = engine.config().settings_path;
    return configured.empty() ? Settings::default_path() : configured;
}
}  // namespace

StoredSettings::StoredSettings(Engine& engine) : store_(store_path(engine), engine.log()) {}

}  // namespace engine
