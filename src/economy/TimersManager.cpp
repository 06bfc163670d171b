/*
 * Refills the timed allowances from a loop that runs once a second, and turns the time left into
 * label texts. The player document is the source for both fields; the refill times are also
 * cached, and the tick and GetTimeLeft read only that cache. Writes go through SetMiscTimerInfo,
 * which reloads the cache afterwards. SubLoaded has to run before the first tick that passes the
 * sign-in check, since a cached 0 counts as expired and would refill every type.
 */
#include "economy/TimersManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "engine/core/Sequence.h"
#include "engine/core/WallClock.h"
#include "progression/NotiBallsManager.h"

TimersManager* TimersManager::instance = nullptr;

namespace {
// The names must also be in miscTimerTypes. An unknown one would read as time 0, have its write
// rejected and so come due again on every tick.
constexpr std::array<const char*, 4> kVisitOrder{"DiamondAd", "CoinAd", "FreeSpinner", "AdSpinner"};
}  // namespace

TimersManager::TimersManager(const engine::WallClock* clock) : clock_(clock ? clock : &engine::WallClock::System()) {
    instance = this;
}

TimersManager::~TimersManager() {
    // A newer manager may have taken the pointer over; destroying the older one must not clear it.
    if (instance == this) instance = nullptr;
}

void TimersManager::SetClock(const engine::WallClock* clock) { clock_ = clock ? clock : &engine::WallClock::System(); }

void TimersManager::Start() { StartSequence(TickLoop()); }

engine::Sequence TimersManager::TickLoop() {
    for (;;) {
        TimersUpdateLoop();
        co_await engine::Wait(1.0f);
    }
}

int TimersManager::IndexOf(std::string_view type) const {
    for (size_t i = 0; i < miscTimerTypes.size(); ++i)
        if (miscTimerTypes[i] == type) return static_cast<int>(i);
    return -1;
}

int64_t TimersManager::GetCurrentTime() const {
    return clock_->NowTicks() + int64_t{testSeconds} * engine::kTicksPerSecond;
}

// A missing entry gives 0, which as a time is long past, so a new player's timers are filled by
// the first tick.
int64_t TimersManager::GetMiscTimerInfo(const std::string& timerType, const std::string& infoType) const {
    if (!CloudManager::instance) return 0;
    const Value* timers = CloudManager::instance->Find(DocumentKeys::kTimers);
    const Value* entry = timers ? FindField(*timers, timerType) : nullptr;
    if (!entry) return 0;
    const Value* field = FindField(*entry, infoType);
    return field ? ValueToInt64(*field) : 0;
}

void TimersManager::SetMiscTimerInfo(const std::string& timerType, const std::string& infoType, int64_t newState) {
    if (IndexOf(timerType) < 0) {
        std::fprintf(stderr, "Unexpected timer type %s\n", timerType.c_str());
        return;
    }
    if (infoType != "Time" && infoType != "Amount") {
        std::fprintf(stderr, "Unexpected info type %s\n", infoType.c_str());
        return;
    }
    if (!CloudManager::instance) return;
    // The whole map is read, changed in one field and written back, so the other timers and this
    // timer's other field survive.
    Value timers = ValueAsMap(CloudManager::instance->Read(DocumentKeys::kTimers));
    // A type stored as something other than a map (never written by us) starts over as a map.
    Value entry = ValueAsMap(timers.contains(timerType) ? timers[timerType] : Value());
    entry[infoType] = newState;
    timers[timerType] = std::move(entry);
    CloudManager::instance->Write(DocumentKeys::kTimers, std::move(timers));
    SetCachedTicks();
}

void TimersManager::SetCachedTicks() {
    for (size_t i = 0; i < miscTimerTypes.size(); ++i)
        miscTimerCachedTicks[i] = GetMiscTimerInfo(miscTimerTypes[i], "Time");
}

int64_t TimersManager::GetCachedTicks(const std::string& timerType) const {
    const int i = IndexOf(timerType);
    if (i < 0) {
        std::fprintf(stderr, "Unexpected timer type\n");
        return 0;
    }
    return miscTimerCachedTicks[static_cast<size_t>(i)];
}

