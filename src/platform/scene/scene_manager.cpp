/*
 * Turns a scene name, build index or file path into parsed scene data and hands the engine a
 * callback that builds it later. Blocking loads go through resolve, prepare and request within one
 * call; background loads stop after resolve, leaving a state in queued_ that on_frame_begin puts
 * through the same prepare and request. That shared state carries progress and outcome back to the
 * caller's SceneLoad, and supersede ends a pending one when another load takes over. Templates
 * take a separate path that builds at once and caches by asset path.
 */
#include "scene/scene_manager.h"

#include "core/engine.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace engine {

const std::vector<std::string>& SceneManager::build_list() {
    // An engaged optional means the read was attempted, so a list that came back empty or with
    // errors is not read again. The first call also applies the execution orders to the registry.
    if (!build_list_) {
        BuildList list = read_build_list(engine_.data_root());
        build_list_ = std::move(list.scenes);
        build_list_errors_ = std::move(list.errors);
        for (auto& [type, order] : list.execution_order)
            if (!engine_.registry().set_execution_order(type, order))
                build_list_errors_.push_back("build.json: executionOrder." + type +
                                             ": unknown component type: register it in register_<subsystem>");
        for (auto& e : build_list_errors_) engine_.log().error(e);
    }
    return *build_list_;
}

int SceneManager::build_index_of(std::string_view name) {
    const auto& list = build_list();
    // With a duplicated name the first position wins: in {"A", "B", "A"}, "A" gives 0.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::scene_name() const {
    return engine_.scene_name();
}

std::filesystem::path SceneManager::scene_file(const std::string& name) const {
    return engine_.data_root() / "scenes" / (name + ".json");
}

void SceneManager::report(const std::vector<std::string>& lines, std::vector<std::string>* errors) {
    for (const auto& line : lines) {
        if (errors)
            errors->push_back(line);
        else
            engine_.log().error(line);
    }
}

bool SceneManager::resolve(std::string_view name, int& index, std::vector<std::string>* errors) {
    // Has to be taken before build_list(), which fills the optional. Only the call that triggers
    // the read copies the list's errors to its caller; build_list() has logged them as well.
    bool fresh = !build_list_;
    build_list();
    if (fresh && errors) errors->insert(errors->end(), build_list_errors_.begin(), build_list_errors_.end());
    index = build_index_of(name);
    if (index < 0) report({"scene \"" + std::string(name) + "\" is not in the build list"}, errors);
    return index >= 0;
}

bool SceneManager::resolve(int index, std::string& name, std::vector<std::string>* errors) {
    bool fresh = !build_list_;
    const auto& list = build_list();
    if (fresh && errors) errors->insert(errors->end(), build_list_errors_.begin(), build_list_errors_.end());
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        report({"build index " + std::to_string(index) + " is not in the build list"}, errors);
        return false;
    }
    name = list[index];
    return true;
}

bool SceneManager::load_scene(std::string_view name, std::vector<std::string>* errors) {
    int index = -1;
    if (!resolve(name, index, errors)) return false;
    return prepare(std::string(name), index, scene_file(std::string(name)), errors, nullptr);
}

bool SceneManager::load_scene(int build_index, std::vector<std::string>* errors) {
    std::string name;
    if (!resolve(build_index, name, errors)) return false;
    return prepare(name, build_index, scene_file(name), errors, nullptr);
}

bool SceneManager::load_scene_file(const std::filesystem::path& file, std::vector<std::string>* errors) {
    const std::string name = file.stem().string();
    // Quietly: a loose file needs no build list.
    int index = -1;
    if (build_list_ || std::filesystem::exists(engine_.data_root() / "scenes" / "build.json"))
        index = build_index_of(name);
    return prepare(name, index, file, errors, nullptr);
}

SceneLoad SceneManager::load_scene_async(std::string_view name) {
    SceneLoad load;
    load.state_ = std::make_shared<State>();
    load.state_->name = std::string(name);
    int index = -1;
    if (!resolve(name, index, nullptr)) {
        load.state_->done = load.state_->failed = true;
        return load;
    }
    load.state_->index = index;
    // Comes after resolve, so an unknown name leaves an earlier pending load alone, and before the
    // assignment, or it would mark the new state failed.
    supersede();
    queued_ = load.state_;
    return load;
}

SceneLoad SceneManager::load_scene_async(int build_index) {
    SceneLoad load;
    load.state_ = std::make_shared<State>();
    load.state_->index = build_index;
    if (!resolve(build_index, load.state_->name, nullptr)) {
        load.state_->done = load.state_->failed = true;
        return load;
    }
    supersede();
    queued_ = load.state_;
    return load;
}

void SceneManager::on_frame_begin() {
    if (!queued_) return;
    // Taken out of queued_ first: prepare calls supersede, which would otherwise mark this very
    // load done and failed before it is built.
    auto state = std::move(queued_);
    queued_.reset();
    prepare(state->name, state->index, scene_file(state->name), nullptr, state);
}

bool SceneManager::prepare(const std::string& name, int index, const std::filesystem::path& file,
                           std::vector<std::string>* errors, std::shared_ptr<State> state) {
    SceneParse parse = parse_scene_file(engine_.registry(), engine_.data_root(), file);
    if (!parse.ok()) {
        report(parse.errors, errors);
        // Setting done as well as failed releases routines waiting on the load.
        if (state) state->done = state->failed = true;
        return false;
    }
    // Reached only once the file has parsed, so a scene with errors does not cancel a load already
    // pending.
    supersede();
    request(name, index, std::move(parse.data), std::move(state));
    return true;
}

void SceneManager::supersede() {
    for (auto* s : {&queued_, &requested_})
        if (*s) {
            (*s)->done = (*s)->failed = true;
            s->reset();
        }
}

void SceneManager::request(const std::string& name, int index, std::shared_ptr<const SceneData> data,
                           std::shared_ptr<State> state) {
    if (state) state->progress = 0.9f;
    // Null for a blocking load, which has no SceneLoad to report to.
    requested_ = state;
    // The callback runs after this function has returned, so it holds copies of the name and index
    // and shares ownership of the parsed data.
    engine_.request_scene(name, [this, name, index, data, state](Engine& engine) {
        current_index_ = index;
        // One line per scene change, so a run's log shows the scene flow.
        engine.log().info("scene \"" + name + "\" loaded");
        build_scene(engine, *data);
        if (state) {
            state->progress = 1;
            state->done = true;
            // If another load began during build_scene, requested_ may already hold that load's
            // state, which must stay.
            if (requested_ == state) requested_.reset();
        }
    });
}

GameObject* SceneManager::load_template(std::string_view asset_path) {
    // An entry whose Ref tests false falls through, and the template is read and built again.
    if (auto it = templates_.find(asset_path); it != templates_.end() && it->second) return it->second.get();
    if (failed_templates_.count(asset_path)) return nullptr;
    SceneParse parse = parse_template_file(engine_.registry(), engine_.data_root(), asset_path);
    if (!parse.ok()) {
        report(parse.errors, nullptr);
        // Remembered for the manager's lifetime: later calls return null without reading the file
        // or repeating its errors, even if it has since been corrected.
        failed_templates_[std::string(asset_path)] = true;
        return nullptr;
    }
    auto roots = build_scene(engine_, *parse.data, BuildMode::Template);
    GameObject* root = roots.empty() ? nullptr : roots.front();
    templates_[std::string(asset_path)] = root;
    return root;
}

}  // namespace engine
