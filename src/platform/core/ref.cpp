/*
 * Keeps one process-wide table of generation-counted slots, through which references learn whether
 * their target still exists, and makes type names readable. An object acquires a slot when
 * constructed and releases it in its destructor. Invalidating may come earlier, so the slot goes
 * stale while the memory is still there.
 */
#include "core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::vector<Handles::Slot>& Handles::slots() {
    static std::vector<Slot> table(1);  // slot 0 is never handed out
    return table;
}

std::vector<uint32_t>& Handles::free_list() {
    static std::vector<uint32_t> list;
    return list;
}

uint32_t Handles::acquire(void* target) {
    auto& free = free_list();
    if (!free.empty()) {
        uint32_t index = free.back();
        free.pop_back();
        // The generation stays as invalidate() left it, so references to the slot's former owner
        // still fail to match.
        slots()[index].target = target;
        return index;
    }
    slots().push_back(Slot{target, 1});
    return static_cast<uint32_t>(slots().size() - 1);
}

void Handles::invalidate(uint32_t index) {
    Slot& s = slots()[index];
    // A null target means the slot is already stale, so destroying and then releasing bumps the
    // generation once.
    if (s.target) {
        ++s.generation;
        s.target = nullptr;
    }
}

void Handles::release(uint32_t index) {
    invalidate(index);
    free_list().push_back(index);
}

std::string readable_type_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as deleter; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string s = status == 0 && name ? name.get() : type.name();
    // Strip namespaces (outside template arguments): scene data names types by their class name.
    std::string out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>') --depth;
        // "engine::Ref<engine::Door>" becomes "Ref<engine::Door>": the inner "::" is at depth 1.
        if (depth == 0 && s.compare(i, 2, "::") == 0) start = i + 2;
        if (depth == 0 && (s[i] == '<')) {
            out += s.substr(start, i - start);
            start = i;
        }
    }
    out += s.substr(start);
    return out;
}

}  // namespace engine
