/*
 * Adds match records up into the tables a report shows. For each match, Build first adds the
 * totals, then maps roster indexes to band slots, uses that map to fill the kill matrix, and last
 * adds each fighter to its band, the plot points and the weapon rows. Slot 0 stands for the local
 * player and slot b + 1 for bot band b; slot 0 is cut out at the end if no local player took part.
 */
#include "app/ReportTables.h"

#include <algorithm>
#include <cstdio>

using json = nlohmann::ordered_json;

// An edge belongs to the band above it: 0.25 gives band 1, and 0.6 passes 0.25 and 0.5 and stops
// at 0.75, giving band 2. Values below 0 land in band 0, and 0.75 or more, 1 included, in band 3.
int ReportTables::BotBand(float difficulty) {
    for (int b = 1; b + 1 < static_cast<int>(kBandEdges.size()); ++b)
        if (difficulty < kBandEdges[static_cast<size_t>(b)]) return b - 1;
    return static_cast<int>(kBandEdges.size()) - 2;
}

std::string ReportTables::BotBandLabel(int band) {
    char label[48];
    // Reads the edge after the band's own, so band must be 0 to 3.
    std::snprintf(label, sizeof label, "bots %.2f-%.2f", kBandEdges[static_cast<size_t>(band)],
                  kBandEdges[static_cast<size_t>(band) + 1]);
    return label;
}

namespace {

// A key that is absent or holds no number counts as zero, which covers the nulls MatchRecord
// stores for absent figures.
template <class T>
T Get(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<T>() : T{};
}

// Only sums are kept; the Band methods divide them later, so long matches weigh more in the
// per-minute rates than short ones.
void Add(ReportTables::Band& band, const json& f, double minutes) {
    ++band.fighterMatches;
    band.minutes += minutes;
    band.secondsAlive += Get<double>(f, "timeAlive");
    band.kills += Get<int64_t>(f, "kills");
    band.deaths += Get<int64_t>(f, "deaths");
    band.shots += Get<int64_t>(f, "shots");
    band.hits += Get<int64_t>(f, "hits");
    band.dodges += Get<int64_t>(f, "dodges");
    band.bestStreaks += Get<int64_t>(f, "bestStreak");
}

// Finds the row of this slot and item or appends an empty one. The reference holds only until the
// next append, which may move the rows.
ReportTables::Weapon& WeaponRow(std::vector<ReportTables::Weapon>& rows, int slot, const std::string& item) {
    for (auto& w : rows)
        if (w.slot == slot && w.item == item) return w;
    rows.push_back({});
    rows.back().slot = slot;
    rows.back().item = item;
    return rows.back();
}

}  // namespace

ReportTables ReportTables::Build(const std::vector<json>& matches) {
    ReportTables t;
    Band local;
    local.label = "local player";
    local.local = true;
    local.low = local.high = 0;
    std::vector<Band> bots;
    // Five edges bound four bot bands, and the local player's slot makes five again, so the edge
    // count is also the matrix size.
    std::vector<std::vector<int64_t>> matrix(kBandEdges.size(), std::vector<int64_t>(kBandEdges.size(), 0));
    for (size_t b = 0; b + 1 < kBandEdges.size(); ++b) {
        Band band;
        band.low = kBandEdges[b];
        band.high = kBandEdges[b + 1];
        band.label = BotBandLabel(static_cast<int>(b));
        bots.push_back(band);
    }

    for (const json& m : matches) {
        const double minutes = Get<double>(m, "seconds") / 60.0;
        ++t.matches;
        t.minutes += minutes;
        t.kills += Get<int64_t>(m, "kills");
        t.deaths += Get<int64_t>(m, "deaths");
        t.uncreditedDeaths += Get<int64_t>(m, "uncreditedDeaths");
        t.kingSeconds += Get<double>(m, "kingSeconds");
        const json reached = m.value("streaksReached", json::object());
        t.streaksReached[0] += Get<int64_t>(reached, "2");
        t.streaksReached[1] += Get<int64_t>(reached, "5");
        t.streaksReached[2] += Get<int64_t>(reached, "8");

        // Band slots of this match's fighters by roster index: 0 the local player, then the bot bands.
        const json fighters = m.value("fighters", json::array());
        std::vector<int> slotOf;
        for (const json& f : fighters) {
            const size_t index = Get<size_t>(f, "index");
            // Indexes that no fighter has stay at -1 and are passed over as shooters.
            if (slotOf.size() <= index) slotOf.resize(index + 1, -1);
            slotOf[index] = f.value("bot", true) ? 1 + BotBand(Get<float>(f, "difficulty")) : 0;
        }
        // killedBy is read by the shooter's roster index, so slotOf must be complete before this
        // pass: a shooter may come later in the list than the victim.
        for (const json& f : fighters) {
            const int victim = slotOf[Get<size_t>(f, "index")];
            const auto by = f.value("killedBy", std::vector<int64_t>{});
            for (size_t shooter = 0; shooter < by.size() && shooter < slotOf.size(); ++shooter)
                if (slotOf[shooter] >= 0)
                    matrix[static_cast<size_t>(slotOf[shooter])][static_cast<size_t>(victim)] += by[shooter];
        }

        for (const json& f : fighters) {
            const bool bot = f.value("bot", true);
            const float d = Get<float>(f, "difficulty");
            Add(bot ? bots[static_cast<size_t>(BotBand(d))] : local, f, minutes);
            // A match without time has no rate to plot; 6 kills in 90 s give a point at 4 per
            // minute.
            if (minutes > 0)
                t.points.push_back({d, !bot, Get<int64_t>(f, "kills") / minutes, Get<int64_t>(f, "deaths") / minutes});

            const json fReached = f.value("streaksReached", json::object());
            // Lives that got as far as each weapon slot: slot 0 counts every life, slots 1 to 3
            // the lives with streaks of 2, 5 and 8.
            const int64_t lives[4] = {Get<int64_t>(f, "lives"), Get<int64_t>(fReached, "2"),
                                      Get<int64_t>(fReached, "5"), Get<int64_t>(fReached, "8")};
            for (const json& w : f.value("weapons", json::array())) {
                const int slot = Get<int>(w, "slot");
                // Also keeps the index into lives within its four entries.
                if (slot < 0 || slot > 3) continue;
                Weapon& row = WeaponRow(t.weapons, slot, w.value("item", std::string()));
                ++row.carried;
                row.lives += static_cast<int32_t>(lives[slot]);
                row.shots += Get<int64_t>(w, "shots");
                row.hits += Get<int64_t>(w, "hits");
                row.kills += Get<int64_t>(w, "kills");
                row.seconds += Get<double>(w, "seconds");
            }
        }
    }
    const size_t first = local.fighterMatches > 0 ? 0 : 1;  // the local slot only when it played
    if (first == 0) t.bands.push_back(local);
    t.bands.insert(t.bands.end(), bots.begin(), bots.end());
    // Drops row 0 and column 0 together when there is no local player, so that row and column i
    // still mean bands[i].
    for (size_t r = first; r < matrix.size(); ++r)
        t.killMatrix.emplace_back(matrix[r].begin() + static_cast<std::ptrdiff_t>(first), matrix[r].end());
    std::sort(t.weapons.begin(), t.weapons.end(),
              [](const Weapon& a, const Weapon& b) { return a.slot != b.slot ? a.slot < b.slot : a.item < b.item; });
    return t;
}
