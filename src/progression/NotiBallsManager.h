#pragma once
// New-item marks and the menu's number badges. The manager keeps the items new to the player in
// this run of the program and the count every badge shows; the badges (NotiBall) hear `changed`
// and draw their own count.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "progression/DefinitionsManager.h"

class NotiBallsManager : public engine::Behaviour {
public:
    static NotiBallsManager* instance;

    // Which count a badge shows.
    enum class Badge {
        newWeapon0notiBall,
        newWeapon1notiBall,
        newWeapon2notiBall,
        newWeapon3notiBall,
        newCharactersNotiBall,
        leaveGameNotiBall,
        upgradeWeapon0notiBall,
        upgradeWeapon1notiBall,
        upgradeWeapon2notiBall,
        upgradeWeapon3notiBall,
        storeFreeSpinsNotiBall,
        menuStoreNotiBall,
        talentsMenuUpgradeCountNotiball,
        talentsUpgradeCountNotiball,
        Count
    };
    static constexpr size_t kBadgeCount = static_cast<size_t>(Badge::Count);

    NotiBallsManager();
    ~NotiBallsManager() override;

    // `add`: marks the item new (once); otherwise clears its mark. Then refreshes the badges.
    void HandleNewItems(const DefinitionsManager::Item* item, bool add);
    bool IsEntryItemNew(const DefinitionsManager::Item* item) const;
    // Recomputes every badge from the wallet, the levels, the timers and the talents.
    void UpdateNotiBalls();

    int32_t Count(Badge badge) const { return counts[static_cast<size_t>(badge)]; }
    // The new-item badge of a weapon slot (0..3) or of the characters.
    static Badge NewItemsBadge(DefinitionsManager::itemType type);

    std::vector<const DefinitionsManager::Item*> newItems;
    std::array<int32_t, kBadgeCount> counts{};
    engine::Event<> changed;
    int updateCount = 0;
};
