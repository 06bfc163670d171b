#pragma once
// The server's clock, which the month keys of the winnings and the boards follow.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AccountServices;

class ServerClock {
public:
    explicit ServerClock(const AccountServices& services) : services_(services) {}
    ~ServerClock() { *alive_ = false; }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    // Now in unix milliseconds, UTC: serverClock when set, else the device clock corrected by
    // the offset SyncServerTime last measured against the database's clock.
    int64_t GetServerTime() const;
    // Asks the database for its clock and keeps the difference to the device clock.
    void SyncServerTime();
    // "yyyymm" of this month, or of the previous one when `current` is false.
    std::string GetServerDateKey(bool current) const { return DateKeyAt(GetServerTime(), current); }
    static std::string DateKeyAt(int64_t unixMs, bool current);

    // Tests and tools set a clock here (unix ms); empty: the device clock.
    std::function<int64_t()> serverClock;
    int64_t serverTimeOffsetMs = 0;

private:
    const AccountServices& services_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
