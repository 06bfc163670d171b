#pragma once
// The account as the rest of the game sees it: one behaviour with the operations every manager
// calls (the player document, sign-in, stats, profiles, winnings and the monthly boards), each
// handed to the part that does that one job:
//   PlayerDocument      the document, its amounts, the coalesced save and the game settings
//   SignIn              sign-in and the start-up order, and the login screen's view
//   ServerClock         the server's clock and the month keys
//   Winnings            monthly winnings, their submission and the cheat flag
//   MonthlyLeaderboard  the month's shared board and the leaderboard screen's view
//   Profiles            player profiles, the profile screen's view and the match history
// The composition root adds the load hooks (PlayerDocument::AddLoadHook) and the level lookup
// (Profiles::levelOf); screens subscribe to the parts' `changed` events.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "account/MonthlyLeaderboard.h"
#include "account/PlayerDocument.h"
#include "account/Profiles.h"
#include "account/ServerClock.h"
#include "account/SignIn.h"
#include "account/Winnings.h"
#include "engine/core/Behaviour.h"

class CloudManager : public engine::Behaviour, public AccountServices {
public:
    static CloudManager* instance;

    static constexpr std::string_view statKeyTotalKills = DocumentKeys::kStatTotalKills;
    static constexpr std::string_view statKeyTotalDeaths = DocumentKeys::kStatTotalDeaths;
    static constexpr std::string_view statKeyGames = DocumentKeys::kStatGames;
    static constexpr std::string_view statKeyLongestStreak = DocumentKeys::kStatLongestStreak;

    // The services may also be set afterwards, before the first frame.
    explicit CloudManager(platform::DocumentDatabase* database = nullptr, platform::AuthService* auth = nullptr,
                          engine::Preferences* preferences = nullptr);
    ~CloudManager() override;

    void Start() override { signIn.Start(); }
    void Update(float dt) override { winnings.Update(dt); }

    // ---- Player document
    Value Read(const std::string& key) const { return document.Read(key); }
    const Value* Find(const std::string& key) const { return document.Find(key); }
    void Write(const std::string& key, Value data) { document.Write(key, std::move(data)); }
    int32_t ReadAmount(const std::string& key) const { return document.ReadAmount(key); }
    Value ReadSettings(const std::string& key) const { return document.ReadSettings(key); }
    void SaveGameToCloud() { document.SaveGameToCloud(); }
    bool IsLoaded() const { return document.IsLoaded(); }
    void EraseYourData() { document.EraseYourData(); }
    void LoadYourUser() { signIn.LoadYourUser(); }
    // Merge rule and the load hooks; `foundData` is not used.
    void Loaded(bool /*foundData*/) { signIn.Loaded(); }
    void LoadGameSettings() { signIn.LoadGameSettings(); }
    void OnLoadedSettings() {}

    // ---- Sign-in and start-up
    void AutoLogin() { signIn.AutoLogin(); }
    void AutoLoginFailed() {}
    void LoginWithMethod(const std::string& method) { signIn.LoginWithMethod(method); }
    void GuestLogin() { signIn.GuestLogin(); }
    void GameCenterLogin(const std::string& source) { signIn.GameCenterLogin(source); }
    void GameCenterProcessAuth(bool success) { signIn.GameCenterProcessAuth(success); }
    void PlayGamesLogin(const std::string& /*source*/) {}
    void SignOut() { signIn.SignOut(); }
    void HandleAuthStateChanged() { signIn.HandleAuthStateChanged(); }
    void OnLoggedIn() { signIn.OnLoggedIn(); }
    void OnLoginFailed(const std::string& method) { signIn.OnLoginFailed(method); }
    void EnterFromLoginScreen() { signIn.EnterFromLoginScreen(); }
    void CheckInfo() { AccountPopUp(GetUserId() + " " + GetProviderId()); }
    std::string GetUsername() const { return document.GetUsername(); }
    void ConfirmName() { signIn.ConfirmName(); }
    void HandleNameInputEnd() { signIn.HandleNameInputEnd(); }
    void UpdateLoadingBar(const std::string& stage) { signIn.UpdateLoadingBar(stage); }

