/*
 * Runs a wheel spin from the offer to the payout and tells the screens through viewChanged.
 * PressSpin only buys a spin product; SpinSpinner draws the result, stores the reward and starts
 * the wheel, whose landed event leads through SpinLanded to RewardSequence, which pays. The result
 * is therefore fixed before the wheel moves. spinningInProgress spans all of this and holds off a
 * new press, a close and a new offer. UpdateSpinner has to come before a spin, as it fills the
 * rewards and makes the wheels.
 */
#include "economy/SpinnerManager.h"

#include <cstdio>

#include "account/SettingsManager.h"
#include "economy/SpinnerScript.h"
#include "economy/TimersManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBallsManager.h"

SpinnerManager* SpinnerManager::instance = nullptr;

namespace {
const std::vector<std::string> kWinUpTo{"Win up to ", "Voita jopa "};

// Without a timers manager the amount is 0, so no spin is on offer.
int64_t TimerAmount(const char* type) {
    return TimersManager::instance ? TimersManager::instance->GetMiscTimerInfo(type, "Amount") : 0;
}
}  // namespace

SpinnerManager::SpinnerManager() {
    instance = this;
    // The text is empty until UpdateSpinner or UpdateStoreSpinnerInfo first writes it; before that
    // there is nothing to translate again.
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] {
        if (view_.jackpotText.empty()) return;
        WriteJackpotText(view_.jackpotText);
        viewChanged.Fire();
    });
}

void SpinnerManager::WriteJackpotText(std::string& out) const {
    // Into the view's own string: the store redraws the wheel's caption after every advert.
    char number[24];
    // The longest int32_t takes 11 characters and the sprite tag 10, so with the closing zero at
    // most 22 of the 24 are used.
    std::snprintf(number, sizeof number, "%lld<sprite=0>", static_cast<long long>(cachedJackpot));
    out = SettingsManager::TranslateRef(kWinUpTo);
    out += number;
}

SpinnerManager::~SpinnerManager() {
    if (instance == this) instance = nullptr;
}

void SpinnerManager::UpdateSpinner() {
    // The position in this list is the wheel section's index. Each tier from 1 to 5 needs an
    // entry, because SpinSpinner uses the drawn index directly; tier 0 sections are shown, but
    // TierForDraw does not return that tier.
    spinnerRewards = {{"Currency", 25, 0},       {"Experience", 500, 3}, {"Currency", 125, 2},
                      {"SpecialCurrency", 5, 1}, {"Currency", 5000, 4},  {"Currency", 25, 0},
                      {"Currency", 250, 3},      {"Currency", 125, 2},   {"SpecialCurrency", 1, 0},
                      {"Currency", 50000, 5}};
    cachedJackpot = 50000;
    // The wheels are this manager's children; made once, on the first redraw.
    if (!spinnerScreenSpinner) {
        spinnerScreenSpinner = &object().CreateChild("SpinnerScreenSpinner").AddBehaviour<SpinnerScript>(false);
        storeSpinner = &object().CreateChild("StoreSpinner").AddBehaviour<SpinnerScript>(true);
        landedSubscription_ = spinnerScreenSpinner->landed.Subscribe([this] { SpinLanded(); });
    }
    view_.rewards = spinnerRewards;
    WriteJackpotText(view_.jackpotText);
    viewChanged.Fire();
}

// A free spin goes before an advert one, the same order as in PressSpin. With neither, available
// stays false and the price keeps its defaults.
SpinnerManager::SpinOffer SpinnerManager::CurrentOffer() const {
    SpinOffer offer;
    if (TimerAmount("FreeSpinner") >= 1) {
        offer.available = true;
        offer.price = StoreManager::UpdateSlot(StoreManager::purchaseType::FREE, 0);
    } else if (TimerAmount("AdSpinner") >= 1) {
        offer.available = true;
        offer.price = StoreManager::UpdateSlot(StoreManager::purchaseType::Ad, 0);
    }
    return offer;
}

void SpinnerManager::UpdateSpinnerScreen() {
    // The offer stays as SpinSpinner left it until RewardSequence clears the flag and calls this
    // again.
    if (spinningInProgress) return;
    view_.spinButton = CurrentOffer();
    viewChanged.Fire();
}

void SpinnerManager::UpdateStoreSpinnerInfo() {
    view_.storePanel = CurrentOffer();
    WriteJackpotText(view_.jackpotText);
    viewChanged.Fire();
}

