/*
 * Runs one rewarded advert at a time, from request to credit. A request raises the showing flag,
 * and loading, showing and the outcome then come back as callbacks. A finished show is only stored
 * in fields; Update notices it and starts a sequence that judges it, records it and lowers the
 * flag. Until then the flag turns further requests away, so the pending product id is not replaced
 * midway. A failure is recorded and lowers the flag directly from its callback.
 */
#include "economy/AdsManager.h"

#include <cstdio>

#include "economy/StoreManager.h"
#include "engine/core/Sequence.h"

AdsManager* AdsManager::instance = nullptr;

AdsManager::AdsManager(platform::IAdverts* adverts) : adverts_(adverts) {
    instance = this;
    // The parameter hides the member of the same name: this->adverts is the list of records,
    // adverts_ is the service.
    this->adverts.reserve(kRecordRoom);
    if (adverts_ && !adverts_->IsInitialized()) InitializedAds();
}

AdsManager::~AdsManager() {
    // A newer manager may already have taken the pointer, so only its current holder clears it.
    // Callbacks still pending for this manager then fail their alive test.
    if (instance == this) instance = nullptr;
}

void AdsManager::InitializedAds() {
    rewardedVideoId = rewardedVideoIdAndroid;
    platform::IAdverts::InitializationListener listener;
    listener.onInitializationComplete = [] { std::fprintf(stderr, "Ads init complete\n"); };
    listener.onInitializationFailed = [](const std::string&, const std::string&) {
        std::fprintf(stderr, "Ads init error\n");
    };
    adverts_->Initialize(androidId, testMode, std::move(listener));
}

void AdsManager::SetShowing(bool on) {
    // Listeners hear real changes only; setting the same value again fires nothing.
    if (view_.adShowing == on) return;
    view_.adShowing = on;
    viewChanged.Fire();
}

void AdsManager::Failed(const std::string& what, const std::string& message) {
    std::fprintf(stderr, "%s%s\n", what == kFailedToLoad ? "Failed to load: " : "Show failure: ", message.c_str());
    // The record copies the product id, so this has to come before the id is cleared.
    adverts.push_back({currentlyWatchingRewardedAdForProductId, what, false});
    // Nothing stays pending: a late callback of the failed advert can credit nothing.
    currentlyWatchingRewardedAdForProductId.clear();
    SetShowing(false);
}

void AdsManager::ShowRewardedAd(const std::string& productId) {
    if (view_.adShowing) return;
    std::fprintf(stderr, "Try to load video\n");
    currentlyWatchingRewardedAdForProductId = productId;
    // Raised before the service is checked, so a request without a service fires viewChanged
    // twice: shown, then hidden.
    SetShowing(true);
    if (!adverts_) {
        Failed(kFailedToLoad, "no advertising service");
        return;
    }
    // The manager may be gone when a late callback arrives (a test throws its game away).
    AdsManager* self = this;
    auto alive = [self] { return AdsManager::instance == self; };
    platform::IAdverts::LoadListener load;
    load.onLoaded = [self, alive](const std::string& placement) {
        if (!alive()) return;
        platform::IAdverts::ShowListener show;
        show.onShowFailure = [self, alive](const std::string&, const std::string&, const std::string& message) {
            if (alive()) self->Failed(kFailedToShow, message);
        };
        show.onShowComplete = [self, alive](const std::string& shown, platform::ShowCompletionState state) {
            if (!alive()) return;
            std::fprintf(stderr, "**************************** COMP 0 %s\n", platform::ToString(state));
            self->completedPlacementId = shown;
            self->completedStatus = state;
            // Set after the placement and state, which the completion reads once Update has seen
            // this flag.
            self->adCompleted = true;
        };
        self->adverts_->Show(placement, std::move(show));
    };
    load.onFailedToLoad = [self, alive](const std::string&, const std::string&, const std::string& message) {
        if (alive()) self->Failed(kFailedToLoad, message);
    };
    adverts_->Load(rewardedVideoId, std::move(load));
}

void AdsManager::Update(float) {
    if (!adCompleted) return;
    adCompleted = false;
    StartSequence(Completion());
}

engine::Sequence AdsManager::Completion() {
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitEndOfFrame();
    // No other advert can end meanwhile (none starts while this one shows), so the completion's
    // fields still stand: read in place rather than copied into the sequence.
    const std::string& placement = completedPlacementId;
    const platform::ShowCompletionState state = completedStatus;
    std::fprintf(stderr, "**************************** COMP 1\n");
    Record record{currentlyWatchingRewardedAdForProductId, platform::ToString(state), false};
    // Credit needs all three: watched to the end, the placement that was requested, and a product
    // still pending. A SKIPPED advert is recorded with credited false.
    if (state == platform::ShowCompletionState::COMPLETED && placement == rewardedVideoId &&
        !currentlyWatchingRewardedAdForProductId.empty()) {
        record.credited = true;
        if (auto* store = StoreManager::instance) store->RewardPlayerForAd(currentlyWatchingRewardedAdForProductId);
    }
    adverts.push_back(std::move(record));
    currentlyWatchingRewardedAdForProductId.clear();
    // Comes last because lowering the flag admits the next request, which writes the product id
    // used above.
    SetShowing(false);
}
