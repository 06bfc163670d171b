/*
 * Turns experience into player levels, draws the level progress in the top bar and pays the
 * rewards for levels reached. Levels wait in levelsUnlocked; ShowNewLevelAndRewards takes one off,
 * publishes it through newLevelView and newLevelChanged, then pays it, and ContinueFromNewLevel
 * repeats this until the queue is empty. The last paid level is kept in the cloud data, from which
 * QueueOwedLevels refills an empty queue.
 */
#include "progression/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBallsManager.h"

LevelManager* LevelManager::instance = nullptr;

LevelManager::LevelManager() {
    instance = this;
    // Each level takes 100 more experience than the one before: 0, 100, 300, 600, ...
    int32_t total = 0;
    int32_t step = 0;
    for (int32_t i = 0; i < kLevelCount; ++i) {
        // Entry i is the experience at which level i + 1 starts. Adding the step before raising it
        // makes the first entry 0, so a new player is at level 1.
        total += step;
        experienceTable.push_back(total);
        step += 100;
    }
}

LevelManager::~LevelManager() {
    // A newer manager may have taken over the pointer, which then must stay.
    if (instance == this) instance = nullptr;
}

// Counts the thresholds already reached: 250 passes 0 and 100, giving level 2, and exactly 300
// gives level 3. Negative experience gives 0, and the result can't exceed the table's size.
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

// Experience gained since the level began: 250 at level 2 gives 250 - 100 = 150. Levels outside
// the table give 0.
int32_t LevelManager::GetVisualisedCurrentXp(int32_t xp, int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) > experienceTable.size()) return 0;
    return xp - experienceTable[static_cast<size_t>(level - 1)];
}

int32_t LevelManager::GetVisualisedGoalXp(int32_t level) const {
    // The last level is refused as well, since it has no next entry to subtract from. Level 2
    // gives 300 - 100 = 200.
    if (level < 1 || static_cast<size_t>(level) >= experienceTable.size()) return 0;
    return experienceTable[static_cast<size_t>(level)] - experienceTable[static_cast<size_t>(level - 1)];
}

void LevelManager::UpdateTopBarLevel() {
    const int32_t level = GetPlayerLevel();
    if (topBarLevelText) topBarLevelText->text = std::to_string(level);
    std::string xpText = "MAX";
    float scale = 1;
    // At the last level the text stays "MAX" with a full bar. Below it, 250 experience reads
    // "150/200" and scales the bar to 0.75.
    if (static_cast<size_t>(level) < experienceTable.size()) {
        const int32_t xp =
            CollectionManager::instance ? CollectionManager::instance->RequestAmount(DocumentKeys::kExperience) : 0;
        const int32_t current = GetVisualisedCurrentXp(xp, level);
        const int32_t goal = GetVisualisedGoalXp(level);
        xpText = std::to_string(current) + "/" + std::to_string(goal);
        scale = goal > 0 ? static_cast<float>(current) / static_cast<float>(goal) : 0;
    }
    if (topBarXpText) topBarXpText->text = xpText;
    if (topBarXpBarToScale) topBarXpBarToScale->SetLocalScale({scale, 1});
}

void LevelManager::AddLevelToNewLevels(int32_t level) { levelsUnlocked.push_back(level); }

// On the first level-up ever recorded, the old level is stored as paid. Without that, GetPaidLevel
// would fall back to the current level and the new one would never count as owed.
void LevelManager::LevelReached(int32_t oldLevel, int32_t newLevel) {
    if (CloudManager* cloud = CloudManager::instance; cloud && cloud->Read(DocumentKeys::kLevelsPaid).is_null())
        cloud->Write(DocumentKeys::kLevelsPaid, oldLevel);
    AddLevelToNewLevels(newLevel);
}

// With no record, the current level counts as paid, so an existing player isn't given rewards for
// all earlier levels at once.
int32_t LevelManager::GetPaidLevel() const {
    const Value paid = CloudManager::instance ? CloudManager::instance->Read(DocumentKeys::kLevelsPaid) : Value();
    return paid.is_null() ? GetPlayerLevel() : ValueToInt32(paid);
}

void LevelManager::QueueOwedLevels() {
    // A filled queue is left alone so that no level is queued twice, and before the cloud data has
    // loaded the paid level can't be relied on.
    if (!levelsUnlocked.empty() || !CloudManager::instance || !CloudManager::instance->IsLoaded()) return;
    const int32_t level = GetPlayerLevel();
    // Level 1 is never owed. Paid level 3 and player level 5 queue 4 and 5; paid level 0 starts at
    // 2.
    for (int32_t l = std::max(GetPaidLevel(), 1) + 1; l <= level; ++l) AddLevelToNewLevels(l);
}

void LevelManager::CheckForNewLevels() {
    QueueOwedLevels();
    if (!levelsUnlocked.empty()) ShowNewLevelAndRewards(levelsUnlocked.front());
}

// Level 4 gives 40 of the currency, 1 of the special currency and an entry for each weapon that
// unlocks at 4. Item entries point into the definitions' lists, which must stay in place while the
// rewards are used.
std::vector<LevelManager::Reward> LevelManager::GetLevelRewards(int32_t level) const {
    std::vector<Reward> rewards{{DocumentKeys::kCurrency, 10 * level, nullptr},
                                {DocumentKeys::kSpecialCurrency, 1, nullptr}};
    if (const DefinitionsManager* defs = DefinitionsManager::instance)
        for (const auto* list : {&defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3})
            for (const auto& weapon : *list)
                if (weapon.unlockLevelRequirement == level) rewards.push_back({"Item", 1, &weapon});
    return rewards;
}

// `level` is taken by value because callers pass the queue's front entry, which is erased here.
// The stored paid level only ever rises, so showing an older level again doesn't lower it.
void LevelManager::ShowNewLevelAndRewards(int32_t level) {
    // The front entry goes whatever it holds: the screen is for `level`.
    if (!levelsUnlocked.empty()) levelsUnlocked.erase(levelsUnlocked.begin());

    newLevelView.shown = true;
    newLevelView.oldLevel = level - 1;
    newLevelView.newLevel = level;
    newLevelView.rewards = GetLevelRewards(level);
    ++newLevelView.shows;
    // Fires before the amounts are added, so listeners see the new view while the balances are
    // still the old ones.
    newLevelChanged.Fire();

    CollectionManager* collection = CollectionManager::instance;
    for (const Reward& reward : newLevelView.rewards) {
        if (reward.type == "Item") {
            // Nothing goes to the inventory: an unlocked weapon is usable as it is.
            if (NotiBallsManager::instance) NotiBallsManager::instance->HandleNewItems(reward.item, true);
        } else if (collection) {
            // For these rewards the type is also the document key of the amount to change.
            collection->ModifyAmount(reward.type, reward.amount);
        }
    }
    // In the same frame as the rewards, so both reach the same save.
    if (CloudManager* cloud = CloudManager::instance; cloud && level > GetPaidLevel())
        cloud->Write(DocumentKeys::kLevelsPaid, level);
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->levelUpSound, 0.5f);
}

// Reports the view as closed only when nothing waits; otherwise the next level replaces the
// current one without a close in between.
void LevelManager::ContinueFromNewLevel() {
    if (levelsUnlocked.empty()) {
        newLevelView.shown = false;
        newLevelChanged.Fire();
        return;
    }
    ShowNewLevelAndRewards(levelsUnlocked.front());
}

void LevelManager::XpGainText() {
    if (CollectionManager::instance) CollectionManager::instance->ModifyAmount(DocumentKeys::kExperience, 50);
}
