// The state dump a run writes at its end (--dump FILE): JSON of
//   scene, frame (frames run), time (scaled seconds over those frames), timeScale, listenerVolume,
//   settings {key: integer},
//   objects: [{name, tag, layer, active, position, rotation, components, children}]
// with world positions and world Euler rotations (degrees), and for each component its type, its
// enabled flag and every registered field: enumerations by member name, references by the target
// object's name (null when missing), assets by path (null when empty), vectors and colours as lists,
// rotations as Euler lists, layer masks as lists of layer numbers, structures as objects. A field
// named "type" or "enabled" would clash with the component's own keys and is left out.
#pragma once
#include <filesystem>
#include <string>

#include "register_all.h"

namespace engine {
class Engine;
struct FieldType;
struct Value;
}  // namespace engine

namespace ironwing {

// One field's value as the dump writes it (compact JSON).
std::string field_value_json(const engine::Value& value, const engine::FieldType& type);

std::string dump_state(engine::Engine& engine, const RunnerHooks& hooks);
// Writes the dump beside `file` and renames it into place, so a reader never sees half a dump.
// Returns an error message, or "" on success.
std::string write_dump(engine::Engine& engine, const RunnerHooks& hooks, const std::filesystem::path& file);

}  // namespace ironwing
