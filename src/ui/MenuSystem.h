#pragma once
// The home screen's swipe menu: full-screen sections side by side (or stacked when not
// `horizontal`), one section per swipe, eased towards the section in front every frame, with a
// parallax background and a tab-bar slider that follow the scroll position. Only the section in
// front takes input. The menu's object is the view: drags anywhere on it move the sections.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {
class RectTransform;
}

class MenuSystem : public engine::Behaviour,
                   public engine::ui::IBeginDragHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IEndDragHandler {
public:
    static constexpr float kEaseHorizontal = 0.07056f;  // share of the way covered per frame
    static constexpr float kEaseVertical = 0.09408f;

    bool horizontal = true;
    bool allowMenuListMoving = true;
    int activeElements = 0;
    int currentHoriIndex = 0;
    int forceToHoriIndexAtStart = -1;
    float wantedX = 0;
    float currentX = 0;
    float swipeDuration = 0;
    bool swiping = false;
    float startHori = 0;

    engine::ui::RectTransform* contentToMove = nullptr;  // its children are the sections
    engine::ui::RectTransform* canvasRefe = nullptr;     // the screen size; this object when null
    float customWidthModifier = 1;
    float sectionWidth = 1300;
    float sectionWidthUnchanged = 1300;
    engine::ui::RectTransform* backroundToMove = nullptr;
    float backgroundMoveAmount = 0;
    engine::ui::RectTransform* bottomBar = nullptr;
    engine::ui::RectTransform* bottomBarSliderToMove = nullptr;

    // Fired with the section's index whenever a section is entered; the game refreshes its badges
    // there.
    engine::Event<int> sectionEntered;

    void ForceToIndex(int index, bool instant);
    void NextSection();
    // The mirror of NextSection, for the keys and shoulder buttons that swipe back.
    void PreviousSection();
    void TabPressed(int tabIndex);
    void OnEnterSection();
    void HandleInteractables();

    // The view's position along the menu's axis: 0 shows the first section, 1 the last.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float p);

    void Start() override;
    void Update(float dt) override;
    void OnBeginDrag(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnEndDrag(const engine::ui::PointerEvent& e) override;
    void OnDisable() override;

private:
    // Sizes and places the sections for the present screen size (again when the window changes).
    void LayOut();
    float Travel() const;  // content length beyond the view, in the view's units

    float laidOutFor_ = -1;
    float margin_ = 0;
    int dragPointer_ = -1;
};
