/*
 * Ends the local player's run in two stages. OnDeath records the run, switches the HUD to
 * spectating, and pays out coins, experience and stats at once; a sequence it starts then waits
 * before calling for the dead screen and deciding whether tripling is offered. HandleTripleRewards
 * tops up that payout from the per-run counters in gm_, so these must still hold the finished
 * run's totals when it is called.
 */
#include "match/RunEnd.h"

#include <string>
#include "account/SettingsManager.h"

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "economy/StoreManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/PlayerScript.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "progression/NotiBallsManager.h"
#include "ui/PopUpManager.h"

void RunEnd::SetRewardText(engine::ui::Text* text, const std::string& value, engine::Color color) {
    if (!text) return;
    text->text = value;
    text->style.color = color;
}

void RunEnd::OnDeath(PlayerScript* killer) {
    const int32_t s = gm_.yourKillstreak, c = gm_.coinsCollectedThisGame, x = gm_.xpCollectedThisGame;

    gm_.summary.runsEnded.push_back({s, c, x});
    // Without a killer the camera keeps its current target and the spectated name is blanked.
    if (killer) gm_.cameraObjectToFollow = &killer->object();
    gm_.localPlayer.alive = false;
    gm_.localRunEnded = true;
    gm_.respawningIn = GameManager::kRespawnWait;
    MatchHud::Show(gm_.hud.ingameAliveUi, false);
    MatchHud::Show(gm_.hud.spectating, true);
    MatchHud::SetText(gm_.hud.spectatingNameText, killer ? killer->attachedName : std::string());

    // The normal colours are set on every death because HandleTripleRewards leaves these texts in
    // the tripled colour.
    SetRewardText(gm_.hud.gameOverCoinsCollectedText, std::to_string(c), gm_.gameOverRewardTextCoinsNormalColor);
    SetRewardText(gm_.hud.gameOverXpCollectedText, std::to_string(x), gm_.gameOverRewardTextXpNormalColor);
    MatchHud::SetText(gm_.hud.gameOverScoreText, std::to_string(s));

    CloudManager* cloud = CloudManager::instance;
    // Read before the new record is stored below; afterwards the old best could no longer be told
    // apart from this run's streak.
    const int32_t bestBefore = cloud ? cloud->GetStat(std::string(CloudManager::statKeyLongestStreak)) : 0;

    if (auto* cm = CollectionManager::instance) {
        cm->ModifyAmount(DocumentKeys::kCurrency, c);
        cm->ModifyAmount(DocumentKeys::kExperience, x);
    }
    if (cloud) {
        if (s > 0) cloud->AddWinnings(s);
        cloud->AddStat(std::string(CloudManager::statKeyTotalKills), s, true);
        cloud->AddStat(std::string(CloudManager::statKeyTotalDeaths), 1, true);
        cloud->AddStat(std::string(CloudManager::statKeyGames), 1, true);
        if (cloud->GetStat(std::string(CloudManager::statKeyLongestStreak)) < s) {
            cloud->AddStat(std::string(CloudManager::statKeyLongestStreak), s, false);
            // Characters unlock by best streak: the ones this run reached for the first time are new.
            if (DefinitionsManager::instance && NotiBallsManager::instance)
                for (const auto& character : DefinitionsManager::instance->characters)
                    if (character.unlockLevelRequirement <= s && character.unlockLevelRequirement > bestBefore)
                        NotiBallsManager::instance->HandleNewItems(&character, true);
        }
    }

    if (AudioManager::instance) AudioManager::instance->PlayRequestedClip(AudioManager::instance->deathSound, 0.5f);
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    // The handle holds one sequence, so an earlier one is stopped before its handle is
    // overwritten.
    gm_.StopSequence(gameOverHandle_);
    gameOverHandle_ = gm_.StartSequence(GameOverLater(s));
}

// The streak comes by value, so the button depends on the run that ended even if the counter
// changes during the wait.
engine::Sequence RunEnd::GameOverLater(int32_t streak) {
    co_await engine::Wait(kGameOverDelay);
    gm_.OnDeathOrder();
    if (gm_.hud.gameOverTripleRewardsButton)
        gm_.hud.gameOverTripleRewardsButton->SetActive(streak >= kTriplingFromStreak);
}

void RunEnd::OnDeathOrder() {
    MatchHud::Show(gm_.hud.ingameDeadUi, true);
    MatchHud::SetText(gm_.hud.respawnTitleText, MatchHud::kRespawnTitle);
    // Set again after OnDeath did, so the full wait counts from this screen.
    gm_.respawningIn = GameManager::kRespawnWait;
    MatchHud::Show(gm_.hud.gameOverRewardsHolder, true);
}

void RunEnd::TripleRewards() {
    if (auto* store = StoreManager::instance) store->BuyProduct(store->GetProductWithId("TripleRewards"));
}

void RunEnd::HandleTripleRewards() {
    const int32_t c = gm_.coinsCollectedThisGame, x = gm_.xpCollectedThisGame;
    MatchHud::Show(gm_.hud.gameOverTripleRewardsButton, false);
    if (auto* cm = CollectionManager::instance) {
        // OnDeath already paid one share, so two more make three: 50 coins then and 100 now give
        // the "+150" shown.
        cm->ModifyAmount(DocumentKeys::kExperience, 2 * x);
        cm->ModifyAmount(DocumentKeys::kCurrency, 2 * c);
    }
    SetRewardText(gm_.hud.gameOverCoinsCollectedText, "+" + std::to_string(3 * c), gm_.gameOverRewardTextTripleColor);
    SetRewardText(gm_.hud.gameOverXpCollectedText, "+" + std::to_string(3 * x), gm_.gameOverRewardTextTripleColor);
    // A wait that has already run out is not started again.
    if (gm_.respawningIn > 0) gm_.respawningIn = GameManager::kRespawnWait;
    static const std::string kTripled = "Rewards tripled!";  // made once: it is longer than a short string
    if (PopUpManager::instance) PopUpManager::instance->ShowPopUpMessage(kTripled);
}

// Stops only the delayed screen; rewards paid in OnDeath stay.
void RunEnd::CancelGameOver() { gm_.StopSequence(gameOverHandle_); }
