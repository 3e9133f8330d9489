/*
 * Gives the demo's user keys for moving the camera and for spawning and deleting agents, and a
 * popup for editing a leader. The key components poll input in on_frame and pass the work to
 * methods that can also be called on their own. In the popup, a leader entering the trigger
 * becomes the current one and fills the text fields, SetFormationValues copies the text back into
 * that leader, and ReGenerate builds from the leader's fields. Values therefore have to be written
 * before the rebuild for an edit to show.
 */
#include "formation/DemoTools.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "formation/AgentMain.h"
#include "formation/PositionObj.h"
#include "formation/formation_types.h"
#include "input/input.h"
#include "physics/collider.h"
#include "scene/scene_manager.h"

namespace game {

namespace {

// The whole text as a decimal number, or nothing (no partial reads: "12ab" is not 12).
template <class N>
std::optional<N> parse_number(const std::string& text) {
    N value{};
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars stops at the first character it cannot use, so ptr must have reached the end. It
    // skips no leading space and takes no plus sign: "-3" is read, while " 3" and "+3" give
    // nothing, as does a number too large for N.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

engine::Input& input_of(engine::Component& c) {
    return c.engine().service<engine::Input>();
}

void destroy_tagged(engine::Engine& engine, const std::string& tag, int* count = nullptr) {
    for (engine::GameObject* o : engine.find_all_with_tag(tag)) {
        engine.destroy(*o);
        // Adds to the caller's count without clearing it, so the caller must start it at 0.
        if (count) ++*count;
    }
}

}  // namespace

// --- camera ----------------------------------------------------------------------------------------

void UserCamControl::on_frame() {
    auto& input = input_of(*this);
    const float step = fZoomAmount * time().delta_time();
    const float height = object().local_position().y;
    // The height is tested before the move, so a step that begins just under 80 still runs in
    // full. Each unit of height comes with 0.6 of z the opposite way. Up wins when both keys are
    // held.
    if (input.key(m_kcZoomUp) && height < 80)
        object().translate(engine::Vec3(0, step, -0.6f * step), true);
    else if (input.key(m_kcZoomDw) && height > 15)
        object().translate(engine::Vec3(0, -step, 0.6f * step), true);
}

void CameraMove::Quit() {
    engine().app().quit();
}

void CameraMove::on_frame() {
    auto& input = input_of(*this);
    if (input.key(engine::KeyCode::Escape)) Quit();
    const float step = m_fMoveSpeed * time().delta_time();
    if (input.key(m_kcMoveL))
        object().translate(engine::Vec3(-step, 0, 0));
    else if (input.key(m_kcMoveR))
        object().translate(engine::Vec3(step, 0, 0));
    // Tested apart from left and right, so the two directions combine; a diagonal covers about
    // 1.41 times the distance of a single key.
    if (input.key(m_kcMoveU))
        object().translate(engine::Vec3(0, 0, step));
    else if (input.key(m_kcMoveD))
        object().translate(engine::Vec3(0, 0, -step));
}

// --- spawning --------------------------------------------------------------------------------------

engine::GameObject* UserCreateObj::spawn(const engine::AssetPath& prefab, const char* field) {
    if (prefab.empty()) {
        // One warning for each unset field, however often the key is pressed. The pointer itself
        // is stored, so `field` must be a literal or live as long as this component.
        for (const char* known : warned_unset_)
            if (std::string_view(known) == field) return nullptr;
        warned_unset_.push_back(field);
        log().warning("\"" + object().name() + "\" UserCreateObj: " + field +
                      " is not set, so nothing is spawned");
        return nullptr;
    }
    engine::GameObject* original = engine().service<engine::SceneManager>().load_template(prefab.path);
    if (!original) return nullptr;  // its errors are logged by the scene manager
    // The copy takes this object's position and rotation, so the spawner has to stand where new
    // objects should appear.
    engine::GameObject& made = engine().instantiate(*original, object().position(), object().rotation());
    log().info("UserCreateObj: spawned \"" + made.name() + "\"");
    return &made;
}

void UserCreateObj::vCreateLeader() {
    spawn(PrfbLdr1, "PrfbLdr1");
    // Does not depend on the first spawn: the virtual leader is made even when PrfbLdr1 gave
    // nothing.
    if (m_bSpawnVirtualLeader) spawn(PrfbLdr2, "PrfbLdr2");
}

void UserCreateObj::vCreateFollower() {
    spawn(PrfbFlr, "PrfbFlr");
}

void UserCreateObj::vCreatePath() {
    engine::GameObject* point = spawn(PrfbPat, "PrfbPat");
    // The point has already been spawned here, so leaving early keeps it in the scene with the
    // group its template gave it.
    if (!point || !PathNumEnterField || PathNumEnterField->text.empty()) return;
    auto* place = point->get_component<PosPatScript>();
    if (!place) return;
    // Text that is not a number leaves the new point without a group.
    if (auto group = parse_number<int>(PathNumEnterField->text)) place->GroupNum(*group);
}

void UserCreateObj::on_frame() {
    auto& input = input_of(*this);
    // key_down reacts to the press and not to holding, so one press makes one spawn. The else
    // chain allows one kind per frame, the leader first.
    if (input.key_down(m_kcSpawnLdr))
        vCreateLeader();
    else if (input.key_down(m_kcSpawnFlr))
        vCreateFollower();
    else if (input.key_down(m_kcSpawnPat))
        vCreatePath();
}

// --- deleting --------------------------------------------------------------------------------------

void UserDeleteObj::vDeleteAll() {
    vDeleteLeaders();
    vDeleteFollowers();
}

void UserDeleteObj::vDeleteLeaders() {
    int deleted = 0;
    destroy_tagged(engine(), m_sLdrTag, &deleted);
    // Silent at zero, because a held key calls this every frame.
    if (deleted > 0) log().info("UserDeleteObj: deleted " + std::to_string(deleted) + " leaders");
}

void UserDeleteObj::vDeleteFollowers() {
    int deleted = 0;
    destroy_tagged(engine(), m_sFlrTag, &deleted);
    // A held key calls this every frame; without the early return each of those frames would
    // rebuild every formation.
    if (deleted == 0) return;
    // The slots the followers held stay locked: fresh formations free them all.
    int rebuilt = 0;
    // The comma keeps both actions under the if, so only leaders that have an LdrMain are rebuilt
    // and counted.
    for (engine::GameObject* leader : engine().find_all_with_tag(m_sLdrTag))
        if (auto* main = leader->get_component<LdrMain>()) main->vRegenerate(), ++rebuilt;
    log().info("UserDeleteObj: deleted " + std::to_string(deleted) + " followers, rebuilt " +
               std::to_string(rebuilt) + " formations");
}

void UserDeleteObj::on_frame() {
    auto& input = input_of(*this);
    // These keys act for as long as they are held, unlike the spawn keys. Delete-all is tested
    // first and hides the other two.
    if (input.key(m_kcDelAll))
        vDeleteAll();
    else if (input.key(m_kcDelLdrs))
        vDeleteLeaders();
    else if (input.key(m_kcDelFlrs))
        vDeleteFollowers();
}

// --- the leader popup ------------------------------------------------------------------------------

void UserEditLdrPopup::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& candidate = other.object();
    auto* leader = candidate.get_component<LdrMain>();
    // Tag and component are both required, so a tagged object without LdrMain leaves the popup and
    // the current leader as they were. A second leader that enters replaces the first.
    if (!candidate.compare_tag(LdrTag) || !leader) return;
    m_goCurrLdr = &candidate;
    log().info("UserEditLdrPopup: editing \"" + candidate.name() + "\"");
    Popup->set_active(true);
    // The counts are shown as whole numbers, so writing them back loses any fraction the leader's
    // sizes held.
    PopupPosX->text = std::to_string(leader->GenXP());
    PopupPosY->text = std::to_string(leader->GenYP());
    PopupNegX->text = std::to_string(leader->GenXN());
    PopupNegY->text = std::to_string(leader->GenYN());
    PopupXSpacing->text = flag_number(leader->GenXSpcng());
    PopupYSpacing->text = flag_number(leader->GenYSpcng());
    PopupGenType->text = std::to_string(leader->iLdrGenType());
    PopupGrpNum->text = std::to_string(leader->AgntGroupNum());
}

void UserEditLdrPopup::on_trigger_exit(engine::Collider& other) {
    if (!other.object().compare_tag(LdrTag)) return;
    // The name has to be logged before the reference is cleared.
    if (m_goCurrLdr) log().info("UserEditLdrPopup: \"" + m_goCurrLdr->name() + "\" left");
    m_goCurrLdr = nullptr;
    Popup->set_active(false);
}

void UserEditLdrPopup::SetFormationValues() {
    // The popup's leader is null before one enters and after it leaves, and the call then does
    // nothing.
    if (!m_goCurrLdr) return;
    auto* leader = m_goCurrLdr->get_component<LdrMain>();
    if (!leader) return;
    // Written in this order; the first field that is not a number stops the rest.
    auto count = [](const engine::Ref<engine::InputField>& field) { return parse_number<int>(field->text); };
    auto spacing = [](const engine::Ref<engine::InputField>& field) {
        return parse_number<float>(field->text);
    };
    // Values already written stay when a later field fails: with "3", "4" and "x" the leader keeps
    // the new 3 and 4, and everything from GenXN on stays as it was.
    if (auto v = count(PopupPosX))
        leader->GenXP(*v);
    else
        return;
    if (auto v = count(PopupPosY))
        leader->GenYP(*v);
    else
        return;
    if (auto v = count(PopupNegX))
        leader->GenXN(*v);
    else
        return;
    if (auto v = count(PopupNegY))
        leader->GenYN(*v);
    else
        return;
    if (auto v = spacing(PopupXSpacing))
        leader->GenXSpcng(*v);
    else
        return;
    if (auto v = spacing(PopupYSpacing))
        leader->GenYSpcng(*v);
    else
        return;
    if (auto v = count(PopupGrpNum))
        leader->AgntGroupNum(*v);
    else
        return;
    // A number can parse and still be refused: 7 is logged as an error by iLdrGenType, the old
    // method stays, and the line below is logged all the same.
    if (auto v = count(PopupGenType))
        leader->iLdrGenType(*v);
    else
        return;
    // Reached only when all eight fields held numbers.
    log().info("UserEditLdrPopup: \"" + m_goCurrLdr->name() + "\" takes the popup's values");
}

void UserEditLdrPopup::ReGenerate() {
    if (!m_goCurrLdr) return;
    if (auto* leader = m_goCurrLdr->get_component<LdrMain>()) {
        // Works from the leader's fields and not from the popup's text, so unsaved edits have no
        // effect.
        leader->vRegenerate();
        log().info("UserEditLdrPopup: \"" + m_goCurrLdr->name() + "\" rebuilt its formation");
    }
}

}  // namespace game
