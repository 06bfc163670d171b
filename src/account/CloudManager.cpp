#include "account/CloudManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "account/SettingsManager.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Animator.h"
#include "platform/auth/AuthService.h"
#include "platform/db/DocumentDatabase.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"
#include "ui/PopUpManager.h"

CloudManager* CloudManager::instance = nullptr;

namespace {

void Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void ShowPopUp(const std::string& text) {
    if (PopUpManager::instance)
        PopUpManager::instance->ShowPopUpMessage(text);
    else
        Log("Pop-up (no banner): " + text);
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string TwoDecimals(float v) {
    if (std::isinf(v)) return v > 0 ? "\u221e" : "-\u221e";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

}  // namespace

CloudManager::CloudManager(platform::DocumentDatabase* database, platform::AuthService* auth,
                           engine::Preferences* preferences_)
    : db(database),
      mAuth(auth),
      preferences(preferences_),
      yourData(std::make_shared<Value>(Value::object())),
      cachedDataOnTransition(std::make_shared<Value>(Value::object())) {
    instance = this;
}

CloudManager::~CloudManager() {
    *alive_ = false;
    if (mAuth && authListener_) mAuth->RemoveAuthStateListener(authListener_);
    if (instance == this) instance = nullptr;
}

void CloudManager::Start() {
    ShowLoginScreen(true);
    ShowNamePrompt(false);
    ShowLoading(false);
    if (preferences && preferences->HasKey("HasUsername"))
        welcomeScreenTitleTextValue = SettingsManager::Translate({"Welcome back!", "Tervetuloa takaisin!"});
    else
        welcomeScreenTitleTextValue = SettingsManager::Translate({"Welcome!", "Tervetuloa!"});
    LoginViewChanged();
    if (mAuth) {
        std::weak_ptr<bool> alive = alive_;
        authListener_ = mAuth->AddAuthStateListener([this, alive](const std::optional<platform::AuthUser>&) {
            if (auto a = alive.lock(); a && *a) HandleAuthStateChanged();
        });
    } else {
        std::fprintf(stderr, "CloudManager: no sign-in service; the start-up stops at the login screen\n");
    }
    UpdateLoginButtons();
    AutoLogin();
}

// ---- Player document -------------------------------------------------------------------------

Value CloudManager::Read(const std::string& key) const {
    const Value* v = FindField(*yourData, key);
    return v ? *v : Value();
}

void CloudManager::Write(const std::string& key, Value data) {
    if (!IsAuthenticated()) return;
    if (!yourData->is_object()) *yourData = Value::object();
    (*yourData)[key] = std::move(data);
    SaveGameToCloud();
}

int32_t CloudManager::ReadAmount(const std::string& key) const {
    const Value* v = FindField(*yourData, key);
    return v ? ValueToInt32(*v) : 0;
}

Value CloudManager::ReadSettings(const std::string& key) const {
    const Value* v = FindField(settings, key);
    return v ? *v : Value();
}

void CloudManager::SaveGameToCloud() {
    StopSequence(saveHandle_);
    saveHandle_ = StartSequence(SaveGame());
}

engine::Sequence CloudManager::SaveGame() {
    // Every write restarts this wait, so a burst of changes leaves one upload.
    co_await engine::WaitEndOfFrame();
    co_await engine::WaitEndOfFrame();
    if (!loadedData) co_return;
    if (!IsAuthenticated()) {
        Log("Save skipped: nobody is signed in");
        co_return;
    }
    const std::string userId = GetUserId();
    (*yourData)["userId"] = userId;
    ++savesMade;
    if (db) db->Set("users", userId, *yourData, {});
}

void CloudManager::EraseYourData() {
    *yourData = Value::object();
    Write("deleted", 1);
}

void CloudManager::LoadYourUser() {
    StopSequence(retryHandle_);
    if (!db || !IsAuthenticated()) {
        std::fprintf(stderr, "CloudManager: cannot read the player document (%s)\n",
                     db ? "nobody is signed in" : "no database");
        return;
    }
    const std::string userId = GetUserId();
    std::weak_ptr<bool> alive = alive_;
    db->Get("users", userId, platform::Source::Default, [this, alive, userId](platform::ReadResult result) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!result.ok) {
            std::fprintf(stderr, "CloudManager: reading users/%s failed: %s\n", userId.c_str(), result.error.c_str());
            loginStatusMessage =
                SettingsManager::Translate({"Couldn't reach the server. Retrying..",
                                            "Palvelimeen ei saatu yhteytt\u00e4. Yritet\u00e4\u00e4n uudelleen.."});
            LoginViewChanged();
            StopSequence(retryHandle_);
            retryHandle_ = StartSequence(RetryLoadYourUser());
            return;
        }
        if (!loginStatusMessage.empty()) {
            loginStatusMessage.clear();
            LoginViewChanged();
        }
        // A stored document replaces the map; without one (a new player) the map stays as it is.
        if (result.document && result.document->is_object())
            yourData = std::make_shared<Value>(std::move(*result.document));
        Loaded(false);
    });
}

