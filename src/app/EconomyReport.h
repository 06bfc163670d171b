#pragma once
// The economy's part of the closing summary: every purchase with what it credited, every spin,
// every advert and how it ended, the offer screens opened and the stored "Timers" entry.
#include <nlohmann/json.hpp>

class StoreManager;
class SpinnerManager;
class AdsManager;

struct EconomyReport {
    // Any of the managers may be missing.
    static nlohmann::ordered_json Summary(const StoreManager* store, const SpinnerManager* spinners,
                                          const AdsManager* ads);
    static void Print(const nlohmann::ordered_json& e);
};
