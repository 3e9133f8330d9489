// Small lookups the front-end screens share: a named child that scene data must provide.
#pragma once
#include <string>
#include <string_view>

#include "core/object.h"
#include "core/ref.h"

namespace game {

// The child `name` of `parent` (inactive children count). A missing one throws
// engine::MissingReference naming both, so the handler that needed it ends with one log line.
inline engine::GameObject& child_required(const engine::GameObject& parent, std::string_view name) {
    if (engine::GameObject* c = parent.find_child(name)) return *c;
    throw engine::MissingReference(nullptr,
                                   "child \"" + std::string(name) + "\" of \"" + parent.name() + "\"");
}

}  // namespace game
