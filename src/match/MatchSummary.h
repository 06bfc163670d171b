#pragma once
// What one match came to: every fighter's kills and deaths, the local player's runs, the best
// streak and the kings crowned. Kept in arrival order so a seeded match always reads the same.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct MatchSummary {
    struct Fighter {
        std::string id;
        std::string name;
        bool bot = true;
        int32_t kills = 0;
        int32_t deaths = 0;
        bool operator==(const Fighter&) const = default;
    };

    std::vector<Fighter> fighters;  // in the order they first appear
    int32_t localRuns = 0;          // local spawns
    int32_t bestStreak = 0;         // highest streak any fighter reached
    int32_t bestLocalStreak = 0;
    int32_t kills = 0;   // credited kills
    int32_t deaths = 0;  // hits that killed, credited or not
    // Each time the crown went to another fighter: his place in `fighters` (an id copied here
    // would allocate at every crowning).
    std::vector<uint32_t> kings;
    // The local runs that ended by death, with what each paid.
    struct Run {
        int32_t streak = 0;
        int32_t coins = 0;
        int32_t experience = 0;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runsEnded;

    bool operator==(const MatchSummary&) const = default;

    void Clear() { *this = MatchSummary{}; }

    Fighter& FighterWithId(const std::string& id, const std::string& name, bool bot) {
        for (auto& f : fighters)
            if (f.id == id) return f;
        fighters.push_back(Fighter{id, name, bot, 0, 0});
        return fighters.back();
    }
    // Records a crowning; a king not yet among the fighters joins them.
    void Crown(const std::string& id, const std::string& name, bool bot) {
        const Fighter& f = FighterWithId(id, name, bot);
        kings.push_back(static_cast<uint32_t>(&f - fighters.data()));
    }
    std::vector<std::string> KingIds() const {
        std::vector<std::string> ids;
        ids.reserve(kings.size());
        for (uint32_t i : kings) ids.push_back(fighters[i].id);
        return ids;
    }
    const Fighter* Find(const std::string& id) const {
        for (auto& f : fighters)
            if (f.id == id) return &f;
        return nullptr;
    }

    // One line per fighter, then the totals.
    std::string ToText() const {
        std::string s;
        for (const auto& f : fighters)
            s += (f.bot ? "bot " : "you ") + f.name + " (" + f.id + "): " + std::to_string(f.kills) + " kills, " +
                 std::to_string(f.deaths) + " deaths\n";
        s += "kills " + std::to_string(kills) + ", deaths " + std::to_string(deaths) + ", local runs " +
             std::to_string(localRuns) + ", best streak " + std::to_string(bestStreak) + " (yours " +
             std::to_string(bestLocalStreak) + "), kings " + std::to_string(kings.size()) + "\n";
        for (const auto& r : runsEnded)
            s += "run ended by death: streak " + std::to_string(r.streak) + ", paid " + std::to_string(r.coins) +
                 " coins and " + std::to_string(r.experience) + " experience\n";
        return s;
    }
};
