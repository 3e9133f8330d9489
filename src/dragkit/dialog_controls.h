// The kit's 2D screen pieces: a sprite button that tests the pointer against a screen rectangle made
// from its sprite every frame (no collider needed), a slider that moves along x between two limits,
// and the settings holder of the dress-up item dialog.
#pragma once
#include <string>
#include <vector>

#include "dragkit/drag_tool.h"

namespace game {

// The rectangle, in pixels with the origin at the top-left: centred on the camera's screen point of
// the button, as wide and high as the sprite's local bounds at 100 pixels a unit on the 480 x 800
// reference layout, scaled to the screen. A press and a release are reported independently.
class Dialogbtn : public engine::Component {
public:
    int nameOfParent = 0;            // passed with the release notification
    std::string texture1, texture2;  // images named by the scene, read by nothing
    Notification<> TouchDown_Click_Event;
    Notification<int> TouchDown_Click_Event_with_int_params;

    struct Rect {
        float left, top, width, height;
        bool contains(engine::Vec2 p) const {
            return left <= p.x && p.x < left + width && top <= p.y && p.y < top + height;
        }
    };
    Rect createRect() const;

    static void describe(engine::Describe<Dialogbtn>& d);

private:
    void on_start() override;
    void on_frame() override;
    engine::Ref<engine::Sprite> sprite;
};

class Scroller : public DragTool {
public:
    float Max_X = 0, Min_X = 0;
    static inline engine::Vec2 setPosOnUP;  // read by nothing

    static void describe(engine::Describe<Scroller>& d) {
        d.field("Max_X", &Scroller::Max_X).field("Min_X", &Scroller::Min_X);
    }

private:
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    [[maybe_unused]] bool isSoapPress = false;  // read by nothing
};

// Settings only: nothing reads them.
class DressupDialogScene : public engine::Component {
public:
    engine::AssetPath collection;
    int sortOrder = 0;
    static inline engine::Vec2 itemPos;
    static inline engine::Ref<engine::GameObject> itemObj;

    static void describe(engine::Describe<DressupDialogScene>& d) {
        d.field("collection", &DressupDialogScene::collection)
            .field("sortOrder", &DressupDialogScene::sortOrder);
    }

private:
    engine::Ref<engine::Sprite> bgSprite, crossSprite, _SBanadage;
    std::string gameObjName;
    engine::Ref<engine::GameObject> dialogBgGO, dialogCrossGO, sparkles, sparklesSound, mParentGm,
        buttonClickSoundObject, BtnNext;
    [[maybe_unused]] float startX = 0, startY = 0, horPad = 0, verPad = 0, xIncrement = 0;
    [[maybe_unused]] int rows = 0, cols = 0, numberofElements = 0;
    std::vector<engine::Ref<engine::GameObject>> ItemList;
    [[maybe_unused]] bool itemsFinished = false;
};

}  // namespace game
