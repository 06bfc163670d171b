#pragma once
// A plain list of every weapon slot's weapons with their levels and an upgrade button each; an
// upgrade opens the animated upgrade screen. Stands in until the collection screens exist.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "progression/DefinitionsManager.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

class WeaponListScreen : public engine::Behaviour {
public:
    static WeaponListScreen& Build(engine::SceneObject& canvasParent);

    void Open();
    void Close();
    // Rewrites every row's level, price and button from the player document.
    void Refresh();
    void Update(float dt) override;

    struct Row {
        const DefinitionsManager::Item* item = nullptr;
        engine::ui::Text* level = nullptr;
        engine::ui::Text* price = nullptr;
        engine::ui::Button* button = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }
    engine::SceneObject* panel = nullptr;

private:
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
    int32_t shownCoins_ = -1;
};