int32_t TimersManager::GetTimeLeft(const std::string& type) const {
    if (IndexOf(type) < 0) return 0;
    // Division drops the fraction: 1.9 seconds give 1, and the last part of a second already gives
    // 0. The clamp comes before the narrowing, so a far-off time cannot wrap.
    const int64_t left = (GetCachedTicks(type) - GetCurrentTime()) / engine::kTicksPerSecond;
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
}

// Leaves "Time" alone, so spending a use does not postpone the refill.
void TimersManager::ConsumeMiscTimer(const std::string& timerType) {
    SetMiscTimerInfo(timerType, "Amount", std::max<int64_t>(0, GetMiscTimerInfo(timerType, "Amount") - 1));
}

// The amount is set, not added, so unused uses do not pile up. The refreshes follow the write
// because they are to show the new amount.
void TimersManager::HandleTimer(const std::string& type, const std::string& actionType) {
    if (actionType != "Ready") return;
    const bool spinner = type == "FreeSpinner" || type == "AdSpinner";
    if (type == "FreeSpinner") SetMiscTimerInfo(type, "Amount", 1);
    if (type == "AdSpinner") SetMiscTimerInfo(type, "Amount", 3);
    if (type == "DiamondAd" || type == "CoinAd") SetMiscTimerInfo(type, "Amount", 2);
    if (spinner) {
        if (auto* store = StoreManager::instance; store && store->IsStoreOpen()) store->UpdateStore();
        if (auto* spinners = SpinnerManager::instance) {
            spinners->UpdateSpinnerScreen();
            spinners->UpdateSpinnerSideButton();  // the menu's wheel badge is one of the badges
        }
    }
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

// 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second: "1d 1h " when limited, "1d 1h 1m
// 1s" otherwise. Zero units below the largest stay, so 3600 limited gives "1h 0m".
std::string TimersManager::FloatIntoTime(float entrySeconds, bool limited) {
    if (entrySeconds < 0) return "-";
    const int64_t t = static_cast<int64_t>(entrySeconds);
    const int64_t d = t / 86400;
    const int64_t h = (t - d * 86400) / 3600;
    const int64_t rest = t - d * 86400 - h * 3600;
    const int64_t m = rest / 60, s = rest % 60;
    auto n = [](int64_t v) { return std::to_string(v); };
    if (t >= 86400) return limited ? n(d) + "d " + n(h) + "h " : n(d) + "d " + n(h) + "h " + n(m) + "m " + n(s) + "s";
    if (h >= 1) return limited ? n(h) + "h " + n(m) + "m" : n(h) + "h " + n(m) + "m" + " " + n(s) + "s";
    if (m >= 1) return n(m) + "m " + n(s) + "s";
    return n(s) + "s";
}

void TimersManager::SubLoaded() {
    ++subLoadedCount;
    SetCachedTicks();
}

void TimersManager::TimersUpdateLoop() {
    CloudManager* cloud = CloudManager::instance;
    if (!cloud || !cloud->IsAuthenticated() || !cloud->IsLoaded()) return;
    ++ticksRun;
    // Read once, so that the boundaries and the expiry checks all use the same moment.
    const int64_t now = GetCurrentTime();
    const int64_t toMidnight = engine::NextMidnight(now) - now;
    const int64_t toMonthEnd = engine::NextMonthStart(now) - now;
    const int64_t toHour = engine::NextHour(now) - now;
    for (const char* type : kVisitOrder) {
        if (now <= GetCachedTicks(type)) continue;
        const bool daily = std::string_view(type) == "FreeSpinner";
        // Refills follow clock boundaries, not the previous refill. An hourly timer found expired
        // at 18:05 is set to 19:00 and refilled once, however many hours were missed.
        SetMiscTimerInfo(type, "Time", now + (daily ? toMidnight : toHour));
        HandleTimer(type, "Ready");
    }
    // Both spinner types share one countdown, which shows whichever refill comes first.
    const float spinnerLeft = static_cast<float>(std::min(GetTimeLeft("FreeSpinner"), GetTimeLeft("AdSpinner")));
    view_.storeSpinnerTimerText = FloatIntoTime(spinnerLeft, true);
    view_.spinnerScreenSpinnerTimerText = view_.storeSpinnerTimerText;
    view_.leaderboardTimeLeftText = FloatIntoTime(static_cast<float>(toMonthEnd / engine::kTicksPerSecond), true);
    viewChanged.Fire();
}
