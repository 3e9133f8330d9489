// UIItem: a pressable item of the sprite toolkit's UI (a level button, say). It needs a collider on its
// object for the pointer to find it; a pointer that goes down on it and is released again presses it.
// A press hands the item to its handlers: the operation `onClick` sent as a named message to
// `target` (default: its own object) with the item as the argument, then `on_pressed` if set. The
// receiving operation takes an engine::Ref<engine::UIItem>:
//
//   void Select_Level(engine::Ref<engine::UIItem> item);   // d.op("Select_Level",
//   &Level_Selection::Select_Level)
//
// The item carries a number in its object's tag ("3"); tag_number() reads it.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class GameObject;

class UIItem : public Component {
public:
    Ref<GameObject> target;  // the object whose components receive `onClick`; empty: this object
    std::string onClick;     // the operation to send; empty: none (a receiver is required when set)
    std::function<void(UIItem&)> on_pressed;  // a handler bound in code

    // Presses the item as a release of the pointer on it would. Ignored while the item is disabled or
    // its object inactive. A missing target is one error line; the press ends there.
    void press();
    // True between the pointer going down on the item and its release.
    bool held() const { return held_; }
    // The object's tag as a whole decimal number ("3", "-2"); nothing for any other tag.
    std::optional<int> tag_number() const;

    static void describe(Describe<UIItem>& d);

protected:
    void on_pointer_down() override;
    void on_pointer_up() override;
    void on_disabled() override;

private:
    bool held_ = false;
};

}  // namespace engine
