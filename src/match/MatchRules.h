#pragma once
// Rules a study of many matches sets on top of the ordinary match: a fixed arena, one loadout for
// every bot (so behaviour can be told from gear), and a match without the local player. The
// defaults are the ordinary game.
#include <string>

class GameManager;

struct MatchRules {
    std::string mapName;     // empty: the arena is drawn as usual
    bool sameGear = false;   // every bot wears the local player's loadout at level 0
    bool localPlays = true;  // false: the local player never enters the arena

    // The map to show, given the one drawn: the map named `mapName` when there is one.
    int PickMap(const GameManager& gm, int drawn) const;
    // Applied to a freshly built roster, before anyone spawns.
    void ApplyToRoster(GameManager& gm) const;
};
