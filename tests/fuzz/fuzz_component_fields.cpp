// Valid scenes with fuzzed field values: the bytes choose a component type and a value of the right
// kind for each of its fields (edge numbers, odd strings, real assets, references or none); the
// scene goes through the loader, is built, runs a few frames, and every operation is called once.
#include <nlohmann/json.hpp>

#include "core/engine.h"
#include "fuzz_support.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace {

using json = nlohmann::json;
using engine::FieldKind;

const float kFloats[] = {0,    1,     -1,      0.5f,     2,      10,    -10, 100,
                         1e6f, -1e6f, 3.4e38f, -3.4e38f, 1e-30f, 0.02f, 360, -720};
const char* const kWords[] = {
    "",         "Player",          "GamePlay",   "st", "Ground", "x",  "../../outside", "a b",
    "Btn_Play", "LevelsSelection", "\"quoted\"", "0",  "-1",     "CP", "MainCamera"};

// Byte values below 200 pick from the table, so edge numbers come up more often than ordinary
// ones. The rest take a further number and give -100.00 to 100.00 in steps of 0.01.
float any_float(iwfuzz::Bytes& in) {
    uint8_t b = in.byte();
    if (b < 200) return kFloats[b % std::size(kFloats)];
    return (static_cast<int>(in.number(20001)) - 10000) / 100.0f;
}

