/*
 * Keeps per-fighter and whole-match figures while a match runs, and can write each event as one
 * JSON line. Begin turns the roster into indexed Fighter records; Spawn, Shot, Death, Kill, King
 * and Dodge then find their fighter by its roster entry and add to its counters, ignoring bodies
 * outside the roster. Shot stamps the pellet with match, shooter and slot, which Death later reads
 * to credit the hit. Open lives and reigns are only start times until something closes them, so
 * the readers add the running part themselves. AddTo finally merges the figures into a match
 * summary.
 */
#include "match/MatchRecorder.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "match/AmmoScript.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "progression/CollectionManager.h"

using json = nlohmann::ordered_json;

namespace {

// Figures are written to the millisecond (times) or four places (rates), so that reports of the
// same seeds compare byte for byte and read easily.
double Round(double v, double scale) { return std::round(v * scale) / scale; }
// The result is still in seconds, only rounded: 12.34567 becomes 12.346.
double Ms(double seconds) { return Round(seconds, 1000.0); }

json Point(engine::Vec2 p) { return json::array({Round(p.x, 1000.0), Round(p.y, 1000.0)}); }

int SlotAfterKills(int32_t streak) { return PlayerScript::WeaponSlotForStreak(streak); }

}  // namespace

// Time comes from the physics clock, so durations advance in fixed steps and not with the frame
// rate.
double MatchRecorder::Now() { return static_cast<double>(engine::Time::fixedTime); }

// Callers test `events` first where they can: a line is worth building only when it is written.
void MatchRecorder::Emit(json line) const {
    // Callers in the match's steady state test `events` first: building the line allocates.
    if (!events) return;
    *events << line.dump() << '\n';
}

// The lookup goes by the address of the roster entry, not by its id, so two bots sharing an id
// stay apart. A body with no entry in this match gives -1, which the callers must test before
// indexing `fighters_`.
int MatchRecorder::IndexOf(const PlayerScript& body) const {
    const auto it = entries_.find(body.attachedPlayer);
    return it == entries_.end() ? -1 : it->second;
}

void MatchRecorder::Begin(const GameManager& gm) {
    recording_ = true;
    began_ = ended_ = Now();
    map_ = gm.currentMap ? gm.currentMap->data.name : std::string();
    fighters_.clear();
    fighters_.reserve(gm.players.size());
    entries_.clear();
    entries_.reserve(gm.players.size());
    ++match_;  // pellets fired before now have no shooter in this match
    king_ = -1;
    kingTotal_ = 0;
    kills_ = deaths_ = 0;

    const CollectionManager* cm = CollectionManager::instance;
    // The start line only where events are written: building it allocates per fighter.
    json roster = events ? json::array() : json();
    for (const GameManager::Player* p : gm.players) {
        Fighter f;
        // The index equals the place in `gm.players`, and `fighters_`, `killedBy` and the stamps
        // on pellets all rely on it. The order of `fighters_` must therefore not change during a
        // match.
        f.index = static_cast<int>(fighters_.size());
        f.bot = p->bot;
        f.id = p->id;
        f.name = p->name;
        f.difficulty = p->botDifficulty;
        f.character = p->character;
        const Item* items[kSlots] = {p->weapon0, p->weapon1, p->weapon2, p->weapon3};
        const int32_t levels[kSlots] = {p->weapon0level, p->weapon1level, p->weapon2level, p->weapon3level};
        for (int s = 0; s < kSlots; ++s) {
            Weapon& w = f.weapons[static_cast<size_t>(s)];
            w.item = items[s];
            // The local player's levels are the upgrades it owns; a bot's come with its entry.
            w.level = p->bot ? levels[s] : (cm && items[s] ? cm->ReadInventory(items[s], "Level") : 0);
            w.stats = PlayerScript::StatsFor(!p->bot, p, p->character, items[s]);
        }
        // One counter per roster member, sized up front so that Death can index it by shooter
        // without growing it.
        f.killedBy.assign(gm.players.size(), 0);
        entries_.emplace(p, f.index);
        if (events)
            roster.push_back({{"fighter", f.index},
                              {"name", f.name},
                              {"bot", f.bot},
                              {"difficulty", Round(f.difficulty, 10000.0)},
                              {"character", f.character ? f.character->itemId : std::string()}});
        fighters_.push_back(std::move(f));
    }
    if (events) Emit({{"t", Ms(Now() - began_)}, {"type", "start"}, {"map", map_}, {"fighters", std::move(roster)}});
}