engine::Sequence CloudManager::RetryLoadYourUser() {
    co_await engine::Wait(loadRetrySeconds);
    if (IsAuthenticated()) LoadYourUser();
}

void CloudManager::Loaded(bool /*foundData*/) {
    try {
        UpdateLoadingBar("Loaded");
        const Value* cachedScore = FindField(*cachedDataOnTransition, "hiscore");
        const Value* loadedScore = FindField(*yourData, "hiscore");
        const int64_t a = cachedScore ? ValueToInt64(*cachedScore) : 0;
        const int64_t b = loadedScore ? ValueToInt64(*loadedScore) : 0;
        if (b < a) {
            yourData = cachedDataOnTransition;
            SaveGameToCloud();
        }
        loadedData = true;
        ++loadsCompleted;

        if (TimersManager::instance) TimersManager::instance->SubLoaded();
        if (CollectionManager::instance) CollectionManager::instance->SubLoaded();
        if (StoreManager::instance) StoreManager::instance->SubLoaded();
        Log("Login state: SUBS LOADED");
        ContinueAfterLoad();
    } catch (const std::exception& e) {
        Log(std::string("**** ERROR ") + e.what());
    }
}

void CloudManager::ContinueAfterLoad() {
    const Value* name = FindField(*yourData, "username");
    if (name && !name->is_null() && !ValueText(*name).empty()) {
        LoadGameSettings();
        return;
    }
    ShowLoading(false);
    ShowNamePrompt(true);
}

void CloudManager::LoadGameSettings() {
    Log("Login state: SETTINGS");
    ShowNamePrompt(false);
    ShowLoading(true);
    settings = Value::object();
    foundSettings = false;
    if (!db) {
        std::fprintf(stderr, "CloudManager: no database for the game settings\n");
        EnterFromLoginScreen();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    db->Get("gamesettings", "settings", platform::Source::Server, [this, alive](platform::ReadResult result) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (result.ok) {
            settings = result.document && result.document->is_object() ? std::move(*result.document) : Value::object();
            foundSettings = true;
        } else {
            std::fprintf(stderr, "CloudManager: reading the game settings failed: %s\n", result.error.c_str());
        }
        EnterFromLoginScreen();
    });
}

void CloudManager::EnterFromLoginScreen() {
    // Month keys follow the server's clock: measure how far the device's is off.
    SyncServerTime();
    StopSequence(enterHandle_);
    enterHandle_ = StartSequence(EnterFromLoginScreenOrder());
}

engine::Sequence CloudManager::EnterFromLoginScreenOrder() {
    UpdateLoadingBar("Settings");
    co_await engine::Wait(1.0f);
    UpdateLoadingBar("Finish");
    if (loginScreen)
        if (auto* animator = loginScreen->GetBehaviour<engine::Animator>()) animator->SetInteger("State", 1);
    co_await engine::Wait(0.5f);
    ShowLoginScreen(false);
}

// ---- Sign-in ----------------------------------------------------------------------------------

void CloudManager::AutoLogin() {
    ShowLoading(true);
    // A remembered user continues through the auth-state event.
    if (!IsAuthenticated()) LoginWithMethod("Guest");
}

