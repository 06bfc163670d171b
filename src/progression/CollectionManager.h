#pragma once
// Looks items up among the definitions.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "progression/DefinitionsManager.h"

class CollectionManager : public engine::Behaviour {
public:
    static CollectionManager* instance;

    CollectionManager();
    ~CollectionManager() override;

    // The first item with exactly this id in characters, weapons0..weapons3 (inactive items are
    // never found); nullptr when none matches.
    const DefinitionsManager::Item* GetItemWithId(const std::string& id) const;
    // The definition list of a type; nullptr for a value outside the enumeration.
    const std::vector<DefinitionsManager::Item>* GetListWithType(DefinitionsManager::itemType type) const;
};