    // ---- Stats and profiles
    void AddStat(const std::string& key, int32_t amount, bool increment) { document.AddStat(key, amount, increment); }
    int32_t GetStat(const std::string& key) const { return document.GetStat(key); }
    void OpenYourProfile() { profiles.OpenYourProfile(); }
    void OpenProfileScreen(const std::string& userId, const std::string& overrideUsername) {
        profiles.OpenProfileScreen(userId, overrideUsername);
    }
    void CloseProfileScreen() { profiles.CloseProfileScreen(); }
    void LoadProfile(const std::string& userId, const std::string& overrideUsername) {
        profiles.LoadProfile(userId, overrideUsername);
    }
    void LoadedProfile(const std::optional<Value>& userData, const std::string& overrideUsername, bool yourProfile) {
        profiles.LoadedProfile(userData, overrideUsername, yourProfile);
    }

    // ---- Monthly leaderboards and winnings
    static constexpr std::string_view winningsStateEmpty = Winnings::winningsStateEmpty;
    static constexpr std::string_view winningsStateSubmitted = Winnings::winningsStateSubmitted;
    static constexpr std::string_view winningsStateDenied = Winnings::winningsStateDenied;
    static constexpr std::string_view winningsStateChecked = Winnings::winningsStateChecked;
    static constexpr std::string_view winningsStateRewarded = Winnings::winningsStateRewarded;
    static constexpr int leaderboardMaxScores = Winnings::leaderboardMaxScores;
    static constexpr int matchHistoryMaxSize = Profiles::matchHistoryMaxSize;
    static constexpr int opponentHistoryMaxSize = Winnings::opponentHistoryMaxSize;

    int64_t GetServerTime() const { return clock.GetServerTime(); }
    void SyncServerTime() { clock.SyncServerTime(); }
    std::string GetServerDateKey(bool current) const { return clock.GetServerDateKey(current); }
    static std::string DateKeyAt(int64_t unixMs, bool current) { return ServerClock::DateKeyAt(unixMs, current); }
    void AddWinnings(int64_t toAdd) { winnings.AddWinnings(toAdd); }
    std::string GetWinningsState(const std::string& dateKey) const { return winnings.GetWinningsState(dateKey); }
    void SetWinningsState(const std::string& dateKey, const std::string& status) {
        winnings.SetWinningsState(dateKey, status);
    }
    int64_t GetWinnings(const std::string& dateKey) const { return winnings.GetWinnings(dateKey); }
    void SubmitWinnings(const std::string& userId, int64_t yourNewScore, bool addToPlayerCount) {
        winnings.SubmitWinnings(userId, yourNewScore, addToPlayerCount);
    }
    static std::optional<Value> SubmitWinningsBody(const std::optional<Value>& current, const std::string& userId,
                                                   const std::string& username, int64_t yourNewScore,
                                                   bool addToPlayerCount) {
        return Winnings::SubmitWinningsBody(current, userId, username, yourNewScore, addToPlayerCount);
    }
    bool HasPlayedAgainstUserThisWeek(const std::string& userId) const {
        return winnings.HasPlayedAgainstUserThisWeek(userId);
    }
    void AddUserToWinningsHistory(const std::string& userId) { winnings.AddUserToWinningsHistory(userId); }
    Value AddMatchToMatchHistory(bool fakeHistory, const Value& yourName, const Value& opponentNam,
                                 const Value& yourAvatar, const Value& opponentAvatar, const Value& winner,
                                 const Value& yourScore, const Value& opponentScore, const Value& yourMove,
                                 const Value& opponentMove, const Value& hallIndex) {
        return profiles.AddMatchToMatchHistory(fakeHistory, yourName, opponentNam, yourAvatar, opponentAvatar, winner,
                                               yourScore, opponentScore, yourMove, opponentMove, hallIndex);
    }
    void FlagUser() { winnings.FlagUser(); }
    bool IsUserFlagged() const { return winnings.IsUserFlagged(); }
    bool IsLeaderboardActive() const { return winnings.IsLeaderboardActive(); }
    void TestAddWinnings();
    void OpenLeaderboardScreen() { board.OpenLeaderboardScreen(); }
    void CloseLeaderboardScreen() { board.CloseLeaderboardScreen(); }
    void UpdateMonthlyLeaderboard(bool current) { board.UpdateMonthlyLeaderboard(current); }
    void LoadMonthlyLeaderboards(const std::string& dateKey, bool current) {
        board.LoadMonthlyLeaderboards(dateKey, current);
    }

    // ---- The parts, in the order they are built
    PlayerDocument document;
    ServerClock clock;
    SignIn signIn;
    Winnings winnings;
    MonthlyLeaderboard board;
    Profiles profiles;
};
