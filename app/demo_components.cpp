/*
 * Add and Reset change the count first and then log it, so each line shows the new value;
 * register_demo adds both component types to the registry.
 */
#include "demo_components.h"

namespace ironwing {

void Counter::Add(int amount) {
    count += amount;
    report();
}

void Counter::Reset() {
    count = 0;
    report();
}

void Counter::report() {
    log().info("\"" + object().name() + "\" count " + std::to_string(count) + " (watching \"" +
               watched->name() + "\")");
}

void register_demo(engine::Registry& registry) {
    registry.add<Spinner>();
    registry.add<Counter>();
}

}  // namespace ironwing