// Lists the files below one asset folder as paths relative to assets/, with forward slashes. A
// folder that can't be opened sets the error code and gives an empty list instead of throwing.
std::vector<std::string> assets_in(const std::filesystem::path& root, const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    const auto base = root / "assets";
    for (auto it = std::filesystem::recursive_directory_iterator(base / folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            found.push_back(std::filesystem::relative(it->path(), base).generic_string());
    // Directory order is unspecified, so without the sort the same input bytes could choose
    // different files on another machine.
    std::sort(found.begin(), found.end());
    return found;
}

// Turns bytes into a JSON value of the shape the field's type asks for, calling itself for list
// elements and struct members. How many bytes are used depends on the type and on the bytes
// themselves, so changing a case shifts the meaning of all later bytes in existing inputs.
json value_for(const engine::FieldType& t, iwfuzz::Bytes& in, const std::filesystem::path& root,
               int depth = 0) {
    switch (t.kind) {
        case FieldKind::Bool:
            return in.byte() & 1;
        case FieldKind::Int:
            // Usually -32768 to 32767. One byte value in 256 adds two billion, which gives at most
            // 2000032767 and still fits in an int.
            return static_cast<int>(in.number(65536)) - 32768 + (in.byte() == 255 ? 2000000000 : 0);
        case FieldKind::Float:
            return any_float(in);
        case FieldKind::String:
            return kWords[in.byte() % std::size(kWords)];
        case FieldKind::Vec2:
            return json::array({any_float(in), any_float(in)});
        case FieldKind::Vec3:
        case FieldKind::Quat:
            return json::array({any_float(in), any_float(in), any_float(in)});
        case FieldKind::Color:
            return json::array({in.byte() / 255.0, in.byte() / 255.0, in.byte() / 255.0, in.byte() / 255.0});
        case FieldKind::Enum:
            if (t.enum_members.empty()) return 0;
            return t.enum_members[in.byte() % t.enum_members.size()].first;
        case FieldKind::LayerMask: {
            json layers = json::array();
            for (int n = in.byte() % 4; n > 0; --n) layers.push_back(in.byte() % 32);
            return layers;
        }
        case FieldKind::ObjectRef:
            return in.byte() % 3 == 0 ? json(nullptr) : json(in.byte() & 1 ? "self" : "other");
        case FieldKind::ComponentRef:
            // "other" is not offered, since that object is built without components.
            return in.byte() & 1 ? json(nullptr) : json("self");
        case FieldKind::Asset: {
            // Kept for the whole process, so each folder is scanned once and not for every input.
            // The key is the folder alone, which works because every call passes the same root.
            static std::map<std::string, std::vector<std::string>> cache;
            auto [it, fresh] = cache.try_emplace(t.asset_folder);
            if (fresh) it->second = assets_in(root, t.asset_folder);
            // The empty check comes first and guards the index below. Otherwise a quarter of the
            // byte values leave the reference empty.
            if (it->second.empty() || in.byte() % 4 == 0) return nullptr;
            return it->second[in.number(static_cast<uint32_t>(it->second.size()))];
        }
        case FieldKind::List: {
            json list = json::array();
            // The depth limit ends lists that contain lists: at depth 3 they stay empty, and with
            // up to three elements per level there are at most 27 innermost values.
            if (t.element && depth < 3)
                for (int n = in.byte() % 4; n > 0; --n)
                    list.push_back(value_for(*t.element, in, root, depth + 1));
            return list;
        }
        case FieldKind::Struct: {
            json out = json::object();
            // Required members are written without spending a byte; each optional one costs a byte
            // whose low bit decides.
            for (const engine::FieldMember& m : t.members)
                if (m.required || (in.byte() & 1)) out[m.name] = value_for(*m.type, in, root, depth + 1);
            return out;
        }
        case FieldKind::Any:
            switch (in.byte() % 4) {
                case 0:
                    return nullptr;
                case 1:
                    return in.byte() & 1;
                case 2:
                    return any_float(in);
                default:
                    return kWords[in.byte() % std::size(kWords)];
            }
    }
    return nullptr;
}

// A null type means that the operation takes no argument, and it gets an empty value. Integers
// stay between -10 and 29, and a kind without a case of its own gets one of the words.
engine::Value argument_for(const engine::FieldType* t, iwfuzz::Bytes& in) {
    if (!t) return {};
    switch (t->kind) {
        case FieldKind::Bool:
            return engine::Value::of(static_cast<bool>(in.byte() & 1));
        case FieldKind::Int:
            return engine::Value::of(static_cast<int>(in.number(40)) - 10);
        case FieldKind::Float:
            return engine::Value::of(any_float(in));
        default:
            return engine::Value::of(std::string(kWords[in.byte() % std::size(kWords)]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> checker = iwfuzz::make_engine();
    // Built once, from the types that can be created. Sorting by name ties a given input to the
    // same type regardless of the registry's own order.
    static const std::vector<const engine::TypeDesc*> types = [] {
        std::vector<const engine::TypeDesc*> all;
        for (const engine::TypeDesc* t : checker->registry().types())
            if (t->create) all.push_back(t);
        std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
        return all;
    }();
    iwfuzz::Bytes in(data, size);
    const engine::TypeDesc& type = *types[in.number(static_cast<uint32_t>(types.size()))];
    json component = {{"type", type.name}};
    for (const engine::FieldDesc& f : type.fields)
        if (f.name != "type" && f.name != "enabled" && (in.byte() & 3))
            component[f.name] = value_for(*f.type, in, checker->data_root());
    json scene = {
        {"objects", json::array({{{"id", "self"}, {"name", "Self"}, {"components", json::array({component})}},
                                 {{"id", "other"}, {"name", "Other"}, {"tag", "Player"}}})}};
    engine::SceneParse parse =
        engine::parse_scene_text(checker->registry(), checker->data_root(), scene.dump(), "fuzz.json");
    // A scene the loader turns down is a normal outcome and ends this input; only accepted scenes
    // are built.
    if (!parse.ok()) return 0;
    // Each input runs in a new engine, so no object or setting carries over. The static one serves
    // only for its registry and data root.
    auto engine = iwfuzz::make_engine();
    std::vector<engine::GameObject*> roots = engine::build_scene(*engine, *parse.data);
    // The component may destroy its own object in those frames, and an operation may add or destroy
    // components: hold weak references, never the raw pointers or the live list.
    std::vector<engine::Ref<engine::Component>> targets;
    if (!roots.empty())
        for (auto& c : roots[0]->components())
            if (c->type() == &type) targets.emplace_back(*c);
    // Lets the component start and update before its operations are called.
    iwfuzz::run_frames(*engine, 2);
    for (auto& c : targets)
        for (const engine::OpDesc& op : type.ops)
            if (c) engine->call(*c, op.name, argument_for(op.arg, in));
    // Gives effects that the operations put off to a later frame the chance to happen before the
    // engine goes away.
    iwfuzz::run_frames(*engine, 3);
    return 0;
}
