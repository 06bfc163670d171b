// The end of a local run: the pay-out, the stats, new characters unlocked by a best streak, the
// game-over panel two seconds later, and tripling the rewards through the store.
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "economy/StoreManager.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/PlayerScript.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "ui/NotiBallsManager.h"
#include "ui/PopUpManager.h"

namespace {
// Seconds between the local death and the game-over panel.
constexpr float kGameOverDelay = 2.0f;
// Shortest streak that offers the tripling: a run of 1 hides the button, a run of 2 shows it.
constexpr int32_t kTriplingFromStreak = 2;
}  // namespace

// Sets the colour along with the text, because the tripled colour would otherwise stay on the
// labels; OnDeath puts the normal colours back this way. A null label is skipped.
void GameManager::SetRewardText(engine::ui::Text* text, const std::string& value, engine::Color color) {
    if (!text) return;
    text->text = value;
    text->style.color = color;
}

void GameManager::OnDeath(PlayerScript* killer) {
    const int32_t s = yourKillstreak, c = coinsCollectedThisGame, x = xpCollectedThisGame;

    summary.runsEnded.push_back({s, c, x});
    // Without a killer the camera keeps following what it already had, and the spectating name is
    // left empty.
    if (killer) cameraObjectToFollow = &killer->object();
    localPlayer.alive = false;
    localRunEnded = true;
    respawningIn = kRespawnWait;
    ShowPanel(ingameAliveUi, false);
    ShowPanel(spectating, true);
    SetText(spectatingNameText, killer ? killer->attachedName : std::string());

    SetRewardText(gameOverCoinsCollectedText, std::to_string(c), gameOverRewardTextCoinsNormalColor);
    SetRewardText(gameOverXpCollectedText, std::to_string(x), gameOverRewardTextXpNormalColor);
    SetText(gameOverScoreText, std::to_string(s));

    CloudManager* cloud = CloudManager::instance;
    // Has to be read before the longest streak is overwritten below, or no character could count
    // as newly reached.
    const int32_t bestBefore = cloud ? cloud->GetStat(std::string(CloudManager::statKeyLongestStreak)) : 0;

    if (auto* cm = CollectionManager::instance) {
        // The run is paid here in full, at the death itself, not when the panel appears;
        // HandleTripleRewards only adds to it.
        cm->ModifyAmount(DocumentKeys::kCurrency, c);
        cm->ModifyAmount(DocumentKeys::kExperience, x);
    }
    if (cloud) {
        if (s > 0) cloud->AddWinnings(s);
        cloud->AddStat(std::string(CloudManager::statKeyTotalKills), s, true);
        cloud->AddStat(std::string(CloudManager::statKeyTotalDeaths), 1, true);
        cloud->AddStat(std::string(CloudManager::statKeyGames), 1, true);
        // The longest streak is written only when beaten, and as the streak itself, unlike the
        // running totals above.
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
    // Stops a game-over order still waiting from an earlier death, so that only one can open the
    // panel.
    StopSequence(deathOrderHandle_);
    deathOrderHandle_ = StartSequence(OnDeathOrderSequence(s));
}

// Takes the streak by value, since yourKillstreak may have been reset by the time the wait is
// over.
engine::Sequence GameManager::OnDeathOrderSequence(int32_t streak) {
    co_await engine::Wait(kGameOverDelay);
    OnDeathOrder();
    if (gameOverTripleRewardsButton) gameOverTripleRewardsButton->SetActive(streak >= kTriplingFromStreak);
}

void GameManager::OnDeathOrder() {
    ShowPanel(ingameDeadUi, true);
    // Replaces the value set in OnDeath, so the five seconds count from the panel rather than from
    // the death.
    respawningIn = kRespawnWait;
    ShowPanel(gameOverRewardsHolder, true);
}

void GameManager::TripleRewards() {
    if (auto* store = StoreManager::instance) store->BuyProduct(store->GetProductWithId("TripleRewards"));
}

void GameManager::HandleTripleRewards() {
    // Relies on the run's counters standing until OnRespawn zeroes them, so it must run before the
    // next spawn.
    const int32_t c = coinsCollectedThisGame, x = xpCollectedThisGame;
    ShowPanel(gameOverTripleRewardsButton, false);
    if (auto* cm = CollectionManager::instance) {
        // Only two more shares are paid because OnDeath already paid one. For 40 coins, 40 plus 80
        // makes the 120 that the label shows as 3 * c.
        cm->ModifyAmount(DocumentKeys::kExperience, 2 * x);
        cm->ModifyAmount(DocumentKeys::kCurrency, 2 * c);
    }
    SetRewardText(gameOverCoinsCollectedText, "+" + std::to_string(3 * c), gameOverRewardTextTripleColor);
    SetRewardText(gameOverXpCollectedText, "+" + std::to_string(3 * x), gameOverRewardTextTripleColor);
    // Gives the player the full wait again to read the new figures, but does not revive a
    // countdown that has already run out.
    if (respawningIn > 0) respawningIn = kRespawnWait;
    if (PopUpManager::instance) PopUpManager::instance->ShowPopUpMessage("Rewards tripled!");
}
