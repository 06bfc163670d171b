#pragma once
// Wall-clock allowances: free wheel spins, advert wheel spins and the advert-bound store products.
// Each timer type keeps a refill moment ("Time", local clock ticks) and the uses left ("Amount")
// under "Timers" in the player document; a once-a-second tick refills expired ones and writes the
// countdown labels, which screens read from the view.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class WallClock;
}

class TimersManager : public engine::Behaviour {
public:
    static TimersManager* instance;
    static constexpr size_t kTypeCount = 4;

    // The clock is the device's unless a test hands its own (it must outlive the manager).
    explicit TimersManager(const engine::WallClock* clock = nullptr);
    ~TimersManager() override;

    void Start() override;
    // Another clock from now on (it must outlive the manager); null goes back to the device's.
    void SetClock(const engine::WallClock* clock);

    // Local clock now plus testSeconds, in ticks.
    int64_t GetCurrentTime() const;
    // Field "Time" or "Amount" of a timer; 0 when the entry, the type or the field is missing.
    int64_t GetMiscTimerInfo(const std::string& timerType, const std::string& infoType) const;
    // Validated write of one field; an unknown type or field is logged and changes nothing.
    void SetMiscTimerInfo(const std::string& timerType, const std::string& infoType, int64_t newState);
    void SetCachedTicks();
    int64_t GetCachedTicks(const std::string& timerType) const;
    // Whole seconds until the type's cached "Time"; never negative, 0 for an unknown type.
    int32_t GetTimeLeft(const std::string& type) const;
    // One use spent; never below 0.
    void ConsumeMiscTimer(const std::string& timerType);
    // Only "Ready" acts: the refill of the type, then the refreshes of what shows it.
    void HandleTimer(const std::string& type, const std::string& actionType);
    // Countdown text: "1d 1h " / "1h 2m" / "2m 5s" / "59s" (limited), "-" below 0.
    static std::string FloatIntoTime(float entrySeconds, bool limited);

    // Load hook, first of them all: fills the cache from the document.
    void SubLoaded();
    // The tick: refills and labels. Does nothing before sign-in and load.
    void TimersUpdateLoop();

    // What the countdown labels show, refreshed by every tick that runs.
    struct View {
        std::string storeSpinnerTimerText;
        std::string spinnerScreenSpinnerTimerText;
        std::string leaderboardTimeLeftText;
    };
    const View& view() const { return view_; }
    engine::Event<> viewChanged;

    std::array<std::string, kTypeCount> miscTimerTypes{"FreeSpinner", "AdSpinner", "DiamondAd", "CoinAd"};
    std::array<int64_t, kTypeCount> miscTimerCachedTicks{};
    int32_t testSeconds = 0;

    int subLoadedCount = 0;
    int ticksRun = 0;  // ticks that went past the sign-in check

private:
    engine::Sequence TickLoop();
    int IndexOf(std::string_view type) const;

    const engine::WallClock* clock_;
    View view_;
};
