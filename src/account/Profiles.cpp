/*
 * Fills the profile view from a player document and keeps the match history. Opening a profile
 * shows the screen, then LoadProfile takes the map in memory for the signed-in player or starts a
 * database read for anyone else; both end in LoadedProfile, which has FillFrom turn the data into
 * display texts. `changed` is fired after the view is altered so that the screen redraws. One
 * flag, loaddingProfile, limits database reads to one at a time.
 */
#include "account/Profiles.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "account/PlayerDocument.h"
#include "platform/db/DocumentDatabase.h"

namespace keys = DocumentKeys;

namespace {

std::string TwoDecimals(float v) {
    // A ratio with no deaths is infinite and gets the symbol; 3.5 gives "3.50". The buffer holds
    // even the largest float, which has 39 digits before the point.
    if (std::isinf(v)) return v > 0 ? "\u221e" : "-\u221e";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

}  // namespace

void Profiles::OpenYourProfile() { OpenProfileScreen(services_.GetUserId(), document_.GetUsername()); }

void Profiles::OpenProfileScreen(const std::string& userId, const std::string& overrideUsername) {
    view.screenShown = true;
    // Fired before loading starts, so the screen is already up while a database read is still
    // under way.
    changed.Fire();
    LoadProfile(userId, overrideUsername);
}

void Profiles::CloseProfileScreen() {
    view.screenShown = false;
    changed.Fire();
}

void Profiles::LoadProfile(const std::string& userId, const std::string& overrideUsername) {
    view.ownerText.clear();
    view.notFound = false;
    changed.Fire();
    // Your own document is already in memory, so this path is finished on return and never raises
    // the overlay.
    if (services_.IsYourId(userId)) {
        LoadedProfile(*document_.yourData, overrideUsername, true);
        return;
    }
    if (loaddingProfile) {
        AccountPopUp("Already loading");
        return;
    }
    view.loadingShown = true;
    // Each outcome below has to clear this flag again; left set, it would turn away every later
    // request for another player.
    loaddingProfile = true;
    changed.Fire();
    if (!services_.db) {
        loaddingProfile = false;
        std::fprintf(stderr, "CloudManager: no database to read profile %s\n", userId.c_str());
        return;
    }
    // The read may finish after this object is gone, so the callback tests the token before
    // touching `this`. The strings are captured as copies because the reference parameters end
    // with this call.
    std::weak_ptr<bool> alive = alive_;
    services_.db->Get("users", userId, platform::Source::Default,
                      [this, alive, userId, overrideUsername](platform::ReadResult result) {
                          if (auto a = alive.lock(); !a || !*a) return;
                          if (!result.ok) {
                              loaddingProfile = false;
                              std::fprintf(stderr, "CloudManager: reading profile %s failed: %s\n", userId.c_str(),
                                           result.error.c_str());
                              return;
                          }
                          LoadedProfile(result.document, overrideUsername, false);
                      });
}

void Profiles::LoadedProfile(const std::optional<Value>& userData, const std::string& /*overrideUsername*/,
                             bool yourProfile) {
    loaddingProfile = false;
    // Returns without filling the view, so loadingShown stays set and the overlay remains to carry
    // the message, hiding the numbers of the profile shown before.
    if (!userData && !yourProfile) {
        AccountPopUp("Couldn't find user");
        view.ownerText.clear();
        view.notFound = true;
        changed.Fire();
        return;
    }
    try {
        static const Value kEmpty = Value::object();
        // Your own profile without a document is shown as an empty one, with zero counters. If
        // filling throws, the fields set so far stay, and an overlay that was up remains, since
        // FillFrom lowers it last.
        FillFrom(userData ? *userData : kEmpty);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CloudManager: showing a profile failed: %s\n", e.what());
    }
    changed.Fire();
}

void Profiles::FillFrom(const Value& data) {
    const Value* name = FindField(data, keys::kUsername);
    const Value* experience = FindField(data, keys::kExperience);
    const int32_t xp = experience ? ValueToInt32(*experience) : 0;
    const Value* stats = FindField(data, keys::kStats);
    // A missing stats map and a missing counter both read as "0".
    const auto statText = [stats](std::string_view key) {
        const Value* v = stats ? FindField(*stats, std::string(key)) : nullptr;
        return v ? ValueText(*v) : std::string("0");
    };
    view.killsText = statText(keys::kStatTotalKills);
    view.deathsText = statText(keys::kStatTotalDeaths);
    view.longestStreakText = statText(keys::kStatLongestStreak);

    // Worked out from the display texts, where one that is not a number counts as 0. 10 kills and
    // 4 deaths give 2.50, 5 and 0 give infinity, and 0 and 0 give NaN, which becomes 0.
    float kd = ParseFloat(view.killsText).value_or(0) / ParseFloat(view.deathsText).value_or(0);
    if (std::isnan(kd)) kd = 0;
    view.kdText = TwoDecimals(kd);

    const LevelProgress progress = levelOf ? levelOf(xp) : LevelProgress{};
    view.levelText = std::to_string(progress.level);
    view.xpText = std::to_string(progress.currentXp) + "/" + std::to_string(progress.goalXp);
    // Dividing as floats makes 150 of 600 come out as 0.25, and makes a goal of 0 yield a
    // non-finite value, caught below, where an integer division would be undefined.
    float scale = static_cast<float>(progress.currentXp) / static_cast<float>(progress.goalXp);
    // A bar has no sensible length for a level the table does not span.
    if (!std::isfinite(scale)) scale = 0;
    view.xpBarScale = scale;

    view.ownerText = (name && !name->is_null() ? ValueText(*name) : std::string()) + "'s profile";
    view.loadingShown = false;
}

Value Profiles::AddMatchToMatchHistory(bool fakeHistory, const Value& yourName, const Value& opponentNam,
                                       const Value& yourAvatar, const Value& opponentAvatar, const Value& winner,
                                       const Value& yourScore, const Value& opponentScore, const Value& yourMove,
                                       const Value& opponentMove, const Value& hallIndex) {
    Value match = Value::object();
    match["Name1"] = yourName;
    match["Name2"] = opponentNam;
    match["Avatar1"] = yourAvatar;
    match["Avatar2"] = opponentAvatar;
    match["Winner"] = winner;
    match["Score1"] = yourScore;
    match["Score2"] = opponentScore;
    match["Move1"] = yourMove;
    match["Move2"] = opponentMove;
    match["Hall"] = hallIndex;
    // Leaves before the stored history is read or written, so the result holds this one match.
    if (fakeHistory) return Value::array({std::move(match)});
    Value history = ValueAsList(document_.Read(keys::kMatchHistory));
    history.push_back(std::move(match));
    // The list runs from oldest to newest, so the front goes: a 21st match pushes out the first.
    if (history.size() > static_cast<size_t>(matchHistoryMaxSize)) history.erase(history.begin());
    // Write does nothing while no user is signed in; the returned list contains the new match
    // either way.
    document_.Write(keys::kMatchHistory, history);
    return history;
}