void CloudManager::LoginWithMethod(const std::string& method) {
    Log("Login with method: " + method);
    ShowLoading(true);
    UpdateLoadingBar("Start");
    const std::string m = method == "Platform" ? "PlayGames" : method;
    if (m == "GameCenter")
        GameCenterLogin("WelcomeScreen");
    else if (m == "Guest")
        GuestLogin();
}

void CloudManager::GuestLogin() {
    if (!mAuth) {
        std::fprintf(stderr, "CloudManager: no sign-in service for a guest sign-in\n");
        return;
    }
    mAuth->SignInAnonymously([](platform::AuthResult result) {
        if (result.cancelled)
            std::fprintf(stderr, "SignInAnonymouslyAsync was canceled.\n");
        else if (!result.ok)
            std::fprintf(stderr, "SignInAnonymouslyAsync encountered an error: %s\n", result.error.c_str());
        else if (result.user)
            Log("User signed in successfully: " + result.user->displayName + " (" + result.user->userId + ")");
    });
}

void CloudManager::GameCenterLogin(const std::string& source) {
    const bool wanted =
        source == "WelcomeScreen" || (source == "Settings" && !IsAuthenticatedWithProvider("GameCenter"));
    if (!wanted || !mAuth) return;
    std::weak_ptr<bool> alive = alive_;
    mAuth->AuthenticateGameCenterLocalPlayer([this, alive](bool success, const std::string& error) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!success && !error.empty()) Log("Game Center: " + error);
        GameCenterProcessAuth(success);
    });
}

void CloudManager::GameCenterProcessAuth(bool success) {
    ShowPopUp("Logging in with Game Center..");
    if (!success || !mAuth) {
        OnLoginFailed("GameCenter");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Signs in as the credential's own user; shared by the fresh sign-in and the failed link.
    auto signInWith = [this, alive](const platform::Credential& credential) {
        mAuth->SignInWithCredential(credential, [this, alive](platform::AuthResult result) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!result.ok)
                OnLoginFailed("GameCenter");
            else
                OnLoggedIn();
        });
    };
    mAuth->GetGameCenterCredential(
        [this, alive, signInWith](std::optional<platform::Credential> credential, const std::string& error) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!credential) {
                Log("***** Game Center credential: " + error);
                OnLoginFailed("GameCenter");
                return;
            }
            const std::optional<platform::AuthUser> user = mAuth->CurrentUser();
            if (!user) {
                signInWith(*credential);
                return;
            }
            if (!user->isAnonymous) return;
            // Linking: the anonymous progress is kept aside (the same map) for the merge rule.
            cachedDataOnTransition = yourData;
            ShowLoginScreen(true);
            ShowNamePrompt(false);
            const platform::Credential cred = *credential;
            mAuth->LinkWithCredential(cred, [this, alive, signInWith, cred](platform::AuthResult result) {
                if (auto a = alive.lock(); !a || !*a) return;
                Log("****** Linking attempt");
                if (result.cancelled) {
                    Log("****** Linking cancelled");
                    return;
                }
                if (!result.ok) {
                    Log("***** " + result.error);
                    signInWith(cred);
                    return;
                }
                Log("****** Linking success");
                OnLoggedIn();
            });
        });
}

void CloudManager::SignOut() {
    if (mAuth) mAuth->SignOut();
}

void CloudManager::HandleAuthStateChanged() {
    if (IsAuthenticated())
        OnLoggedIn();
    else
        ShowLoginScreen(true);
    UpdateLoginButtons();
}

void CloudManager::OnLoggedIn() {
    // A new run of the start-up supersedes the closing of an earlier one.
    StopSequence(enterHandle_);
    try {
        Log("****** On logged in");
        ShowLoginScreen(true);
        ShowNamePrompt(false);
        UpdateLoadingBar("LoggedIn");
        LoadYourUser();
        Log("****** On logged in2");
    } catch (const std::exception& e) {
        Log(std::string("**** ERROR ") + e.what());
    }
    UpdateLoginButtons();
}

