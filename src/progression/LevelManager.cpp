#include "progression/LevelManager.h"

#include <cstdio>

#include "account/DocumentKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/LevelUpScreen.h"
#include "ui/NotiBallsManager.h"

LevelManager* LevelManager::instance = nullptr;

LevelManager::LevelManager() {
    instance = this;
    // Each level takes 100 more experience than the one before: 0, 100, 300, 600, ...
    int32_t total = 0;
    int32_t step = 0;
    for (int32_t i = 0; i < kLevelCount; ++i) {
        total += step;
        experienceTable.push_back(total);
        step += 100;
    }
}

LevelManager::~LevelManager() {
    if (instance == this) instance = nullptr;
}

int32_t LevelManager::GetLevelWithXp(int32_t xp) const {
    int32_t level = 0;
    for (int32_t need : experienceTable)
        if (need <= xp) ++level;
    return level;
}

int32_t LevelManager::GetPlayerLevel() const {
    const int32_t xp =
        CollectionManager::instance ? CollectionManager::instance->RequestAmount(DocumentKeys::kExperience) : 0;
    return GetLevelWithXp(xp);
}

int32_t LevelManager::GetVisualisedCurrentXp(int32_t xp, int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) > experienceTable.size()) return 0;
    return xp - experienceTable[static_cast<size_t>(level - 1)];
}

int32_t LevelManager::GetVisualisedGoalXp(int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) >= experienceTable.size()) return 0;
    return experienceTable[static_cast<size_t>(level)] - experienceTable[static_cast<size_t>(level - 1)];
}

void LevelManager::UpdateTopBarLevel() {
    const int32_t level = GetPlayerLevel();
    if (topBarLevelText) topBarLevelText->text = std::to_string(level);
    std::string xpText = "MAX";
    float scale = 1;
    if (static_cast<size_t>(level) < experienceTable.size()) {
        const int32_t xp =
            CollectionManager::instance ? CollectionManager::instance->RequestAmount(DocumentKeys::kExperience) : 0;
        const int32_t current = GetVisualisedCurrentXp(xp, level);
        const int32_t goal = GetVisualisedGoalXp(level);
        xpText = std::to_string(current) + "/" + std::to_string(goal);
        scale = goal > 0 ? static_cast<float>(current) / static_cast<float>(goal) : 0;
    }
    if (topBarXpText) topBarXpText->text = xpText;
    if (topBarXpBarToScale) topBarXpBarToScale->localScale = {scale, 1};
}

void LevelManager::AddLevelToNewLevels(int32_t level) { levelsUnlocked.push_back(level); }

void LevelManager::CheckForNewLevels() {
    if (!levelsUnlocked.empty()) ShowNewLevelAndRewards(levelsUnlocked.front());
}

std::vector<LevelManager::Reward> LevelManager::GetLevelRewards(int32_t level) const {
    std::vector<Reward> rewards{{DocumentKeys::kCurrency, 10 * level, nullptr},
                                {DocumentKeys::kSpecialCurrency, 1, nullptr}};
    if (const DefinitionsManager* defs = DefinitionsManager::instance)
        for (const auto* list : {&defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3})
            for (const auto& weapon : *list)
                if (weapon.unlockLevelRequirement == level) rewards.push_back({"Item", 1, &weapon});
    return rewards;
}

void LevelManager::ShowNewLevelAndRewards(int32_t level) {
    if (newLevelScreen) newLevelScreen->SetActive(true);
    if (newLevelOldLevel) newLevelOldLevel->text = std::to_string(level - 1);
    if (newLevelNewLevel) newLevelNewLevel->text = std::to_string(level);
    if (newLevelAnim) {
        newLevelAnim->Stop();
        newLevelAnim->Play(kNewLevelClip);
    }
    // The front entry goes whatever it holds: the screen is for `level`.
    if (!levelsUnlocked.empty()) levelsUnlocked.erase(levelsUnlocked.begin());

    const std::vector<Reward> rewards = GetLevelRewards(level);
    if (newLevelRewardsGroup) UtilitiesManager::DisableAllChildren(*newLevelRewardsGroup);
    CollectionManager* collection = CollectionManager::instance;
    const UtilitiesManager* utilities = UtilitiesManager::instance;
    for (const Reward& reward : rewards) {
        RewardElement* card = nullptr;
        if (newLevelRewardsGroup) {
            const bool pooled = [&] {
                for (size_t i = 0; i < newLevelRewardsGroup->childCount(); ++i)
                    if (!newLevelRewardsGroup->child(i)->activeSelf()) return true;
                return false;
            }();
            if (pooled || rewardElementTemplate) {
                engine::SceneObject& o =
                    UtilitiesManager::GetOrInstantiateAvailableChild(*newLevelRewardsGroup, rewardElementTemplate);
                o.SetActive(true);
                card = o.GetBehaviour<RewardElement>();
            } else {
                std::fprintf(stderr, "LevelManager: no reward card template; level %d reward left undrawn\n", level);
            }
        }
        if (card && card->amountText) card->amountText->text = std::to_string(reward.amount);
        if (reward.type == "Item") {
            if (card && card->itemImage) card->itemImage->sprite = reward.item->uiSprite;
            // Nothing goes to the inventory: an unlocked weapon is usable as it is.
            if (NotiBallsManager::instance) NotiBallsManager::instance->HandleNewItems(reward.item, true);
        } else {
            if (card && card->itemImage && utilities)
                card->itemImage->sprite = utilities->ReturnSprite(reward.type, reward.amount);
            if (collection) collection->ModifyAmount(reward.type, reward.amount);
        }
    }
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->levelUpSound, 0.5f);
}

void LevelManager::ContinueFromNewLevel() {
    if (levelsUnlocked.empty()) {
        if (newLevelScreen) newLevelScreen->SetActive(false);
        return;
    }
    ShowNewLevelAndRewards(levelsUnlocked.front());
}

void LevelManager::XpGainText() {
    if (CollectionManager::instance) CollectionManager::instance->ModifyAmount(DocumentKeys::kExperience, 50);
}
