#pragma once
// What the headless autopilot does in the menu before a match, as a player would: wears the best
// gear it has unlocked. And the loadouts as the closing summary lists them.
#include <nlohmann/json.hpp>

#include "progression/DefinitionsManager.h"

class CollectionManager;

namespace HeadlessLoadout {

// The best unlocked item of a list: the highest tier, then the highest item level, the first
// defined on a tie. Club items count only when held. Null when nothing is unlocked.
const DefinitionsManager::Item* BestUnlocked(const CollectionManager& cm,
                                             const std::vector<DefinitionsManager::Item>& list);

// Equips, in the selected class, the best unlocked weapon of each slot and the best unlocked
// character; nothing is written for a choice already made.
void EquipBest(CollectionManager& cm);

// Every class's character and weapons by item id.
nlohmann::ordered_json Loadouts(const CollectionManager& cm);

}  // namespace HeadlessLoadout