void SpinnerManager::UpdateSpinnerSideButton() {
    view_.sideButtonShown = TimerAmount("FreeSpinner") > 0;
    viewChanged.Fire();
}

void SpinnerManager::OpenSpinnerScreen(bool instaSpin) {
    if (auto* store = StoreManager::instance) store->ForceCloseOffferScreen();
    if (view_.screenShown) return;
    // Set before the updates, so the listeners they fire already see the screen as shown.
    view_.screenShown = true;
    UpdateSpinner();
    UpdateSpinnerScreen();
    if (instaSpin) PressSpin();
}

void SpinnerManager::CloseSpinnerScreen() {
    if (spinningInProgress) return;
    view_.screenShown = false;
    viewChanged.Fire();
}

void SpinnerManager::PressSpin() {
    auto* store = StoreManager::instance;
    if (!store || spinningInProgress) return;
    if (TimerAmount("FreeSpinner") > 0)
        store->BuyProduct(store->GetProductWithId("FreeSpinner"));
    else if (TimerAmount("AdSpinner") > 0)
        store->BuyProduct(store->GetProductWithId("AdSpinner"));
}

int32_t SpinnerManager::TierForDraw(float r) {
    if (r < 100) return 1;
    if (r < 400) return 2;
    if (r < 985) return 3;
    if (r < 999.5f) return 4;
    return 5;
}

// seen grows only on sections of the tier. With the list in UpdateSpinner, tier 2 and drawIndex 1
// pass section 2 and return 7; -1 means the tier has too few sections.
int32_t SpinnerManager::SectionForTier(int32_t tier, int drawIndex) const {
    int seen = 0;
    for (size_t i = 0; i < spinnerRewards.size(); ++i)
        if (spinnerRewards[i].rewardTier == tier && seen++ == drawIndex) return static_cast<int32_t>(i);
    return -1;
}

int32_t SpinnerManager::DrawSection(int32_t& tier) const {
    tier = TierForDraw(engine::Random::Range(0.0f, 1000.0f));
    int count = 0;
    for (const auto& r : spinnerRewards) count += r.rewardTier == tier;
    return SectionForTier(tier, engine::Random::Range(0, count));
}

void SpinnerManager::SpinSpinner(bool) {
    if (spinnerRewards.empty() || !spinnerScreenSpinner) UpdateSpinner();
    // Raised first, so UpdateSpinnerScreen does nothing if the updates below lead back to it.
    spinningInProgress = true;
    UpdateSpinnerSideButton();
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
    if (auto* store = StoreManager::instance) store->UpdateStore();
    view_.exitEnabled = false;
    view_.spinButton.available = false;

    int32_t tier = 0;
    const int32_t index = DrawSection(tier);
    winningRewardInt = spinnerRewards[static_cast<size_t>(index)].rewardAmount;
    winningRewardType = spinnerRewards[static_cast<size_t>(index)].rewardType;
    view_.winningSection = index;
    viewChanged.Fire();
    spinnerScreenSpinner->Spin(index, tier);
}

void SpinnerManager::SpinLanded() {
    if (auto* audio = AudioManager::instance) {
        audio->PlayRequestedClip(audio->spinnerWinSound, 0.6f);
        const int32_t rarity = spinnerScreenSpinner->winningRarity;
        if (rarity == 4) audio->PlayRequestedClip(audio->spinnerJackpotSound, 0.8f);
        if (rarity == 5) audio->PlayRequestedClip(audio->spinnerJackpotSound2, 0.8f);
    }
    // Counted before the event, because the screen plays the win when this number differs from the
    // last one it saw.
    ++view_.landings;
    viewChanged.Fire();
    StartSequence(RewardSequence());
}

// Pays after the first wait and unlocks after the second. The flags change before
// UpdateSpinnerScreen, which returns early while spinningInProgress is set. The spin is recorded
// even without a wallet.
engine::Sequence SpinnerManager::RewardSequence() {
    co_await engine::Wait(1.0f);
    if (auto* wallet = CollectionManager::instance) wallet->ModifyAmount(winningRewardType, winningRewardInt);
    spins.push_back({view_.winningSection, winningRewardType, winningRewardInt});
    co_await engine::Wait(1.0f);
    spinnerScreenSpinner->BackToIdle();
    view_.exitEnabled = true;
    spinningInProgress = false;
    UpdateSpinnerScreen();
}
