/*
 * Gathers what a run left behind into one ordered JSON object and prints it as that JSON or as
 * lines of text. Assemble() reads the game's parts and adds an optional section only when its
 * source is there, so Print() tests for such a key before reading it. StoredPlayer() asks the
 * account and the server's documents; Assemble() does not call it but copies what the game holds
 * as its stored player. The text form is read back from the assembled object, except for the frame
 * count, the game time and the match text, which Print() takes from the game.
 */
#include "app/RunSummary.h"

#include <cmath>
#include <cstdio>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "app/EconomyReport.h"
#include "app/FrontScreen.h"
#include "app/Game.h"
#include "app/HeadlessDriver.h"
#include "app/HeadlessLoadout.h"
#include "engine/audio/SoundLibrary.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "platform/db/DocumentDatabase.h"
#include "progression/LevelManager.h"

// Two sources meet here: storedKeys, Classes and the leaderboard fields come from documents read
// with Source::Server, while the name, the amounts and the winnings are asked of the CloudManager.
// unsavedProgress tells a reader that the two may differ.
nlohmann::ordered_json RunSummary::StoredPlayer(CloudManager& cloud, platform::DocumentDatabase& database,
                                                const LevelManager* levels) {
    nlohmann::ordered_json out;
    const std::string id = cloud.GetUserId();
    auto stored = database.GetNow("users", id, platform::Source::Server);
    out["userId"] = id;
    out["username"] = cloud.GetUsername();
    out["signedIn"] = cloud.IsAuthenticated();
    out["loaded"] = cloud.IsLoaded();
    out["unsavedProgress"] = cloud.document.HasUnsavedProgress();
    // ordered_json keeps its members in a vector, so this reference is good only until the next
    // key is added to `out`. The list is therefore filled before anything else is written.
    auto& keys = out["storedKeys"] = nlohmann::ordered_json::array();
    // A failed read and a user without a document both leave the list empty rather than absent;
    // Print() then shows "(none yet)".
    if (stored.ok && stored.document)
        for (auto it = stored.document->begin(); it != stored.document->end(); ++it) keys.push_back(it.key());
    if (stored.ok && stored.document)
        if (auto classes = stored.document->find(DocumentKeys::kClasses); classes != stored.document->end())
            out["Classes"] = *classes;
    out["coins"] = cloud.ReadAmount(DocumentKeys::kCurrency);
    out["gems"] = cloud.ReadAmount(DocumentKeys::kSpecialCurrency);
    out["experience"] = cloud.ReadAmount(DocumentKeys::kExperience);
    // Without a level manager the level is reported as 0.
    out["level"] = levels ? levels->GetPlayerLevel() : 0;
    // The same month key selects the winnings and names the leaderboard document read below.
    const std::string month = cloud.GetServerDateKey(true);
    out["month"] = month;
    out["winnings"] = cloud.GetWinnings(month);
    out["winningsState"] = cloud.GetWinningsState(month);
    auto board = database.GetNow("leaderboards", month, platform::Source::Server);
    if (board.ok && board.document) {
        const auto& doc = *board.document;
        if (auto pc = doc.find("playerCount"); pc != doc.end()) out["leaderboardPlayers"] = *pc;
        // The player's own entry is looked up by user id. Without one the key stays out, and
        // Print() skips its leaderboard line even if a player count was found.
        if (auto scores = doc.find("Scores"); scores != doc.end() && scores->is_object())
            if (auto mine = scores->find(id); mine != scores->end()) out["leaderboardEntry"] = *mine;
    }
    return out;
}

// The separator depends on the text gathered so far, not on the position: ["a", "b"] gives "a, b",
// but ["", "a"] gives "a". An element that is not a text makes get() throw.
std::string RunSummary::JoinTexts(const nlohmann::ordered_json& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : ", ") + t.get<std::string>();
    return out;
}

