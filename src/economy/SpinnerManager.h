#pragma once
// The prize wheel: its reward list and jackpot, the draw (a tier with fixed odds, then a section of
// that tier), the spin on the wheel screen's wheel, the payout, and the state of the wheel screen,
// the store's wheel panel and the menu's wheel button, which those draw from the view.
#include <cstdint>
#include <string>
#include <vector>

#include "economy/StoreManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class SpinnerScript;

class SpinnerManager : public engine::Behaviour {
public:
    static SpinnerManager* instance;

    struct SpinnerReward {
        std::string rewardType;  // a wallet key
        int32_t rewardAmount = 0;
        int32_t rewardTier = 0;
    };

    // What a spin button or panel offers: a price kind (FREE or Ad) or, when nothing is left, the
    // cooldown in its place.
    struct SpinOffer {
        bool available = false;
        StoreManager::PriceView price;
    };
    struct View {
        bool screenShown = false;
        bool exitEnabled = true;
        SpinOffer spinButton;  // the wheel screen's
        SpinOffer storePanel;  // the store's wheel panel
        bool sideButtonShown = false;
        std::string jackpotText;
        std::vector<SpinnerReward> rewards;
        int landings = 0;  // grows at each landing: the winning section's animation plays
        int winningSection = -1;
    };

    SpinnerManager();
    ~SpinnerManager() override;

    void OpenSpinnerScreen(bool instaSpin);
    void CloseSpinnerScreen();
    void PressSpin();
    void SpinSpinner(bool free);
    void UpdateSpinner();
    void UpdateSpinnerScreen();
    void UpdateStoreSpinnerInfo();
    void UpdateSpinnerSideButton();

    // The tier for a draw r in [0, 1000], then the section among that tier's sections.
    static int32_t TierForDraw(float r);
    int32_t SectionForTier(int32_t tier, int drawIndex) const;
    // One draw from the game's generator: a tier, then a section of it.
    int32_t DrawSection(int32_t& tier) const;

    const View& view() const { return view_; }
    engine::Event<> viewChanged;

    std::vector<SpinnerReward> spinnerRewards;
    int32_t cachedJackpot = 0;
    bool spinningInProgress = false;
    std::string winningRewardType;
    int32_t winningRewardInt = 0;
    SpinnerScript* storeSpinner = nullptr;          // the store panel's, which only turns slowly
    SpinnerScript* spinnerScreenSpinner = nullptr;  // the wheel screen's, which spins

    // Every spin paid out, for the run's summary.
    struct SpinRecord {
        int32_t section = 0;
        std::string rewardType;
        int32_t rewardAmount = 0;
    };
    std::vector<SpinRecord> spins;

private:
    void SpinLanded();
    engine::Sequence RewardSequence();
    SpinOffer CurrentOffer() const;

    View view_;
    engine::Subscription landedSubscription_;
    engine::Subscription languageSub_;  // a language change sets the jackpot text again
    // "Win up to 50000<sprite=0>" in the language of the moment.
    void WriteJackpotText(std::string& out) const;
};
