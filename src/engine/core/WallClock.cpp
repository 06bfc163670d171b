/*
 * Converts between calendar fields and a single tick count, and reads the system's local time in
 * that form. ToTicks and FromTicks go through a day number, and the boundary functions cut a
 * moment down to its day, hour or month and step on from there.
 */
#include "engine/core/WallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Days since 1 January of year 1 for a civil date (the usual era arithmetic on March-based years).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years start in March here, so January and February count to the year before and a leap day
    // falls at the year's end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr int64_t kDaysToYear1 = 306;  // 0000-03-01 to 0001-01-01
    // For 1 January of year 1, y becomes 0 and doy is 306, so the result is day 0.
    return era * 146097 + doe - kDaysToYear1;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is a 29 February: 1459 / 365 keeps
    // it in year 3, where 1460 / 365 would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

class SystemWallClock final : public WallClock {
public:
    int64_t NowTicks() const override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&seconds, &local);
        // to_time_t may round up on some libraries, which makes this negative; the fraction then
        // counts as 0.
        const auto sub = duration_cast<nanoseconds>(now - system_clock::from_time_t(seconds)).count();
        LocalDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
                        local.tm_min,         local.tm_sec,     sub >= 0 ? sub / 100 : 0};
        return ToTicks(t);
    }
};

}  // namespace

int64_t ToTicks(const LocalDateTime& t) {
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    return days * kTicksPerDay + (int64_t{t.hour} * 3600 + t.minute * 60 + t.second) * kTicksPerSecond + t.subTicks;
}

LocalDateTime FromTicks(int64_t ticks) {
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    // Division truncates toward zero, so moments before year 1 need a borrow: tick -1 becomes day
    // -1 with the last tick of that day.
    if (rest < 0) {
        rest += kTicksPerDay;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    const int64_t secs = rest / kTicksPerSecond;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    t.subTicks = rest % kTicksPerSecond;
    return t;
}

int64_t NextMidnight(int64_t ticks) {
    LocalDateTime t = FromTicks(ticks);
    // The omitted time fields default to 0. Exactly at midnight, the result is a full day later.
    return ToTicks({t.year, t.month, t.day}) + kTicksPerDay;
}

int64_t NextHour(int64_t ticks) {
    LocalDateTime t = FromTicks(ticks);
    // From 23:30 this adds an hour to 23:00, and the tick count carries into the next day by
    // itself.
    return ToTicks({t.year, t.month, t.day, t.hour}) + 3600 * kTicksPerSecond;
}

int64_t NextMonthStart(int64_t ticks) {
    LocalDateTime t = FromTicks(ticks);
    return t.month == 12 ? ToTicks({t.year + 1, 1, 1}) : ToTicks({t.year, t.month + 1, 1});
}

const WallClock& WallClock::System() {
    static const SystemWallClock clock;
    return clock;
}

}  // namespace engine
