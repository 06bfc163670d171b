/*
 * Fills one wheel section from its reward and counts the win flash down to 0, where it stays until
 * PlayWinAnim sets it again.
 */
#include "economy/SpinnerSectionScript.h"

#include <algorithm>

#include "match/UtilitiesManager.h"

void SpinnerSectionScript::Update(float dt) { winAnimLeft = std::max(0.0f, winAnimLeft - dt); }

void SpinnerSectionScript::UpdateThisSectionVisuals(const SpinnerManager::SpinnerReward& reward) {
    rewardAmountText = UtilitiesManager::HandleBigNumbers(reward.rewardAmount, false);
    auto* utilities = UtilitiesManager::instance;
    // A tier without a colour keeps the section's earlier one.
    if (utilities && reward.rewardTier >= 0 && static_cast<size_t>(reward.rewardTier) < utilities->tierColors.size())
        sectionColor = utilities->tierColors[static_cast<size_t>(reward.rewardTier)];
    rewardImage = utilities ? utilities->ReturnSprite(reward.rewardType, reward.rewardAmount) : nullptr;
}