// Books the open life and the open weapon stint, then marks the fighter as not alive. The early
// return makes a second call harmless, so Death followed by End does not count the same seconds
// twice.
void MatchRecorder::CloseLife(Fighter& f, double now) {
    if (!f.alive) return;
    f.timeAlive += now - f.lifeSince;
    f.weapons[static_cast<size_t>(f.slot)].seconds += now - f.slotSince;
    f.alive = false;
}

void MatchRecorder::End() {
    if (!recording_) return;
    const double now = Now();
    // The order matters: King(nullptr) books the last reign only while `recording_` is still true,
    // and `ended_` takes the same instant that closed the lives. Clearing the flag comes last and
    // freezes the totals.
    for (Fighter& f : fighters_) CloseLife(f, now);
    King(nullptr);
    ended_ = now;
    Emit({{"t", Ms(now - began_)}, {"type", "end"}});
    recording_ = false;
}

void MatchRecorder::Spawn(const PlayerScript& body) {
    const int i = recording_ ? IndexOf(body) : -1;
    if (i < 0) return;
    Fighter& f = fighters_[static_cast<size_t>(i)];
    const double now = Now();
    // A spawn without a recorded death in between still books the earlier life before its start
    // times are overwritten.
    CloseLife(f, now);
    f.alive = true;
    f.lifeSince = f.slotSince = now;
    f.slot = 0;
    ++f.lives;
    if (events)
        Emit(
            {{"t", Ms(now - began_)}, {"type", "spawn"}, {"fighter", i}, {"at", Point(body.object().worldPosition())}});
}

void MatchRecorder::Shot(const PlayerScript& shooter, AmmoScript& pellet) {
    const int i = recording_ ? IndexOf(shooter) : -1;
    if (i < 0) return;
    Fighter& f = fighters_[static_cast<size_t>(i)];
    // The slot is worked out from the streak at the moment of firing and travels with the pellet.
    // The hit is then credited to the weapon that fired it, even if the shooter has changed slot
    // or died by the time it lands.
    const int slot = SlotAfterKills(shooter.thisPlayersStreak);
    ++f.shots;
    ++f.weapons[static_cast<size_t>(slot)].shots;
    pellet.shotMatch = match_;
    pellet.shooterIndex = i;
    pellet.shooterSlot = slot;
    if (events)
        Emit({{"t", Ms(Now() - began_)},
              {"type", "shot"},
              {"fighter", i},
              {"slot", slot},
              {"at", Point(shooter.object().worldPosition())},
              {"dir", Point(pellet.direction)}});
}

void MatchRecorder::Death(const PlayerScript& target, const AmmoScript& pellet) {
    const int i = recording_ ? IndexOf(target) : -1;
    if (i < 0) return;
    const double now = Now();
    Fighter& f = fighters_[static_cast<size_t>(i)];
    ++f.deaths;
    ++deaths_;
    // Ends the target's life first, so that a Kill reported afterwards finds it already closed.
    CloseLife(f, now);
    int shooter = -1;
    // An index stamped in an earlier match would point into a different roster, so the match
    // number has to agree before it is used. Hits are counted only here, which makes them pellets
    // that ended a life, not every contact.
    if (pellet.shotMatch == match_ && pellet.shooterIndex >= 0) {
        shooter = pellet.shooterIndex;
        Fighter& s = fighters_[static_cast<size_t>(shooter)];
        ++s.hits;
        ++s.weapons[static_cast<size_t>(pellet.shooterSlot)].hits;
        ++f.killedBy[static_cast<size_t>(shooter)];
    } else {
        ++f.deathsWithoutShooter;
    }
    if (events)
        Emit({{"t", Ms(now - began_)},
              {"type", "death"},
              {"fighter", i},
              {"shooter", shooter},
              {"at", Point(target.object().worldPosition())}});
}

