/*
 * Wires the player document and the profile view to the game's managers through callbacks. Each
 * callback looks its manager up when it runs, not when it is connected, so a manager that is
 * absent at that moment is simply passed over.
 */
#include "app/AccountHooks.h"

#include "account/CloudManager.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"

void ConnectAccountHooks(CloudManager& cloud) {
    // The timers first: the wallet and the store read what they restore.
    cloud.document.AddLoadHook([] {
        if (TimersManager::instance) TimersManager::instance->SubLoaded();
    });
    cloud.document.AddLoadHook([] {
        if (CollectionManager::instance) CollectionManager::instance->SubLoaded();
    });
    cloud.document.AddLoadHook([] {
        if (StoreManager::instance) StoreManager::instance->SubLoaded();
    });
    // Turns a bare xp number into what a profile shows. The level comes first because both xp
    // figures are worked out from it; without a LevelManager the profile gets a default
    // LevelProgress.
    cloud.profiles.levelOf = [](int32_t xp) {
        LevelProgress progress;
        if (const LevelManager* levels = LevelManager::instance) {
            progress.level = levels->GetLevelWithXp(xp);
            progress.currentXp = levels->GetVisualisedCurrentXp(xp, progress.level);
            progress.goalXp = levels->GetVisualisedGoalXp(progress.level);
        }
        return progress;
    };
}