void CloudManager::OnLoginFailed(const std::string& method) {
    Log("***** On log-in failed with method: " + method);
    ShowLoading(false);
    LoginWithMethod("Guest");
    UpdateLoginButtons();
    Log("***** On log-in failed2");
}

bool CloudManager::IsAuthenticated() const { return mAuth && mAuth->CurrentUser().has_value(); }

std::string CloudManager::JoinedProviders() const {
    std::string joined;
    if (mAuth)
        if (auto user = mAuth->CurrentUser())
            for (const auto& p : user->providers) joined += Lowercase(p);
    return joined;
}

bool CloudManager::IsAuthenticatedWithProvider(const std::string& provider) const {
    if (!IsAuthenticated()) return false;
    const std::string joined = JoinedProviders();
    if (provider == "PlayGames") return joined.find(platform::PlayGamesProviderId) != std::string::npos;
    if (provider == "GameCenter") return joined.find(platform::GameCenterProviderId) != std::string::npos;
    return false;
}

std::string CloudManager::GetProviderId() const {
    if (!IsAuthenticated()) return "None";
    return "--" + JoinedProviders();
}

void CloudManager::CheckInfo() { ShowPopUp(GetUserId() + " " + GetProviderId()); }

std::string CloudManager::GetUserId() const {
    if (mAuth)
        if (auto user = mAuth->CurrentUser()) return user->userId;
    return "None";
}

std::string CloudManager::GetFakeUserId() {
    std::string id;
    for (int i = 0; i < 5; ++i) id += static_cast<char>('0' + engine::Random::Range(0, 10));
    return id;
}

std::string CloudManager::GetUsername() const {
    const Value* name = FindField(*yourData, "username");
    return name && !name->is_null() ? ValueText(*name) : "unnamed";
}

void CloudManager::ConfirmName() {
    // Only the empty name is refused; the input control limits the length.
    if (playerNameInputText.empty()) return;
    Write("username", playerNameInputText);
    LoadGameSettings();
}

void CloudManager::HandleNameInputEnd() {
    nameSelectionState = playerNameInputText.empty() ? 0 : 1;
    if (welcomeNameSelectionAnim) welcomeNameSelectionAnim->SetInteger("State", nameSelectionState);
    LoginViewChanged();
}

void CloudManager::UpdateLoadingBar(const std::string& stage) {
    float fraction = 0;
    if (stage == "LoggedIn")
        fraction = engine::Random::Range(0.25f, 0.3f);
    else if (stage == "Loaded")
        fraction = engine::Random::Range(0.5f, 0.55f);
    else if (stage == "Settings")
        fraction = engine::Random::Range(0.75f, 0.8f);
    else if (stage == "Finish")
        fraction = 1;
    loadingStage = stage;
    loadingFraction = fraction;
    loadingPercentageTextValue = std::to_string(engine::Random::RoundToInt(fraction * 100)) + "%";
    if (loadingBar) loadingBar->localScale = {fraction, 1};
    LoginViewChanged();
}

// ---- Stats and profiles -----------------------------------------------------------------------

