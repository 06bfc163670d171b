// Spawning: the body pool, the spawn point farthest from danger, and the local player's spawn.
#include <algorithm>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"

using engine::SceneObject;
using engine::Vec2;
using itemType = DefinitionsManager::itemType;

namespace {
// Starting clearance of a spawn point, which stands if there is no threat to measure against.
constexpr float kNoThreat = 9999;
}

// Hands out a body that is still hidden, reusing the first hidden one in the pool before building
// another. The caller must show it through ResetPlayer, since a body left hidden can be handed out
// again. Returns null without a pool, without a template when one is needed, or when the object
// carries no PlayerScript.
PlayerScript* GameManager::GetNewPlayer(bool my) {
    if (!playerPool) {
        std::fprintf(stderr, "No body pool to take a fighter from\n");
        return nullptr;
    }
    SceneObject* found = nullptr;
    for (size_t i = 0; i < playerPool->childCount(); ++i) {
        SceneObject* c = playerPool->child(i);
        if (!c->activeSelf() && !c->destroyed()) {
            found = c;
            break;
        }
    }
    if (!found) {
        if (!playerTemplate) {
            std::fprintf(stderr, "No fighter template to build a body from\n");
            return nullptr;
        }
        found = &playerTemplate(*playerPool);
        found->SetActive(false);  // ResetPlayer shows it
    }
    auto* body = found->GetBehaviour<PlayerScript>();
    if (!body) {
        std::fprintf(stderr, "Body %s has no PlayerScript\n", found->name.c_str());
        return nullptr;
    }
    // The local body always takes the camera; a bot's body takes it only while there is nothing to
    // follow.
    if (!cameraObjectToFollow || my) cameraObjectToFollow = found;
    return body;
}

// Picks the point whose nearest threat is farthest away. If point A has threats at 3 and 12 and
// point B at 7 and 8, their clearances are 3 and 7, so B wins. A missing map or one without points
// is logged and yields a default position.
Vec2 GameManager::GetSpawnPos() const {
    if (!currentMap || currentMap->spawnPointCount() == 0) {
        std::fprintf(stderr, "The map has no spawn points\n");
        return {};
    }
    const size_t points = currentMap->spawnPointCount();
    // With at most one body shown there is hardly anyone to keep away from, so a random point will
    // do.
    if (GetAlivePlayerCount() <= 1)
        return currentMap->SpawnPointPosition(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points))));

    // Threats: every shown body (the one being placed too, where it last stood) and every pellet
    // in flight. Positions are read once; the scratch list keeps its room between spawns.
    threats_.clear();
    if (playerPool)
        for (size_t b = 0; b < playerPool->childCount(); ++b)
            if (const SceneObject* o = playerPool->child(b); o->activeSelf()) threats_.push_back(o->worldPosition());
    if (activeAmmoPool)
        for (size_t a = 0; a < activeAmmoPool->childCount(); ++a)
            if (const SceneObject* o = activeAmmoPool->child(a); o->activeSelf())
                threats_.push_back(o->worldPosition());

    size_t best = 0;
    // Below any possible distance, so the first point is always accepted, even with a threat
    // standing right on it.
    float bestClearance = -1;
    for (size_t i = 0; i < points; ++i) {
        const Vec2 p = currentMap->SpawnPointPosition(i);
        float clearance = kNoThreat;
        for (Vec2 t : threats_) clearance = std::min(clearance, engine::Distance(p, t));
        // The strict comparison keeps the earlier point on a tie.
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = i;
        }
    }
    return currentMap->SpawnPointPosition(best);
}

void GameManager::OnRespawn() {
    ShowPanel(killstreakTextPop, false);
    streakPopShown = false;

    const itemType slots[4] = {itemType::Weapon0, itemType::Weapon1, itemType::Weapon2, itemType::Weapon3};
    for (int i = 0; i < 4; ++i)
        if (engine::ui::Image* img = ingameWeaponImages[static_cast<size_t>(i)]) {
            const Item* w = SelectedItem(slots[i]);
            // A slot without an item gets a null sprite, so the previous selection's picture does
            // not linger.
            img->sprite = w ? w->uiSprite : nullptr;
        }

    // The last run's takings have to last until here, because tripling reads them after the death.
    coinsCollectedThisGame = 0;
    xpCollectedThisGame = 0;

    if (PlayerScript* body = GetNewPlayer(true)) body->ResetPlayer(true, localPlayer);
    localPlayer.alive = true;
    localRunEnded = false;
    ++summary.localRuns;
    summary.FighterWithId(localPlayer.id, localPlayer.name, false);

    ShowPanel(ingameAliveUi, true);
    ShowPanel(ingameDeadUi, false);
    ShowPanel(spectating, false);

    // Resets the streak, its text and the weapon state together; passing 0 brings up no pop, so
    // the one hidden at the top stays hidden.
    HandleYourkillstreak(0);
}
