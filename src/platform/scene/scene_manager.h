// Scenes by name, by build index and in the background; the template files game code instantiates.
//
//   auto& scenes = engine.service<engine::SceneManager>();
//   scenes.load_scene("LevelsSelection");           // read and checked now, swapped in next frame
//   engine::SceneLoad load = scenes.load_scene_async("GamePlay");
//   co_await load.wait();                            // in a routine (one on a persistent object
//                                                    // sees the end: the old scene's stop with it)
//   if (auto* car = scenes.load_template("templates/car.json")) engine.instantiate(*car);
//
// A load never swaps the scene at once: the old scene is destroyed and the new one built at the start
// of a frame (frame step 1). A name or index outside the build list, or a file with errors, is error
// lines in the log and the current scene stays.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref.h"
#include "core/routine.h"
#include "core/service.h"
#include "scene/scene_data.h"

namespace engine {

class Engine;
class GameObject;

// A background scene load. Copies share one state.
class SceneLoad {
public:
    SceneLoad() = default;
    // The new scene exists, or the load failed (or a later load replaced it before it took effect).
    bool is_done() const { return !state_ || state_->done; }
    bool failed() const { return !state_ || state_->failed; }
    // 0 queued; 0.9 read and checked, waiting for the start of the next frame; 1 built.
    float progress() const { return state_ ? state_->progress : 1.0f; }
    // Resumes a routine in the first frame (step 6) that finds the load done.
    WaitAwaiter wait() const {
        auto s = state_;
        return wait_until([s] { return !s || s->done; });
    }

private:
    friend class SceneManager;
    struct State {
        std::string name;
        int index = -1;
        float progress = 0;
        bool done = false, failed = false;
    };
    std::shared_ptr<State> state_;
};

class SceneManager : public Service {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // scenes/build.json in build-index order, read on first use (its errors are logged then).
    const std::vector<std::string>& build_list();
    // -1 when the name is not in the build list.
    int build_index_of(std::string_view name);

    // Reads and checks the scene now; it replaces the current one at the start of the next frame.
    // False when the name or index is not in the build list or the file has errors: those go to the
    // log as error lines, or into `errors` when given (the runner prints them itself).
    bool load_scene(std::string_view name, std::vector<std::string>* errors = nullptr);
    bool load_scene(int build_index, std::vector<std::string>* errors = nullptr);
    // A scene file anywhere; its templates and assets still come from the data root. Its scene name
    // is the file's stem, its build index that name's (or -1).
    bool load_scene_file(const std::filesystem::path& file, std::vector<std::string>* errors = nullptr);

    // Reads and checks the scene at the start of the next frame, without holding up this one; it
    // takes effect at the start of the frame after. A later load replaces one not yet taken effect.
    SceneLoad load_scene_async(std::string_view name);
    SceneLoad load_scene_async(int build_index);

    const std::string& scene_name() const;
    // The loaded scene's build index; -1 before the first load or for a file outside the build list.
    int scene_build_index() const { return current_index_; }

    // The template file at `asset_path` (under assets/) as an engine template, read once per path.
    // Null, with error lines the first time, when it has errors.
    GameObject* load_template(std::string_view asset_path);

    void on_frame_begin() override;

private:
    using State = SceneLoad::State;

    bool resolve(std::string_view name, int& index, std::vector<std::string>* errors);
    bool resolve(int index, std::string& name, std::vector<std::string>* errors);
    bool prepare(const std::string& name, int index, const std::filesystem::path& file,
                 std::vector<std::string>* errors, std::shared_ptr<State> state);
    void request(const std::string& name, int index, std::shared_ptr<const SceneData> data,
                 std::shared_ptr<State> state);
    void supersede();
    void report(const std::vector<std::string>& lines, std::vector<std::string>* errors);
    std::filesystem::path scene_file(const std::string& name) const;

    Engine& engine_;
    std::optional<std::vector<std::string>> build_list_;
    std::vector<std::string> build_list_errors_;
    int current_index_ = -1;
    std::shared_ptr<State> queued_;     // background load waiting to be read
    std::shared_ptr<State> requested_;  // background load read, waiting to take effect
    std::map<std::string, Ref<GameObject>, std::less<>> templates_;
    std::map<std::string, bool, std::less<>> failed_templates_;
};

}  // namespace engine
