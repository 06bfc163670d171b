#pragma once
// What every fighter did in one match, for balance work: lives, shots, hits, kills and deaths (with
// who killed whom), time alive, streaks, crowns and reign, dodges, and the time spent with each
// weapon. Fed by a few calls from the manager and the bodies at the moment things happen; can
// also write each happening, with its game time, as one JSON line to an event stream.
//
// Times are game seconds of the physics clock, which only runs forward within a match.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "match/CombatStats.h"
#include "progression/DefinitionsManager.h"

class AmmoScript;
class GameManager;
class PlayerScript;

class MatchRecorder {
public:
    using Item = DefinitionsManager::Item;
    static constexpr int kSlots = 4;
    static constexpr std::array<int32_t, 3> kStreakMarks = {2, 5, 8};  // where the weapon changes

    struct Weapon {
        const Item* item = nullptr;
        int32_t level = 0;
        CombatStats stats;
        int32_t shots = 0;
        int32_t hits = 0;  // pellets fired with it that killed
        int32_t kills = 0;
        double seconds = 0;  // time held
    };
    struct Fighter {
        int index = 0;  // roster index: bots 0..6, the local player 7
        bool bot = true;
        std::string id;
        std::string name;
        float difficulty = 0;
        const Item* character = nullptr;
        std::array<Weapon, kSlots> weapons;
        int32_t lives = 0;
        int32_t kills = 0;
        int32_t deaths = 0;
        int32_t shots = 0;
        int32_t hits = 0;
        double timeAlive = 0;
        int32_t bestStreak = 0;
        std::array<int32_t, 3> streaksReached{};  // lives that reached 2, 5 and 8 kills
        int32_t kings = 0;                        // times crowned
        double reignSeconds = 0;
        int32_t dodges = 0;                // danger checks that made the bot dodge
        std::vector<int32_t> killedBy;     // deaths by the roster index of the shooter
        int32_t deathsWithoutShooter = 0;  // pellets fired before this match began
        // While alive: since when, and since when with the current weapon.
        bool alive = false;
        double lifeSince = 0;
        int slot = 0;
        double slotSince = 0;
    };

    // Where events go, one JSON object a line; null writes none.
    std::ostream* events = nullptr;

    // A new match with the manager's roster (its `players`) on its current map.
    void Begin(const GameManager& gm);
    // Closes the open lives and the reign; later calls record nothing until the next Begin.
    void End();
    bool recording() const { return recording_; }

    void Spawn(const PlayerScript& body);
    // Stamps the pellet with its shooter, so a hit finds who fired it without a look-up.
    void Shot(const PlayerScript& shooter, AmmoScript& pellet);
    // A pellet that counted hit `target` (before the kill is credited).
    void Death(const PlayerScript& target, const AmmoScript& pellet);
    // A credited kill; `killer` still has the streak it had before it.
    void Kill(const PlayerScript& killer, const PlayerScript& target);
    // The king after a scoreboard change; null when there is none.
    void King(const PlayerScript* king);
    void Dodge(const PlayerScript& bot, engine::Vec2 evadePoint);
    void Goal(const PlayerScript& bot, engine::Vec2 goal, bool hunting);

    // Records with the open lives and reign counted up to now.
    std::vector<Fighter> Fighters() const;
    const std::string& mapName() const { return map_; }
    double seconds() const;  // match time so far
    double kingSeconds() const;
    int32_t kills() const { return kills_; }
    int32_t deaths() const { return deaths_; }

    static nlohmann::ordered_json ToJson(const Fighter& f);
    // Adds these figures to a match summary: each listed fighter (matched by "id") gets its record's
    // fields, fighters that entered the arena but are not listed yet are appended, and the match
    // gets its own figures.
    void AddTo(nlohmann::ordered_json& match) const;
    // The match's own figures (map, time, kill rate, streak marks, king share).
    nlohmann::ordered_json MatchJson() const;

private:
    static double Now();
    int IndexOf(const PlayerScript& body) const;
    void Emit(nlohmann::ordered_json line) const;
    static void CloseLife(Fighter& f, double now);

    bool recording_ = false;
    std::string map_;
    double began_ = 0;
    double ended_ = 0;
    std::vector<Fighter> fighters_;
    std::unordered_map<const void*, int> entries_;  // roster entry -> roster index
    uint32_t match_ = 0;                            // this match's number, stamped on the pellets it fires
    int king_ = -1;
    double kingSince_ = 0;
    double kingTotal_ = 0;
    int32_t kills_ = 0;
    int32_t deaths_ = 0;
};