void CloudManager::AddStat(const std::string& key, int32_t amount, bool increment) {
    Value stats = ValueAsMap(Read("stats"));
    if (increment) {
        const Value* old = FindField(stats, key);
        const int64_t sum = static_cast<int64_t>(old ? ValueToInt32(*old) : 0) + amount;
        stats[key] = static_cast<int32_t>(
            std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    } else {
        stats[key] = amount;
    }
    Write("stats", std::move(stats));
}

int32_t CloudManager::GetStat(const std::string& key) const {
    const Value* stats = FindField(*yourData, "stats");
    const Value* v = stats ? FindField(*stats, key) : nullptr;
    return v ? ValueToInt32(*v) : 0;
}

void CloudManager::OpenYourProfile() { OpenProfileScreen(GetUserId(), GetUsername()); }

void CloudManager::OpenProfileScreen(const std::string& userId, const std::string& overrideUsername) {
    profile.screenShown = true;
    SetShown(profileScreen, true);
    ProfileViewChanged();
    LoadProfile(userId, overrideUsername);
}

void CloudManager::CloseProfileScreen() {
    profile.screenShown = false;
    SetShown(profileScreen, false);
    ProfileViewChanged();
}

void CloudManager::LoadProfile(const std::string& userId, const std::string& overrideUsername) {
    profile.ownerText.clear();
    profile.notFound = false;
    ProfileViewChanged();
    if (IsYourId(userId)) {
        LoadedProfile(*yourData, overrideUsername, true);
        return;
    }
    if (loaddingProfile) {
        ShowPopUp("Already loading");
        return;
    }
    profile.loadingShown = true;
    SetShown(profileScreenLoading, true);
    loaddingProfile = true;
    ProfileViewChanged();
    if (!db) {
        loaddingProfile = false;
        std::fprintf(stderr, "CloudManager: no database to read profile %s\n", userId.c_str());
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    db->Get("users", userId, platform::Source::Default,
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

void CloudManager::LoadedProfile(const std::optional<Value>& userData, const std::string& /*overrideUsername*/,
                                 bool yourProfile) {
    loaddingProfile = false;
    if (!userData && !yourProfile) {
        ShowPopUp("Couldn't find user");
        profile.ownerText.clear();
        profile.notFound = true;
        ProfileViewChanged();
        return;
    }
    try {
        static const Value kEmpty = Value::object();
        const Value& data = userData ? *userData : kEmpty;
        const Value* name = FindField(data, "username");
        const Value* experience = FindField(data, "Experience");
        const int32_t xp = experience ? ValueToInt32(*experience) : 0;
        const Value* stats = FindField(data, "stats");
        const auto statText = [stats](std::string_view key) {
            const Value* v = stats ? FindField(*stats, std::string(key)) : nullptr;
            return v ? ValueText(*v) : std::string("0");
        };
        profile.killsText = statText(statKeyTotalKills);
        profile.deathsText = statText(statKeyTotalDeaths);
        profile.longestStreakText = statText(statKeyLongestStreak);

        float kd = ParseFloat(profile.killsText).value_or(0) / ParseFloat(profile.deathsText).value_or(0);
        if (std::isnan(kd)) kd = 0;
        profile.kdText = TwoDecimals(kd);

        const LevelManager* levels = LevelManager::instance;
        const int32_t level = levels ? levels->GetLevelWithXp(xp) : 1;
        profile.levelText = std::to_string(level);
        const int32_t current = levels ? levels->GetVisualisedCurrentXp(xp, level) : 0;
        const int32_t goal = levels ? levels->GetVisualisedGoalXp(level) : 0;
        profile.xpText = std::to_string(current) + "/" + std::to_string(goal);
        float scale = static_cast<float>(current) / static_cast<float>(goal);
        // A bar has no sensible length for a level the table does not span.
        if (!std::isfinite(scale)) scale = 0;
        profile.xpBarScale = scale;
        if (profileXpBarToScale) profileXpBarToScale->localScale = {scale, 1};

        profile.ownerText = (name && !name->is_null() ? ValueText(*name) : std::string()) + "'s profile";
        profile.loadingShown = false;
        SetShown(profileScreenLoading, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CloudManager: showing a profile failed: %s\n", e.what());
    }
    ProfileViewChanged();
}

// ---- View state -------------------------------------------------------------------------------

void CloudManager::ShowLoginScreen(bool shown) {
    loginScreenShown = shown;
    SetShown(loginScreen, shown);
    LoginViewChanged();
}

void CloudManager::ShowLoading(bool shown) {
    loadingShown = shown;
    SetShown(loading, shown);
    LoginViewChanged();
}

void CloudManager::ShowNamePrompt(bool shown) {
    namePromptShown = shown;
    SetShown(nameSelection, shown);
    LoginViewChanged();
}

void CloudManager::LoginViewChanged() {
    if (onLoginViewChanged) onLoginViewChanged();
}

void CloudManager::ProfileViewChanged() {
    if (onProfileViewChanged) onProfileViewChanged();
}

void CloudManager::UpdateLoginButtons() {
    if (SettingsManager::instance) SettingsManager::instance->UpdateLoginButtons();
}
