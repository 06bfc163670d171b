#pragma once
// A pressable element: onClick on a click, a pressed look (scale about the pivot and a tint of
// its graphic) while a pointer holds it, a greyed look when not interactable.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    Button();
    ~Button() override;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Offers `take` each button made and not yet taken, in the order made; a button it returns true
    // for is taken and never offered again. Destroyed buttons are never offered. Lets code that
    // dresses every button look at the new ones only, instead of walking whole trees.
    template <class Take>
    static void TakeNew(Take&& take) {
        // `take` must neither make nor destroy buttons.
        auto& fresh = Fresh();
        size_t kept = 0;
        for (Button* b : fresh)
            if (take(*b))
                b->fresh_ = false;
            else
                fresh[kept++] = b;
        fresh.resize(kept);
    }

    UiEvent<> onClick;
    // The graphic that takes the tints; the first Graphic on the object when not set.
    Graphic* targetGraphic = nullptr;
    float pressedScale = 0.95f;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool pressed() const { return pressCount_ > 0; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Graphic* Target() const;
    void ApplyLook();

    static std::vector<Button*>& Fresh();

    bool fresh_ = true;  // in Fresh(): not taken yet
    bool interactable_ = true;
    int pressCount_ = 0;
    bool scaled_ = false;
    Vec2 restScale_{1, 1};
};

}  // namespace engine::ui
