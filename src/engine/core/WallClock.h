#pragma once
// The device's local wall clock, as a service the game asks and a test can set. Readings are ticks:
// 100-nanosecond steps since 00:00:00 on 1 January of year 1 (proleptic Gregorian calendar),
// counted on the local wall clock with no time zone attached.
#include <cstdint>

namespace engine {

constexpr int64_t kTicksPerSecond = 10'000'000;

struct LocalDateTime {
    int year = 1, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int64_t subTicks = 0;  // ticks inside the second
};

int64_t ToTicks(const LocalDateTime& t);
LocalDateTime FromTicks(int64_t ticks);
// Calendar boundaries after the moment `ticks`: the next midnight, the next whole hour, the first
// of the next month (each strictly later than `ticks`' day, hour and month).
int64_t NextMidnight(int64_t ticks);
int64_t NextHour(int64_t ticks);
int64_t NextMonthStart(int64_t ticks);

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual int64_t NowTicks() const = 0;
    // The device's own clock.
    static const WallClock& System();
};

// A clock that stands where it is put: tests move it across midnight, back in time, days ahead.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(int64_t ticks = 0) : ticks_(ticks) {}
    int64_t NowTicks() const override { return ticks_; }
    void Set(int64_t ticks) { ticks_ = ticks; }
    void Set(const LocalDateTime& t) { ticks_ = ToTicks(t); }
    void AdvanceSeconds(double seconds) { ticks_ += static_cast<int64_t>(seconds * kTicksPerSecond); }

private:
    int64_t ticks_;
};

}  // namespace engine
