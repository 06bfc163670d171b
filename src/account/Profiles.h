#pragma once
// Player profiles: the profile screen's state, filled from the player's own document or from
// another player's stored one, and the match history kept in the player document. The screen
// draws `view` and redraws whenever `changed` fires.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/DocumentValues.h"
#include "engine/core/Event.h"

class AccountServices;
class PlayerDocument;

// What the profile screen shows; filled by LoadProfile.
struct ProfileView {
    bool screenShown = false;
    bool loadingShown = false;  // the loading overlay
    std::string ownerText;
    std::string killsText;
    std::string deathsText;
    std::string kdText;
    std::string longestStreakText;
    std::string xpText;
    std::string levelText;
    float xpBarScale = 0;   // horizontal scale of the experience bar
    bool notFound = false;  // the last read found no such player
};

// A level and the experience shown towards the next one.
struct LevelProgress {
    int32_t level = 1;
    int32_t currentXp = 0;
    int32_t goalXp = 0;
};

class Profiles {
public:
    static constexpr int matchHistoryMaxSize = 20;

    Profiles(const AccountServices& services, PlayerDocument& document) : services_(services), document_(document) {}
    ~Profiles() { *alive_ = false; }
    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;

    void OpenYourProfile();
    void OpenProfileScreen(const std::string& userId, const std::string& overrideUsername);
    void CloseProfileScreen();
    void LoadProfile(const std::string& userId, const std::string& overrideUsername);
    // `userData` none: the user has no stored document.
    void LoadedProfile(const std::optional<Value>& userData, const std::string& overrideUsername, bool yourProfile);

    // Returns the list the match went into (with fakeHistory, a new list that is not stored).
    Value AddMatchToMatchHistory(bool fakeHistory, const Value& yourName, const Value& opponentNam,
                                 const Value& yourAvatar, const Value& opponentAvatar, const Value& winner,
                                 const Value& yourScore, const Value& opponentScore, const Value& yourMove,
                                 const Value& opponentMove, const Value& hallIndex);

    ProfileView view;
    engine::Event<> changed;
    bool loaddingProfile = false;
    // The level that an amount of experience reaches; set by the game. Unset: level 1, no bar.
    std::function<LevelProgress(int32_t xp)> levelOf;

private:
    void FillFrom(const Value& data);

    const AccountServices& services_;
    PlayerDocument& document_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
