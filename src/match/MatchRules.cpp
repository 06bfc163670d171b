/*
 * Bends an ordinary match to the rules set: one function swaps the drawn map index for that of a
 * named map, the other dresses the bots in the local player's gear. A rule left at its default, or
 * one that cannot be met, changes nothing.
 */
#include "match/MatchRules.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "match/GameManager.h"
#include "match/MapScript.h"

int MatchRules::PickMap(const GameManager& gm, int drawn) const {
    if (mapName.empty() || !gm.mapsHolder) return drawn;
    for (size_t i = 0; i < gm.mapsHolder->childCount(); ++i)
        if (const auto* map = gm.mapsHolder->child(i)->GetBehaviour<MapScript>(); map && map->data.name == mapName)
            return static_cast<int>(i);
    std::fprintf(stderr, "No map named %s: playing the one drawn\n", mapName.c_str());
    return drawn;
}

void MatchRules::ApplyToRoster(GameManager& gm) const {
    if (!sameGear) return;
    const GameManager::Player& local = gm.localPlayer;
    // All five pieces are checked before the loop, so no bot ends up half dressed.
    if (!local.character || !local.weapon0 || !local.weapon1 || !local.weapon2 || !local.weapon3) {
        std::fprintf(stderr, "No complete local loadout to dress the bots in: they keep their own\n");
        return;
    }
    for (GameManager::Player* p : gm.players) {
        if (!p->bot) continue;
        p->character = local.character;
        p->weapon0 = local.weapon0;
        p->weapon1 = local.weapon1;
        p->weapon2 = local.weapon2;
        p->weapon3 = local.weapon3;
        p->weapon0level = p->weapon1level = p->weapon2level = p->weapon3level = 0;
    }
}
