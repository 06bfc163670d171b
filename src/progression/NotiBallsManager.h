#pragma once
// New-item marks and the menu's badges. The badge counts are drawn by the menus; for now the
// manager keeps the list of new items.
#include <vector>

#include "engine/core/Behaviour.h"
#include "progression/DefinitionsManager.h"

class NotiBallsManager : public engine::Behaviour {
public:
    static NotiBallsManager* instance;

    NotiBallsManager();
    ~NotiBallsManager() override;

    // `add`: marks the item new (once); otherwise clears its mark. Then refreshes the badges.
    void HandleNewItems(const DefinitionsManager::Item* item, bool add);
    bool IsEntryItemNew(const DefinitionsManager::Item* item) const;
    // Recomputes every badge (the badges themselves come with the menus).
    void UpdateNotiBalls();

    std::vector<const DefinitionsManager::Item*> newItems;
    int updateCount = 0;
};