void MatchRecorder::Kill(const PlayerScript& killer, const PlayerScript& target) {
    const int i = recording_ ? IndexOf(killer) : -1;
    if (i < 0) return;
    const double now = Now();
    Fighter& f = fighters_[static_cast<size_t>(i)];
    // The killer's own streak must not include this kill yet when Kill is called: a body at 4 is
    // recorded as reaching 5.
    const int32_t streak = killer.thisPlayersStreak + 1;
    ++f.kills;
    ++kills_;
    // Credited to the slot held before this kill, since the switch to the next weapon comes
    // further down.
    ++f.weapons[static_cast<size_t>(f.slot)].kills;
    f.bestStreak = std::max(f.bestStreak, streak);
    for (size_t m = 0; m < kStreakMarks.size(); ++m)
        if (streak == kStreakMarks[m]) ++f.streaksReached[m];
    // Splits the life at a weapon change. With a spawn at 10 s, a change at 14 s and a death at 20
    // s, the old slot gets 4 s, the new one 6 s, and together they match the 10 s alive. A killer
    // that is already dead is left alone, because CloseLife has booked its stint.
    if (const int slot = SlotAfterKills(streak); slot != f.slot && f.alive) {
        f.weapons[static_cast<size_t>(f.slot)].seconds += now - f.slotSince;
        f.slot = slot;
        f.slotSince = now;
    }
    if (events)
        Emit({{"t", Ms(now - began_)},
              {"type", "kill"},
              {"fighter", i},
              {"target", IndexOf(target)},
              {"streak", streak},
              {"weapon", killer.selectedWeapon ? killer.selectedWeapon->itemId : std::string()}});
}

// Ends the running reign and starts the next. Null or a body outside the roster means no king, and
// naming the current king again changes nothing, so repeated calls neither split a reign nor raise
// `kings`.
void MatchRecorder::King(const PlayerScript* king) {
    if (!recording_) return;
    const int i = king ? IndexOf(*king) : -1;
    if (i == king_) return;
    const double now = Now();
    if (king_ >= 0) {
        fighters_[static_cast<size_t>(king_)].reignSeconds += now - kingSince_;
        kingTotal_ += now - kingSince_;
    }
    king_ = i;
    kingSince_ = now;
    if (i >= 0) ++fighters_[static_cast<size_t>(i)].kings;
    if (events) Emit({{"t", Ms(now - began_)}, {"type", "king"}, {"fighter", i}});
}

void MatchRecorder::Dodge(const PlayerScript& bot, engine::Vec2 evadePoint) {
    const int i = recording_ ? IndexOf(bot) : -1;
    if (i < 0) return;
    ++fighters_[static_cast<size_t>(i)].dodges;
    if (events)
        Emit({{"t", Ms(Now() - began_)},
              {"type", "dodge"},
              {"fighter", i},
              {"at", Point(bot.object().worldPosition())},
              {"to", Point(evadePoint)}});
}

void MatchRecorder::Goal(const PlayerScript& bot, engine::Vec2 goal, bool hunting) {
    // Goals feed no counter, so without an event stream there is nothing to do.
    if (!events || !recording_) return;
    const int i = IndexOf(bot);
    if (i < 0) return;
    Emit({{"t", Ms(Now() - began_)}, {"type", "goal"}, {"fighter", i}, {"to", Point(goal)}, {"hunting", hunting}});
}

// Runs with the clock during a match and stays at the final length after End.
double MatchRecorder::seconds() const { return (recording_ ? Now() : ended_) - began_; }

// `kingTotal_` holds finished reigns only, so the current one is added while recording. After End
// it has already been booked by King(nullptr).
double MatchRecorder::kingSeconds() const { return kingTotal_ + (recording_ && king_ >= 0 ? Now() - kingSince_ : 0.0); }

// Gives the figures as if the match stopped now. Lives and the reign are closed on the copy, so
// the real records keep their start times and go on counting.
std::vector<MatchRecorder::Fighter> MatchRecorder::Fighters() const {
    std::vector<Fighter> out = fighters_;
    if (!recording_) return out;
    const double now = Now();
    for (Fighter& f : out) CloseLife(f, now);
    if (king_ >= 0) out[static_cast<size_t>(king_)].reignSeconds += now - kingSince_;
    return out;
}