// Keys appear in the output in the order they are added here. The options, content, data folder,
// sprites and match are dereferenced unchecked, so the game must have them; the other parts are
// tested first.
nlohmann::ordered_json RunSummary::Assemble(const Game& game) {
    const Game::Parts parts = game.parts();
    const Options& options = *parts.options;
    const GameContent& content = *parts.content;
    const HeadlessDriver* driver = game.headlessDriver();
    nlohmann::ordered_json s;
    s["mode"] = options.headless ? "headless" : "window";
    if (options.seed) s["seed"] = *options.seed;
    s["frames"] = game.frames();
    // Rounded to whole milliseconds, in double so that the float's own digits do not show:
    // 12.34567 becomes 12346 / 1000 = 12.346.
    s["gameSeconds"] = std::round(static_cast<double>(game.gameTime()) * 1000.0) / 1000.0;
    s["dataDir"] = *parts.dataDir;
    s["content"] = {{"characters", content.characters.size()},
                    {"weapons", content.weapons[0].size() + content.weapons[1].size() + content.weapons[2].size() +
                                    content.weapons[3].size()},
                    {"talents", content.talents.size()},
                    {"maps", content.maps.size()},
                    {"sprites", parts.sprites->size()},
                    {"sounds", parts.sounds ? parts.sounds->size() : 0}};
    // The arena in front: the match's once one has been set up, before that the menu's backdrop.
    const GameManager* manager = parts.match->gameManager;
    // All three must hold: a match manager with a map but no players yet still falls through to
    // the front screen. Both branches set "map" and "fighters" together, and Print() relies on
    // that pairing.
    if (manager && manager->currentMap && !manager->players.empty()) {
        s["map"] = manager->currentMap->data.name;
        auto& list = s["fighters"] = nlohmann::ordered_json::array();
        for (const auto* f : manager->players)
            list.push_back({{"name", f->name}, {"character", f->character ? f->character->itemId : ""}});
    } else if (parts.frontScreen) {
        s["map"] = parts.frontScreen->mapName();
        auto& list = s["fighters"] = nlohmann::ordered_json::array();
        for (const auto& f : parts.frontScreen->fighters())
            list.push_back({{"name", f.name}, {"character", f.character->itemId}});
    }
    const bool playPressed = driver && driver->playPressed();
    // Pressing Play is enough for a match section, even with no fighters in the summary. Without a
    // driver, only a summary that already lists fighters brings one.
    if (manager && (playPressed || !manager->summary.fighters.empty())) {
        const auto& m = manager->summary;
        auto& out = s["match"];
        auto& list = out["fighters"] = nlohmann::ordered_json::array();
        for (const auto& f : m.fighters)
            list.push_back({{"name", f.name}, {"id", f.id}, {"bot", f.bot}, {"kills", f.kills}, {"deaths", f.deaths}});
        out["kills"] = m.kills;
        out["deaths"] = m.deaths;
        out["localRuns"] = m.localRuns;
        out["bestStreak"] = m.bestStreak;
        out["bestLocalStreak"] = m.bestLocalStreak;
        out["kings"] = m.KingIds();
        // The recorder adds its fields to the same "match" object, so `out` must still be valid:
        // nothing may be added to `s` between taking the reference and this call.
        manager->recorder.AddTo(out);
    }
    if (parts.collection) s["loadouts"] = HeadlessLoadout::Loadouts(*parts.collection);
    if (driver && !driver->levelsReached().empty()) s["levelsReached"] = driver->levelsReached();
    // Only language index 1 is reported as "fi"; every other value reads as "en".
    s["language"] = SettingsManager::selectedLanguage == 1 ? "fi" : "en";
    if (driver && !driver->reminders().is_null()) s["reminders"] = driver->reminders();
    s["economy"] = EconomyReport::Summary(parts.store, parts.spinners, parts.ads);
    // empty() is true for a null value as well as for an object without keys, so neither produces
    // a "player" section.
    if (!game.storedPlayer().empty()) s["player"] = game.storedPlayer();
    if (parts.database) s["database"] = parts.database->Describe();
    if (!options.screenshot.empty()) s["screenshot"] = options.screenshot;
    return s;
}

