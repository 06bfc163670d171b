#pragma once
// One numbered class tab of the menu's loadout panel; its place among its siblings is its class.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ClassTab : public engine::Behaviour {
public:
    engine::Color tabColorSelected{1.0f, 0.824f, 0.247f, 1};
    engine::Color tabColorUnselected{0.918f, 0.949f, 1.0f, 1};
    engine::Color tabLocketColor{0.62f, 0.66f, 0.74f, 1};
    engine::SceneObject* tabUnlocked = nullptr;
    engine::SceneObject* tabLocked = nullptr;
    engine::ui::Text* tabNumberText = nullptr;
    engine::ui::Image* tabImage = nullptr;

    // The tab's button: selects its class, with a click.
    void PressTab();
    // Draws the tab as class `index` of a menu whose selected class is `selected`.
    void Redraw(int index, int selected);
};
