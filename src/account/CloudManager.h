#pragma once
// The player document and the sign-in start-up. Everything a player owns lives in one map
// (`yourData`) that every manager reads through Read/ReadAmount and changes through Write; the
// whole map is saved to the "users" collection two frames after the last change and loaded once
// a user is signed in. The game settings ("gamesettings"/"settings") are read once at start-up.
//
// The login and profile screens are not built here: they attach to the scene references below
// (each may stay null) and redraw from the view state whenever onLoginViewChanged /
// onProfileViewChanged fires.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/DocumentValues.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
class Preferences;
class SceneObject;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine
class LeaderboardElement;
namespace platform {
class AuthService;
class DocumentDatabase;
}  // namespace platform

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

class CloudManager : public engine::Behaviour {
public:
    static CloudManager* instance;

    static constexpr std::string_view statKeyTotalKills = "statTotalKills";
    static constexpr std::string_view statKeyTotalDeaths = "statTotalDeaths";
    static constexpr std::string_view statKeyGames = "statTotalGames";
    static constexpr std::string_view statKeyLongestStreak = "statBestStreak";

    // The services may also be set afterwards, before the first frame.
    explicit CloudManager(platform::DocumentDatabase* database = nullptr, platform::AuthService* auth = nullptr,
                          engine::Preferences* preferences = nullptr);
    ~CloudManager() override;

    void Start() override;

    // ---- Player document
    // The value under `key`, or null when absent.
    Value Read(const std::string& key) const;
    // Only while a user is signed in: stores the value and starts a save. Otherwise nothing.
    void Write(const std::string& key, Value data);
    // 0 when absent or when the value's text is not a 32-bit whole number.
    int32_t ReadAmount(const std::string& key) const;
    // The game setting under `key`, or null.
    Value ReadSettings(const std::string& key) const;
    // Restarts the coalesced save: two end-of-frame waits, then one whole-document save.
    void SaveGameToCloud();
    bool IsLoaded() const { return loadedData; }
    // Empties the player document and writes "deleted" = 1.
    void EraseYourData();
    void LoadYourUser();
    // Merge rule and the load hooks; `foundData` is not used.
    void Loaded(bool foundData);
    void LoadGameSettings();
    void OnLoadedSettings() {}

    // ---- Sign-in and start-up
    void AutoLogin();
    void AutoLoginFailed() {}
    // "Guest", "GameCenter"; "Platform" and "PlayGames" sign nobody in.
    void LoginWithMethod(const std::string& method);
    void GuestLogin();
    // source "WelcomeScreen", or "Settings" (only while not signed in with Game Center).
    void GameCenterLogin(const std::string& source);
    void GameCenterProcessAuth(bool success);
    void PlayGamesLogin(const std::string& /*source*/) {}
    void SignOut();
    void HandleAuthStateChanged();
    void OnLoggedIn();
    void OnLoginFailed(const std::string& method);
    void EnterFromLoginScreen();

    bool IsAuthenticated() const;
    // "PlayGames" or "GameCenter"; false without a user or for any other name.
    bool IsAuthenticatedWithProvider(const std::string& provider) const;
    // "None" without a user, else "--" and the lowercased provider ids joined.
    std::string GetProviderId() const;
    void CheckInfo();
    // "None" while nobody is signed in.
    std::string GetUserId() const;
    bool IsYourId(const std::string& id) const { return id == GetUserId(); }
    // Five random decimal digits (bots carry these).
    static std::string GetFakeUserId();
    // "unnamed" when the document has no "username".
    std::string GetUsername() const;
    // Stores the non-empty name input and continues to the settings.
    void ConfirmName();
    // Name prompt animation "State": 1 when the input is not empty, else 0.
    void HandleNameInputEnd();
    // "Start", "LoggedIn", "Loaded", "Settings", "Finish"; any other text means 0.
    void UpdateLoadingBar(const std::string& stage);

    // ---- Stats and profiles
    void AddStat(const std::string& key, int32_t amount, bool increment);
    int32_t GetStat(const std::string& key) const;
    void OpenYourProfile();
    void OpenProfileScreen(const std::string& userId, const std::string& overrideUsername);
    void CloseProfileScreen();
    void LoadProfile(const std::string& userId, const std::string& overrideUsername);
    // `userData` none: the user has no stored document.
    void LoadedProfile(const std::optional<Value>& userData, const std::string& overrideUsername, bool yourProfile);

    // ---- Monthly leaderboards and winnings
    static constexpr std::string_view winningsStateEmpty = "empty";
    static constexpr std::string_view winningsStateSubmitted = "submitted";
    static constexpr std::string_view winningsStateDenied = "denied";
    static constexpr std::string_view winningsStateChecked = "checked";
    static constexpr std::string_view winningsStateRewarded = "rewarded";
    static constexpr int leaderboardMaxScores = 50;
    static constexpr int matchHistoryMaxSize = 20;
    static constexpr int opponentHistoryMaxSize = 100;

