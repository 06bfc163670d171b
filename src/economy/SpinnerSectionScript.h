#pragma once
// One section of a drawn wheel: its tier colour, reward picture and amount, and the flash it plays
// when it wins.
#include <string>

#include "economy/SpinnerManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
struct Sprite;
}

class SpinnerSectionScript : public engine::Behaviour {
public:
    static constexpr float kWinAnimSeconds = 2.4f;

    void Update(float dt) override;
    void UpdateThisSectionVisuals(const SpinnerManager::SpinnerReward& reward);
    // "SpinnerSectionWinAnim": the section flashes for a while.
    void PlayWinAnim() { winAnimLeft = kWinAnimSeconds; }

    engine::Color sectionColor = engine::Color::White();
    const engine::Sprite* rewardImage = nullptr;
    std::string rewardAmountText;
    std::string indexText;
    float winAnimLeft = 0;
};