// Leaves out name, id, bot, kills and deaths, which AddTo handles itself.
json MatchRecorder::ToJson(const Fighter& f) {
    json w = json::array();
    for (size_t s = 0; s < f.weapons.size(); ++s) {
        const Weapon& x = f.weapons[s];
        w.push_back({{"slot", s},
                     {"item", x.item ? x.item->itemId : std::string()},
                     {"level", x.level},
                     {"movementSpeed", Round(x.stats.movementSpeed, 10000.0)},
                     {"fireRate", Round(x.stats.fireRate, 10000.0)},
                     {"range", Round(x.stats.range, 10000.0)},
                     {"velocity", Round(x.stats.bbVelocty, 10000.0)},
                     {"shots", x.shots},
                     {"hits", x.hits},
                     {"kills", x.kills},
                     {"seconds", Ms(x.seconds)}});
    }
    json reached = json::object();
    for (size_t m = 0; m < kStreakMarks.size(); ++m) reached[std::to_string(kStreakMarks[m])] = f.streaksReached[m];
    return {{"index", f.index},
            {"difficulty", Round(f.difficulty, 10000.0)},
            {"character", f.character ? f.character->itemId : std::string()},
            {"weapons", w},
            {"lives", f.lives},
            {"shots", f.shots},
            {"hits", f.hits},
            {"timeAlive", Ms(f.timeAlive)},
            {"bestStreak", f.bestStreak},
            {"streaksReached", reached},
            {"kings", f.kings},
            {"reignSeconds", Ms(f.reignSeconds)},
            {"dodges", f.dodges},
            {"killedBy", f.killedBy},
            {"deathsWithoutShooter", f.deathsWithoutShooter}};
}

json MatchRecorder::MatchJson() const {
    const double secs = seconds();
    std::array<int32_t, 3> reached{};
    // Reading `fighters_` directly is enough here, as streak counts have no running part to close.
    for (const Fighter& f : fighters_)
        for (size_t m = 0; m < reached.size(); ++m) reached[m] += f.streaksReached[m];
    json marks = json::object();
    for (size_t m = 0; m < kStreakMarks.size(); ++m) marks[std::to_string(kStreakMarks[m])] = reached[m];
    // The rate is kills per minute: 30 kills in 120 s give 15. A match of zero length reports 0
    // for the rate and the share instead of dividing by zero. With 12 deaths and 10 kills, 2
    // deaths are uncredited.
    return {{"map", map_},
            {"seconds", Ms(secs)},
            {"killRate", secs > 0 ? Round(kills_ * 60.0 / secs, 10000.0) : 0.0},
            {"uncreditedDeaths", deaths_ - kills_},
            {"streaksReached", marks},
            {"kingSeconds", Ms(kingSeconds())},
            {"kingShare", secs > 0 ? Round(kingSeconds() / secs, 10000.0) : 0.0}};
}

// Merges by id into the summary's fighter list, overwriting keys of the same name and keeping the
// rest. It does nothing if no fighters were recorded, and it may also be called mid-match, since
// Fighters() closes lives on a copy.
void MatchRecorder::AddTo(json& match) const {
    if (fighters_.empty()) return;
    json& list = match["fighters"];
    if (!list.is_array()) list = json::array();
    // Two bots can draw the same five-digit id; each record then takes an entry of its own, and
    // its own kills and deaths replace the ones the summary added up under the shared id.
    std::vector<bool> taken(list.size(), false);
    for (const Fighter& f : Fighters()) {
        json* entry = nullptr;
        // Takes the first entry with this id that no earlier record has claimed, so fighters
        // sharing an id are paired in roster order.
        for (size_t i = 0; i < list.size() && !entry; ++i)
            if (!taken[i] && list[i].value("id", std::string()) == f.id) {
                taken[i] = true;
                entry = &list[i];
            }
        if (!entry) {
            // Only a fighter without an entry is skipped for having no lives; one the summary
            // already lists still gets its zero figures.
            if (f.lives == 0) continue;  // never entered the arena
            list.push_back({{"name", f.name}, {"id", f.id}, {"bot", f.bot}});
            // `taken` must grow along with `list`, because both are indexed by the same position
            // in the next search.
            taken.push_back(true);
            entry = &list.back();
        }
        (*entry)["kills"] = f.kills;
        (*entry)["deaths"] = f.deaths;
        const json record = ToJson(f);
        for (auto it = record.begin(); it != record.end(); ++it) (*entry)[it.key()] = it.value();
    }
    // Written after the last use of `list`: an ordered_json object stores its members in a vector,
    // so adding keys to `match` can move the array that `list` refers to.
    const json figures = MatchJson();
    for (auto it = figures.begin(); it != figures.end(); ++it) match[it.key()] = it.value();
}
