// `ironwing describe`: every component type the registry knows, with its scene-set fields (type and
// default) and its operations, as Markdown. docs/components.md is this output, so the reference
// cannot drift from the code.
#pragma once
#include <iosfwd>

namespace engine {
class Registry;
}

namespace ironwing {

void describe_components(const engine::Registry& registry, std::ostream& out);

}  // namespace ironwing
