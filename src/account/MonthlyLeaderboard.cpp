/*
 * Loads one month's shared board into `view` and fires `changed` so that the screen can redraw.
 * UpdateMonthlyLeaderboard turns the month choice into a date key, LoadMonthlyLeaderboards resets
 * the view and starts the read, and ShowBoard fills in the sorted rows once the answer arrives.
 * `fetchingScores` spans the whole read, so a second load can't mix its key with the first one's
 * rows. The player's own row comes from the board when their id is on it, and otherwise from the
 * local name and winnings.
 */
#include "account/MonthlyLeaderboard.h"

#include <algorithm>
#include <exception>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "account/PlayerDocument.h"
#include "account/ServerClock.h"
#include "account/SettingsManager.h"
#include "account/Winnings.h"
#include "platform/db/DocumentDatabase.h"

namespace keys = DocumentKeys;

namespace {
// One text per language, English first and Finnish second, the order shared by the lists handed to
// Translate.
const std::vector<std::string> kLoadingText{"Loading..", "Ladataan.."};
const std::vector<std::string> kPlayers{" players", " pelaajaa"};
}  // namespace

MonthlyLeaderboard::MonthlyLeaderboard(const AccountServices& services, const PlayerDocument& document,
                                       ServerClock& clock, const Winnings& winnings)
    : services_(services), document_(document), clock_(clock), winnings_(winnings) {
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] {
        // Empty means no load has begun yet, so there is no header text to translate again.
        if (view.playerCountText.empty()) return;
        view.playerCountText = PlayerCountText();
        changed.Fire();
    });
}

std::string MonthlyLeaderboard::PlayerCountText() const {
    // A count needs both an answered read and a board shown at least once. If the first read finds
    // no document, `answered` is true but boardsShown is still 0, and the loading text stays.
    if (!view.answered || view.boardsShown == 0) return SettingsManager::Translate(kLoadingText);
    return std::to_string(view.playerCount) + SettingsManager::Translate(kPlayers);
}

void MonthlyLeaderboard::OpenLeaderboardScreen() {
    clock_.SyncServerTime();  // for the next refresh and the runs after it
    view.screenShown = true;
    changed.Fire();
    UpdateMonthlyLeaderboard(true);
}

void MonthlyLeaderboard::CloseLeaderboardScreen() {
    view.screenShown = false;
    changed.Fire();
}

void MonthlyLeaderboard::UpdateMonthlyLeaderboard(bool current) {
    LoadMonthlyLeaderboards(clock_.GetServerDateKey(current), current);
}

void MonthlyLeaderboard::LoadMonthlyLeaderboards(const std::string& dateKey, bool current) {
    // Tested before the view is touched, so a refused call leaves the month and key matching the
    // read under way.
    if (fetchingScores) return;
    fetchingScores = true;
    ++view.loadsBegun;
    view.answered = false;
    view.readFailed = false;
    view.current = current;
    view.dateKey = dateKey;
    view.playerCountText = SettingsManager::Translate(kLoadingText);
    changed.Fire();
    // Switched off: the screen keeps waiting, as it would for a board that never answers.
    if (const Value* status = document_.FindSetting("leaderboardsStatus"); status && SettingIsOff(*status)) return;

    AccountLog("Leaderboards on, proceed to load with key: " + dateKey);
    if (!services_.db) {
        AccountLog("CloudManager: no database for the leaderboard");
        // Released here because no callback will come to do it; a later load can then try again.
        fetchingScores = false;
        return;
    }
    // The answer may come after this object is destroyed. The callback holds a weak reference to
    // the flag and tests it before it touches any member.
    std::weak_ptr<bool> alive = alive_;
    services_.db->Get("leaderboards", dateKey, platform::Source::Default,
                      [this, alive, dateKey, current](platform::ReadResult result) {
                          if (auto a = alive.lock(); !a || !*a) return;
                          // Cleared before `changed` fires, so a listener may start the next load
                          // from its handler.
                          fetchingScores = false;
                          view.answered = true;
                          view.readFailed = !result.ok;
                          if (!result.ok)
                              AccountLog("Expection: " + result.error);
                          else if (!result.document)
                              AccountLog("No data");
                          else
                              ShowBoard(dateKey, *result.document, current);
                          changed.Fire();
                      });
}

// The rows are built in locals and moved into the view at the end, so an exception while the
// fields are read leaves the previous board in place.
void MonthlyLeaderboard::ShowBoard(const std::string& dateKey, const Value& document, bool current) {
    try {
        const Value* countField = FindField(document, keys::kPlayerCount);
        const int64_t playerCount = countField ? ValueToInt64(*countField) : 0;
        std::vector<LeaderboardRow> rows;
        if (const Value* scores = FindField(document, keys::kScores); scores && scores->is_object()) {
            // The scores form a map keyed by user id; the key becomes the row's userId, which is
            // later matched against the signed-in player.
            for (auto it = scores->begin(); it != scores->end(); ++it) {
                const Value* name = FindField(*it, keys::kUsername);
                const Value* score = FindField(*it, keys::kScore);
                const Value* avatar = FindField(*it, keys::kAvatar);
                rows.push_back({0, name && !name->is_null() ? ValueText(*name) : "Player",
                                score ? ValueToInt64(*score) : 0, avatar ? ValueText(*avatar) : "", it.key()});
            }
        }
        // Equal scores keep the map's order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const LeaderboardRow& a, const LeaderboardRow& b) { return a.score > b.score; });

        const std::string ownId = services_.GetUserId();
        // Stands when the player is not on the board: position -1 and the winnings counted locally
        // for this month.
        LeaderboardRow own{-1, document_.GetUsername(), winnings_.GetWinnings(dateKey), "", ownId};
        for (size_t i = 0; i < rows.size(); ++i) {
            // Positions follow the sorted order and ties don't share one: scores a=50, b=80, c=80
            // give b 0, c 1 and a 2.
            rows[i].position = static_cast<int>(i);
            if (rows[i].userId != ownId) continue;
            // The local name replaces the board's. It is set before the copy, so the list and
            // ownRow show the same name and position.
            rows[i].name = document_.GetUsername();
            own = rows[i];
        }
        view.current = current;
        view.playerCount = playerCount;
        view.playerCountText = std::to_string(playerCount) + SettingsManager::Translate(kPlayers);
        view.rows = std::move(rows);
        view.ownRow = std::move(own);
        ++view.boardsShown;
    } catch (const std::exception& e) {
        AccountLog(std::string("CloudManager: showing the leaderboard failed: ") + e.what());
    }
}