// With --json the document is all that this method prints, so a program can parse it without
// skipping text lines.
void RunSummary::Print(const Game& game) {
    auto s = Assemble(game);
    if (game.parts().options->json) {
        // Names players typed need not be valid UTF-8; they are printed with replacement marks.
        std::printf("%s\n", platform::DocumentToText(s).c_str());
        return;
    }
    std::printf("Pellet Arena (%s): %lld frames, %.2f s of game time\n", s["mode"].get<std::string>().c_str(),
                static_cast<long long>(game.frames()), game.gameTime());
    std::printf("content: %zu characters, %zu weapons, %zu talents, %zu maps, %zu sprites, %zu sounds\n",
                s["content"]["characters"].get<size_t>(), s["content"]["weapons"].get<size_t>(),
                s["content"]["talents"].get<size_t>(), s["content"]["maps"].get<size_t>(),
                s["content"]["sprites"].get<size_t>(), s["content"]["sounds"].get<size_t>());
    if (s.contains("map")) {
        std::printf("arena: %s\n", s["map"].get<std::string>().c_str());
        for (const auto& f : s["fighters"])
            std::printf("  %-20s %s\n", f["name"].get<std::string>().c_str(),
                        f["character"].get<std::string>().c_str());
    }
    // The match text comes from the manager's own summary, not from the JSON, so both the section
    // and the manager are needed.
    if (const GameManager* manager = game.match().gameManager; s.contains("match") && manager)
        std::printf("match:\n%s", manager->summary.ToText().c_str());
    if (s.contains("player")) {
        const auto& p = s["player"];
        const std::string keys = JoinTexts(p["storedKeys"]);
        // A stored player has to come with a database: "database" is set only when there is one,
        // and reading a text from an absent key would throw.
        std::printf("player: %s \"%s\" (%s), %d coins, %d gems\n", p["userId"].get<std::string>().c_str(),
                    p["username"].get<std::string>().c_str(), s["database"].get<std::string>().c_str(),
                    p["coins"].get<int>(), p["gems"].get<int>());
        std::printf("stored document keys: %s\n", keys.empty() ? "(none yet)" : keys.c_str());
        std::printf("level %d, %d experience; %s winnings %lld (%s)\n", p["level"].get<int>(),
                    p["experience"].get<int>(), p["month"].get<std::string>().c_str(),
                    static_cast<long long>(p["winnings"].get<int64_t>()),
                    p["winningsState"].get<std::string>().c_str());
        // The player count may be missing although the entry exists; value() then supplies null
        // instead of throwing.
        if (p.contains("leaderboardEntry"))
            std::printf("leaderboard entry (%s players): %s\n",
                        platform::DocumentToText(p.value("leaderboardPlayers", nlohmann::ordered_json())).c_str(),
                        platform::DocumentToText(p["leaderboardEntry"]).c_str());
    }
    // value() gives an empty list when the section is absent, so the loop simply does not run. The
    // levels and reminders below work the same way.
    for (const auto& c : s.value("loadouts", nlohmann::ordered_json::array())) {
        const std::string weapons = JoinTexts(c["weapons"]);
        std::printf("class %d%s: %s with %s\n", c["class"].get<int>(), c["selected"].get<bool>() ? " (selected)" : "",
                    c["character"].get<std::string>().c_str(), weapons.c_str());
    }
    if (s.contains("player") && s["player"].contains("Classes"))
        std::printf("stored Classes: %s\n", s["player"]["Classes"].dump().c_str());
    EconomyReport::Print(s["economy"]);
    for (const auto& l : s.value("levelsReached", nlohmann::ordered_json::array())) {
        const std::string rewards = JoinTexts(l["rewards"]);
        std::printf("level %d reached, rewards paid on leaving: %s\n", l["level"].get<int>(), rewards.c_str());
    }
    for (const auto& r : s.value("reminders", nlohmann::ordered_json::array()))
        std::printf("reminder in %llds: %s / %s\n", static_cast<long long>(r["inSeconds"].get<int64_t>()),
                    r["title"].get<std::string>().c_str(), r["text"].get<std::string>().c_str());
    if (s.contains("screenshot")) std::printf("screenshot: %s\n", s["screenshot"].get<std::string>().c_str());
}