    // Now in unix milliseconds, UTC: serverClock when set, else the device clock corrected by
    // the offset SyncServerTime last measured against the database's clock.
    int64_t GetServerTime() const;
    // Asks the database for its clock and keeps the difference to the device clock.
    void SyncServerTime();
    // "yyyymm" of this month, or of the previous one when `current` is false.
    std::string GetServerDateKey(bool current) const;
    static std::string DateKeyAt(int64_t unixMs, bool current);
    void AddWinnings(int64_t toAdd);
    std::string GetWinningsState(const std::string& dateKey) const;
    void SetWinningsState(const std::string& dateKey, const std::string& status);
    int64_t GetWinnings(const std::string& dateKey) const;
    void SubmitWinnings(const std::string& userId, int64_t yourNewScore, bool addToPlayerCount);
    // The submission's transaction body: the month's document as read (none when missing) to the
    // whole document to write, or none to write nothing. Uses only its arguments, so the database
    // may run it on its worker as often as it retries.
    static std::optional<Value> SubmitWinningsBody(const std::optional<Value>& current, const std::string& userId,
                                                   const std::string& username, int64_t yourNewScore,
                                                   bool addToPlayerCount);
    bool HasPlayedAgainstUserThisWeek(const std::string& userId) const;
    void AddUserToWinningsHistory(const std::string& userId);
    // Returns the list the match went into (with fakeHistory, a new list that is not stored).
    Value AddMatchToMatchHistory(bool fakeHistory, const Value& yourName, const Value& opponentNam,
                                 const Value& yourAvatar, const Value& opponentAvatar, const Value& winner,
                                 const Value& yourScore, const Value& opponentScore, const Value& yourMove,
                                 const Value& opponentMove, const Value& hallIndex);
    void FlagUser();
    bool IsUserFlagged() const;
    bool IsLeaderboardActive() const;
    void TestAddWinnings();
    void OpenLeaderboardScreen();
    void CloseLeaderboardScreen();
    void UpdateMonthlyLeaderboard(bool current);
    void LoadMonthlyLeaderboards(const std::string& dateKey, bool current);

    // ---- State
    platform::DocumentDatabase* db = nullptr;
    platform::AuthService* mAuth = nullptr;
    engine::Preferences* preferences = nullptr;

    // The player document. A shared map: while an anonymous account links, the cached data is the
    // very same map, not a copy.
    std::shared_ptr<Value> yourData;
    std::shared_ptr<Value> cachedDataOnTransition;
    bool loadedData = false;
    Value settings = Value::object();
    bool foundSettings = false;

    // Seconds between two attempts at reading the player document when the server is unreachable.
    float loadRetrySeconds = 3.0f;
    // Saves made so far (the whole document sent to "users").
    int savesMade = 0;
    // Successful player-document reads applied through Loaded.
    int loadsCompleted = 0;

    // ---- Login screen: references the screen builder fills (each may stay null) ...
    engine::SceneObject* loginScreen = nullptr;  // an Animator on it gets "State" 1 when closing
    engine::SceneObject* loading = nullptr;      // busy indicator
    engine::SceneObject* loadingBar = nullptr;   // scaled horizontally by the loading fraction
    engine::SceneObject* nameSelection = nullptr;
    engine::Animator* welcomeNameSelectionAnim = nullptr;
    // ... and the view state it draws. The screen writes the name input's text here.
    std::string playerNameInputText;
    bool loginScreenShown = false;
    bool loadingShown = false;
    bool namePromptShown = false;
    std::string loadingStage;
    float loadingFraction = 0;
    std::string loadingPercentageTextValue;
    std::string welcomeScreenTitleTextValue;
    std::string loginStatusMessage;  // "" unless something keeps the start-up waiting
    int nameSelectionState = 0;      // what HandleNameInputEnd last set
    std::function<void()> onLoginViewChanged;

    // ---- Profile screen
    engine::SceneObject* profileScreen = nullptr;
    engine::SceneObject* profileScreenLoading = nullptr;
    engine::SceneObject* profileXpBarToScale = nullptr;
    ProfileView profile;
    bool loaddingProfile = false;
    std::function<void()> onProfileViewChanged;

    // ---- Monthly leaderboard screen: references the screen builder fills (each may stay null).
    engine::SceneObject* monthlyLeaderboardScreen = nullptr;
    engine::SceneObject* monthlyLeaderboardsGroup = nullptr;  // rows: LeaderboardElement
    LeaderboardElement* monthlyLeaderboardYourElement = nullptr;
    engine::ui::Text* monthlyPlayerCountText = nullptr;
    engine::Template leaderboardElementTemplate;
    bool scoreElementsInstantiated = false;
    bool fetchingScores = false;
    // Tests and tools set a clock here (unix ms); empty: the device clock.
    std::function<int64_t()> serverClock;
    int64_t serverTimeOffsetMs = 0;
    bool leaderboardScreenShown = false;
    bool monthlyLeaderboardCurrent = true;  // which month the screen asked for last
    std::string monthlyLeaderboardKey;      // and its key
    std::function<void()> onLeaderboardViewChanged;

private:
    engine::Sequence SaveGame();
    engine::Sequence EnterFromLoginScreenOrder();
    engine::Sequence RetryLoadYourUser();
    void ContinueAfterLoad();
    void ShowLoginScreen(bool shown);
    void ShowLoading(bool shown);
    void ShowNamePrompt(bool shown);
    void LoginViewChanged();
    void ProfileViewChanged();
    void LeaderboardViewChanged();
    void SetPlayerCountText(const std::string& text);
    void UpdateLoginButtons();
    std::string JoinedProviders() const;

    engine::SequenceHandle saveHandle_;
    engine::SequenceHandle enterHandle_;
    engine::SequenceHandle retryHandle_;
    int authListener_ = 0;
    // Completions check this token: a request may outlive the manager.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
