#pragma once
// The economy's part of the front menu: the top bar's coin and gem counters (press one for the
// offer screen), the pool of flying currency icons, and the store and wheel shortcuts with the
// wheel's "free spin" badge. Shown while the menu is.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class CollectionManager;
class CurrencySlot;
class StoreManager;
class SpinnerManager;
namespace engine {
class SceneObject;
struct AudioClip;
}  // namespace engine

class EconomyMenu : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 37;           // counters: over the store and the wheel, under the offers
    static constexpr int kShortcutsSortOrder = 12;  // shortcuts: just over the menu, under every screen

    struct Icons {
        const engine::Sprite* coin = nullptr;
        const engine::Sprite* gem = nullptr;
        const engine::Sprite* store = nullptr;
        const engine::Sprite* wheel = nullptr;
        const engine::AudioClip* tick = nullptr;
    };

    // Builds the bar and the shortcuts in a canvas of their own under `parent`, shown while `menu`
    // is, and hands the wallet its counters and icon pool.
    static EconomyMenu& Build(engine::SceneObject& parent, const engine::SceneObject& menu, CollectionManager& wallet,
                              StoreManager& store, SpinnerManager& spinners, const Icons& icons);
    EconomyMenu(const engine::SceneObject& menu, SpinnerManager& spinners) : menu_(&menu), spinners_(&spinners) {}

    void Update(float dt) override;

    CurrencySlot* coins = nullptr;
    CurrencySlot* gems = nullptr;
    engine::SceneObject* bar = nullptr;        // the counters
    engine::SceneObject* shortcuts = nullptr;  // the store and wheel buttons
    bool showShortcuts = true;                 // off where a home screen has its own doors
    engine::SceneObject* storeButton = nullptr;
    engine::SceneObject* wheelButton = nullptr;    // the wheel shortcut
    engine::SceneObject* freeSpinBadge = nullptr;  // on it while a free spin is ready
    engine::SceneObject* addAnimHolder = nullptr;

private:
    const engine::SceneObject* menu_;
    SpinnerManager* spinners_;
    engine::Subscription spinnerSub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
