#include "account/ServerClock.h"

#include <chrono>

#include "account/AccountServices.h"
#include "platform/db/DocumentDatabase.h"

namespace {

int64_t DeviceNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int64_t ServerClock::GetServerTime() const {
    if (serverClock) return serverClock();
    return DeviceNowMs() + serverTimeOffsetMs;
}

void ServerClock::SyncServerTime() {
    if (!services_.db) return;
    const int64_t askedAt = DeviceNowMs();
    std::weak_ptr<bool> alive = alive_;
    services_.db->ServerTime([this, alive, askedAt](platform::TimeResult result) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!result.ok) {
            AccountLog("CloudManager: reading the server clock failed: " + result.error);
            return;
        }
        // The answer arrives a frame late; the middle of the wait is the best guess of when it was read.
        serverTimeOffsetMs = result.unixMs - (askedAt + DeviceNowMs()) / 2;
    });
}

std::string ServerClock::DateKeyAt(int64_t unixMs, bool current) {
    using namespace std::chrono;
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(unixMs)));
    year_month_day date{day};
    // Back by the day of the month plus a fortnight and a day: always inside the month before.
    if (!current) date = year_month_day{day - days(static_cast<unsigned>(date.day()) + 15)};
    const unsigned month = static_cast<unsigned>(date.month());
    return std::to_string(static_cast<int>(date.year())) + (month < 10 ? "0" : "") + std::to_string(month);
}
