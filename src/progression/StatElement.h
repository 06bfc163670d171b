#pragma once
// One stat row of the upgrade screen: the stat's name, its amount, a bar (15 points fill it)
// over a lighter bar showing the amount after the upgrade, and a "+1" that pops between the bar
// and the amount, inside its own row, when the row counts up.
#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class StatElement : public engine::Behaviour {
public:
    static constexpr float kFullBarPoints = 15;
    static constexpr float kCountUpSeconds = 0.25f;  // from the "+1" to the bar growing
    // Shorter than the half second between two rows, so one row's "+1" is gone when the next pops.
    static constexpr float kPlusOneSeconds = 0.45f;
    static constexpr std::string_view kPlusOneClip = "PlusOne";
    static constexpr float kRowWidth = 820;
    static constexpr float kRowHeight = 86;
    static constexpr float kTrackWidth = 270;
    static constexpr float kNameFontSize = 34;

    // Builds a row under `parent`: `rowSprite` behind it, `trackSprite` behind the bars (either may
    // be null for plain rectangles). Sprites must outlive the row.
    static engine::SceneObject& Build(engine::SceneObject& parent, const engine::Sprite* rowSprite,
                                      const engine::Sprite* trackSprite);

    // Shows `originalStatAmount` with the bar at that much and the upgrade's bar one point
    // further; after `delay` seconds the "+1" pops, and a quarter second later the row counts up.
    void UpgradeEffect(float delay, int32_t originalStatAmount, DefinitionsManager::Stat stat);

    float ScaleAfterUpgrade() const { return scaleAfterUpgrade; }

    engine::ui::Text* statNameText = nullptr;
    engine::ui::Text* statAmountText = nullptr;
    engine::SceneObject* barToScale = nullptr;
    engine::SceneObject* upgradeBarToScale = nullptr;
    engine::ui::Text* plusOneText = nullptr;
    engine::Animator* plusOneAnim = nullptr;

private:
    engine::Sequence CountUp(float delay, int32_t originalStatAmount);

    float scaleAfterUpgrade = 0;
    engine::SequenceHandle countUp_;
};
