#pragma once
// One top-bar balance counter that never jumps: the shown number glides toward the balance, and
// while a gain climbs, currency icons fly to the counter and a tick plays. The wallet sets
// `amount`, `updatingAmount2`, `visualAmountDelay` (and both visual values when it forces them);
// pressing the counter opens the offer screen for its currency.
#include <cstdint>
#include <string>

#include "economy/StoreManager.h"
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
struct AudioClip;
namespace ui {
class Text;
}
}  // namespace engine

class CurrencySlot : public engine::Behaviour {
public:
    CurrencySlot() = default;
    explicit CurrencySlot(StoreManager::purchaseType shown) : currency(shown) {}
    ~CurrencySlot() override;

    void Update(float dt) override;
    // One frame of the counter's motion (also without a scene, for the wallet's own tests).
    void Step(float dt);
    void ReceiveInfo(int32_t newAmount, bool forceUpdate, bool delay);
    void PressSlot();

    static inline bool updatingAmount = true;  // shared by every counter

    StoreManager::purchaseType currency = StoreManager::purchaseType::Currency;
    std::string amountText;
    bool updatingAmount2 = false;
    int32_t amount = 0;
    float visualAmount = 0;
    float visualAmount2 = 0;
    float visualAmountDelay = 0;
    float timeSinceLastAdd = 0;
    float timeSinceLastSoundAndAnim = 0;
    float valuesUpdatingSpeed = 6;
    engine::SceneObject* addAnimGoal = nullptr;
    const engine::AudioClip* addSound = nullptr;
    engine::ui::Text* text = nullptr;  // where amountText is drawn, when shown

    int iconsLaunched = 0;
    int ticksPlayed = 0;
};
