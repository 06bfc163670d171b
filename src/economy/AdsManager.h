#pragma once
// Rewarded adverts: asks the advertising service to load and show a video for a product, and
// credits the product through the store once the service reports it watched to the end. The
// service's callbacks only record; crediting runs from the per-frame poll after two end-of-frame
// waits, on the main thread.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "platform/adverts/IAdverts.h"

class AdsManager : public engine::Behaviour {
public:
    static AdsManager* instance;

    // `adverts` may be null (no service: every request fails at once); it must outlive the manager.
    explicit AdsManager(platform::IAdverts* adverts);
    ~AdsManager() override;

    void Update(float dt) override;

    void ShowRewardedAd(const std::string& productId);
    void InitializedAds();
    bool IsShowing() const { return view_.adShowing; }

    struct View {
        bool adShowing = false;  // the overlay from the request until the advert ends or fails
    };
    const View& view() const { return view_; }
    engine::Event<> viewChanged;

    static constexpr const char* kFailedToLoad = "failed to load";
    static constexpr const char* kFailedToShow = "failed to show";
    // What each advert came to, for the run's summary.
    struct Record {
        std::string productId;
        std::string result;  // "COMPLETED", "SKIPPED", "UNKNOWN", "failed to load", "failed to show"
        bool credited = false;
    };
    std::vector<Record> adverts;
    // Records taken room for at once: a session's adverts then add no growth to the frames they end in.
    static constexpr size_t kRecordRoom = 256;

    bool testMode = true;
    std::string androidId = "pellet-arena-desktop";
    std::string iosId = "pellet-arena-desktop-ios";
    std::string rewardedVideoIdAndroid = "Rewarded_Android";
    std::string rewardedVideoIdIos = "Rewarded_iOS";
    std::string rewardedVideoId;
    std::string currentlyWatchingRewardedAdForProductId;
    bool adCompleted = false;
    std::string completedPlacementId;
    platform::ShowCompletionState completedStatus = platform::ShowCompletionState::UNKNOWN;

private:
    engine::Sequence Completion();
    void SetShowing(bool on);
    void Failed(const std::string& what, const std::string& message);

    platform::IAdverts* adverts_;
    View view_;
};
