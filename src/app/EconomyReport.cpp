/*
 * Gathers what the economy managers recorded during a run into one JSON object, then prints such
 * an object as text. Summary writes every key even when a manager is missing, and Print relies on
 * that, reading the keys without checking for them.
 */
#include "app/EconomyReport.h"

#include <cstdio>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "app/RunSummary.h"
#include "economy/AdsManager.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"

nlohmann::ordered_json EconomyReport::Summary(const StoreManager* store, const SpinnerManager* spinners,
                                              const AdsManager* ads) {
    using json = nlohmann::ordered_json;
    json e;
    // An ordered_json object keeps its members in a vector, so adding a key can move the earlier
    // ones. Each array is therefore filled before the next key is added; using this reference
    // after that could touch freed memory.
    auto& purchases = e["purchases"] = json::array();
    if (store)
        for (const auto& c : store->credits)
            purchases.push_back({{"product", c.productId}, {"price", c.price}, {"credited", c.credited}});
    auto& spins = e["spins"] = json::array();
    if (spinners)
        for (const auto& sp : spinners->spins)
            spins.push_back({{"section", sp.section}, {"reward", sp.rewardType}, {"amount", sp.rewardAmount}});
    auto& adverts = e["adverts"] = json::array();
    if (ads)
        for (const auto& a : ads->adverts)
            adverts.push_back({{"product", a.productId}, {"result", a.result}, {"credited", a.credited}});
    e["offerScreensOpened"] = store ? store->cantAffordCount : 0;
    const json timers = CloudManager::instance ? CloudManager::instance->Read(DocumentKeys::kTimers) : json();
    // A null entry becomes an empty object, so the summary shows {} for a player without stored
    // timers.
    e["timers"] = timers.is_null() ? json::object() : timers;
    return e;
}

// The get calls throw when a value has another type, so a field changed in Summary must change
// here too.
void EconomyReport::Print(const nlohmann::ordered_json& e) {
    for (const auto& p : e["purchases"]) {
        // The credited texts are joined into one string; an empty one prints as "nothing".
        const std::string lines = RunSummary::JoinTexts(p["credited"]);
        std::printf("purchase: %s for %s, credited %s\n", p["product"].get<std::string>().c_str(),
                    p["price"].get<std::string>().c_str(), lines.empty() ? "nothing" : lines.c_str());
    }
    for (const auto& sp : e["spins"])
        std::printf("spin: section %d, %d %s\n", sp["section"].get<int>(), sp["amount"].get<int>(),
                    sp["reward"].get<std::string>().c_str());
    for (const auto& a : e["adverts"])
        std::printf("advert for %s: %s%s\n", a["product"].get<std::string>().c_str(),
                    a["result"].get<std::string>().c_str(),
                    a["credited"].get<bool>() ? ", credited" : ", nothing credited");
    std::printf("offer screens opened: %d\n", e["offerScreensOpened"].get<int>());
    std::printf("Timers: %s\n", e["timers"].dump().c_str());
}
