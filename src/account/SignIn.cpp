/*
 * Takes the player from launch to the game: signs in, reads the player document, asks for a name
 * if there is none, reads the game settings and closes the login screen. Start registers an auth
 * listener and begins a guest sign-in when nobody is remembered; the listener then leads to
 * OnLoggedIn, which starts the loading. Each step is begun by the completion of the one before it,
 * and failed server calls are retried after a wait. What the player sees goes through `view`,
 * followed by `changed`. Completions hold a weak `alive` flag, so one that arrives after
 * destruction does nothing to this object.
 */
#include "account/SignIn.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "account/PlayerDocument.h"
#include "account/ServerClock.h"
#include "account/SettingsManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "platform/auth/AuthService.h"
#include "platform/db/DocumentDatabase.h"

SignIn::SignIn(AccountServices& services, PlayerDocument& document, ServerClock& clock, engine::Behaviour& host)
    : services_(services), document_(document), clock_(clock), host_(host) {
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] {
        // An empty title means Start has not run yet, so there is nothing to translate again.
        if (view.welcomeScreenTitleTextValue.empty()) return;
        view.welcomeScreenTitleTextValue = WelcomeTitle();
        changed.Fire();
    });
}

std::string SignIn::WelcomeTitle() const {
    return SettingsManager::Translate(welcomeBack_ ? std::vector<std::string>{"Welcome back!", "Tervetuloa takaisin!"}
                                                   : std::vector<std::string>{"Welcome!", "Tervetuloa!"});
}

SignIn::~SignIn() {
    *alive_ = false;
    // A zero handle means Start registered no listener.
    if (services_.mAuth && authListener_) services_.mAuth->RemoveAuthStateListener(authListener_);
}

void SignIn::Start() {
    ShowLoginScreen(true);
    ShowNamePrompt(false);
    ShowLoading(false);
    // Read from the device's preferences because the player document is not loaded yet. The result
    // is kept so that a language change can rebuild the same title.
    welcomeBack_ = services_.preferences && services_.preferences->HasKey("HasUsername");
    view.welcomeScreenTitleTextValue = WelcomeTitle();
    changed.Fire();
    if (services_.mAuth) {
        std::weak_ptr<bool> alive = alive_;
        // Registered before AutoLogin, so the sign-in that AutoLogin starts is reported here.
        authListener_ = services_.mAuth->AddAuthStateListener([this, alive](const std::optional<platform::AuthUser>&) {
            if (auto a = alive.lock(); a && *a) HandleAuthStateChanged();
        });
    } else {
        std::fprintf(stderr, "CloudManager: no sign-in service; the start-up stops at the login screen\n");
    }
    UpdateLoginButtons();
    AutoLogin();
}

// ---- The player document and the settings -----------------------------------------------------

void SignIn::LoadYourUser() {
    // A direct call replaces a retry that is still waiting; otherwise the document would be read
    // twice.
    host_.StopSequence(retryHandle_);
    if (!services_.db || !services_.IsAuthenticated()) {
        std::fprintf(stderr, "CloudManager: cannot read the player document (%s)\n",
                     services_.db ? "nobody is signed in" : "no database");
        return;
    }
    document_.FetchYourUser([this](PlayerDocument::Fetch outcome) {
        // A damaged document is reported, but the start-up goes on to Loaded; only an unreachable
        // server stops it here.
        if (outcome == PlayerDocument::Fetch::Damaged) AccountPopUp(PlayerDocument::kDamagedMessage);
        // Loaded is not reached in this case, so the choice between name prompt and game is not
        // made on a document that could not be read.
        if (outcome == PlayerDocument::Fetch::Unreachable) {
            ShowRetrying();
            // Stopping the old handle first keeps at most one document retry waiting.
            host_.StopSequence(retryHandle_);
            retryHandle_ = host_.StartSequence(RetryLoadYourUser());
            return;
        }
        // The message may come from a failed guest sign-in as well as from a failed read; an
        // answer from the server ends both.
        if (!view.loginStatusMessage.empty()) {
            view.loginStatusMessage.clear();
            changed.Fire();
        }
        Loaded();
    });
}

engine::Sequence SignIn::RetryLoadYourUser() {
    co_await engine::Wait(loadRetrySeconds);
    // The player may have signed out during the wait, and then there is no document to read.
    if (services_.IsAuthenticated()) LoadYourUser();
}

void SignIn::Loaded() {
    // An exception from applying the document or from the step after it is logged here, and the
    // remaining steps of this run are skipped.
    try {
        UpdateLoadingBar("Loaded");
        // Must come before ContinueAfterLoad, which decides by the username in the document.
        document_.ApplyLoaded();
        AccountLog("Login state: SUBS LOADED");
        ContinueAfterLoad();
    } catch (const std::exception& e) {
        AccountLog(std::string("**** ERROR ") + e.what());
    }
}

void SignIn::ContinueAfterLoad() {
    if (document_.HasUsername()) {
        LoadGameSettings();
        return;
    }
    // The start-up pauses here until ConfirmName takes it up again.
    ShowLoading(false);
    ShowNamePrompt(true);
}

void SignIn::LoadGameSettings() {
    AccountLog("Login state: SETTINGS");
    ShowNamePrompt(false);
    // Needed when coming from the name prompt, which was opened with the loading display off.
    ShowLoading(true);
    document_.FetchSettings([this] { EnterFromLoginScreen(); });
}

void SignIn::EnterFromLoginScreen() {
    // Month keys follow the server's clock: measure how far the device's is off.
    clock_.SyncServerTime();
    // Only one closing sequence may run, or the fade and the hiding of the login screen would
    // happen twice.
    host_.StopSequence(enterHandle_);
    enterHandle_ = host_.StartSequence(EnterFromLoginScreenOrder());
}

engine::Sequence SignIn::EnterFromLoginScreenOrder() {
    // Timeline: the Settings stage shows for 1 second, then Finish and the fade begin, and 0.5
    // seconds later the login screen is hidden, 1.5 seconds in all.
    UpdateLoadingBar("Settings");
    co_await engine::Wait(1.0f);
    UpdateLoadingBar("Finish");
    // A count and not a flag, so a second run of the start-up changes the value too.
    ++view.fadeOuts;
    changed.Fire();
    co_await engine::Wait(0.5f);
    ShowLoginScreen(false);
}

// ---- Sign-in ----------------------------------------------------------------------------------

void SignIn::AutoLogin() {
    ShowLoading(true);
    // A remembered user continues through the auth-state event.
    if (!services_.IsAuthenticated()) LoginWithMethod("Guest");
}

void SignIn::LoginWithMethod(const std::string& method) {
    AccountLog("Login with method: " + method);
    ShowLoading(true);
    // "Start" has no fraction in UpdateLoadingBar, so this puts the bar back to 0%.
    UpdateLoadingBar("Start");
    const std::string m = method == "Platform" ? "PlayGames" : method;
    if (m == "GameCenter")
        GameCenterLogin("WelcomeScreen");
    else if (m == "Guest")
        GuestLogin();
}

void SignIn::GuestLogin() {
    // A new attempt replaces a waiting retry, so two guest sign-ins do not follow from one
    // failure.
    host_.StopSequence(guestRetryHandle_);
    if (!services_.mAuth) {
        std::fprintf(stderr, "CloudManager: no sign-in service for a guest sign-in\n");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Copied to a local so that the completion can reach the queue without touching this object,
    // which may be gone by then.
    platform::DocumentDatabase* db = services_.db;
    // Success is only logged here; the auth listener carries the start-up on. A cancelled sign-in
    // is not retried, and without a database there is no queue to post a retry to.
    services_.mAuth->SignInAnonymously([this, alive, db](platform::AuthResult result) {
        if (result.cancelled)
            std::fprintf(stderr, "SignInAnonymouslyAsync was canceled.\n");
        else if (!result.ok)
            std::fprintf(stderr, "SignInAnonymouslyAsync encountered an error: %s\n", result.error.c_str());
        else if (result.user)
            AccountLog("User signed in successfully: " + result.user->displayName + " (" + result.user->userId + ")");
        // A failure (not a cancel) is an unreachable server on a first launch: try again, like the
        // document read. This completion may come on any thread, so the retry is posted.
        if (result.ok || result.cancelled || !db) return;
        db->Queue().Post([this, alive] {
            // Checked inside the posted task, at the moment the members are about to be used.
            if (auto a = alive.lock(); !a || !*a) return;
            // Another sign-in may have succeeded between the failure and this task.
            if (services_.IsAuthenticated()) return;
            ShowRetrying();
            host_.StopSequence(guestRetryHandle_);
            guestRetryHandle_ = host_.StartSequence(RetryGuestLogin());
        });
    });
}

engine::Sequence SignIn::RetryGuestLogin() {
    co_await engine::Wait(loadRetrySeconds);
    if (!services_.IsAuthenticated()) GuestLogin();
}

void SignIn::ShowRetrying() {
    // Shared by the guest sign-in and the document read. The message stays until LoadYourUser gets
    // an answer from the server.
    view.loginStatusMessage =
        SettingsManager::Translate({"Couldn't reach the server. Retrying..",
                                    "Palvelimeen ei saatu yhteytt\u00e4. Yritet\u00e4\u00e4n uudelleen.."});
    changed.Fire();
}

void SignIn::GameCenterLogin(const std::string& source) {
    // The welcome screen may always ask; the settings only while Game Center is not yet linked.
    // Any other source is ignored.
    const bool wanted =
        source == "WelcomeScreen" || (source == "Settings" && !services_.IsAuthenticatedWithProvider("GameCenter"));
    if (!wanted || !services_.mAuth) return;
    std::weak_ptr<bool> alive = alive_;
    services_.mAuth->AuthenticateGameCenterLocalPlayer([this, alive](bool success, const std::string& error) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!success && !error.empty()) AccountLog("Game Center: " + error);
        GameCenterProcessAuth(success);
    });
}

void SignIn::GameCenterProcessAuth(bool success) {
    AccountPopUp("Logging in with Game Center..");
    platform::AuthService* auth = services_.mAuth;
    if (!success || !auth) {
        OnLoginFailed("GameCenter");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Signs in as the credential's own user; shared by the fresh sign-in and the failed link.
    auto signInWith = [this, alive, auth](const platform::Credential& credential) {
        auth->SignInWithCredential(credential, [this, alive](platform::AuthResult result) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!result.ok)
                OnLoginFailed("GameCenter");
            else
                OnLoggedIn();
        });
    };
    auth->GetGameCenterCredential(
        [this, alive, auth, signInWith](std::optional<platform::Credential> credential, const std::string& error) {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!credential) {
                AccountLog("***** Game Center credential: " + error);
                OnLoginFailed("GameCenter");
                return;
            }
            // Three cases follow: with nobody signed in the credential signs in directly, an
            // anonymous user is linked to it, and a user who is already more than anonymous is
            // left as is.
            const std::optional<platform::AuthUser> user = auth->CurrentUser();
            if (!user) {
                signInWith(*credential);
                return;
            }
            if (!user->isAnonymous) return;
            // Linking: the anonymous progress is kept aside (the same map) for the merge rule.
            document_.cachedDataOnTransition = document_.yourData;
            ShowLoginScreen(true);
            ShowNamePrompt(false);
            // The completion below needs its own copy, because the parameter is gone by the time
            // linking ends.
            const platform::Credential cred = *credential;
            auth->LinkWithCredential(cred, [this, alive, signInWith, cred](platform::AuthResult result) {
                if (auto a = alive.lock(); !a || !*a) return;
                AccountLog("****** Linking attempt");
                if (result.cancelled) {
                    AccountLog("****** Linking cancelled");
                    return;
                }
                if (!result.ok) {
                    AccountLog("***** " + result.error);
                    // Linking failed, so the player signs in as the credential's own user; the
                    // progress set aside above remains in cachedDataOnTransition.
                    signInWith(cred);
                    return;
                }
                AccountLog("****** Linking success");
                OnLoggedIn();
            });
        });
}

void SignIn::SignOut() {
    // Nothing is shown from here; the auth listener brings back the login screen.
    if (services_.mAuth) services_.mAuth->SignOut();
}

void SignIn::HandleAuthStateChanged() {
    if (services_.IsAuthenticated())
        OnLoggedIn();
    else
        ShowLoginScreen(true);
    UpdateLoginButtons();
}

void SignIn::OnLoggedIn() {
    // A new run of the start-up supersedes the closing of an earlier one.
    host_.StopSequence(enterHandle_);
    // The loading runs inside the try so that an exception is logged and the buttons below are
    // still updated.
    try {
        AccountLog("****** On logged in");
        ShowLoginScreen(true);
        ShowNamePrompt(false);
        UpdateLoadingBar("LoggedIn");
        LoadYourUser();
        AccountLog("****** On logged in2");
    } catch (const std::exception& e) {
        AccountLog(std::string("**** ERROR ") + e.what());
    }
    UpdateLoginButtons();
}

void SignIn::OnLoginFailed(const std::string& method) {
    AccountLog("***** On log-in failed with method: " + method);
    ShowLoading(false);
    // Any failed method falls back to a guest. This cannot loop, because GuestLogin handles its
    // own failures with a timed retry and does not call this method.
    LoginWithMethod("Guest");
    UpdateLoginButtons();
    AccountLog("***** On log-in failed2");
}

// ---- The name prompt and the loading bar --------------------------------------------------------

void SignIn::ConfirmName() {
    // Only the empty name is refused; the input control limits the length.
    if (playerNameInputText.empty()) return;
    // Written before the settings are loaded; the start-up then resumes at the step
    // ContinueAfterLoad held back for want of a name.
    document_.Write(DocumentKeys::kUsername, playerNameInputText);
    LoadGameSettings();
}

void SignIn::HandleNameInputEnd() {
    // 0 for an empty box, 1 once something is typed, the same test ConfirmName uses.
    view.nameSelectionState = playerNameInputText.empty() ? 0 : 1;
    changed.Fire();
}

void SignIn::UpdateLoadingBar(const std::string& stage) {
    // An unlisted stage gives 0. The ranges of successive stages do not overlap, so the bar only
    // rises during one run: for example 0, 0.27, 0.52, 0.78 and 1, shown as 0%, 27%, 52%, 78% and
    // 100%.
    float fraction = 0;
    if (stage == "LoggedIn")
        fraction = engine::Random::Range(0.25f, 0.3f);
    else if (stage == "Loaded")
        fraction = engine::Random::Range(0.5f, 0.55f);
    else if (stage == "Settings")
        fraction = engine::Random::Range(0.75f, 0.8f);
    else if (stage == "Finish")
        fraction = 1;
    view.loadingStage = stage;
    view.loadingFraction = fraction;
    view.loadingPercentageTextValue = std::to_string(engine::Random::RoundToInt(fraction * 100)) + "%";
    changed.Fire();
}

void SignIn::ShowLoginScreen(bool shown) {
    view.loginScreenShown = shown;
    changed.Fire();
}

void SignIn::ShowLoading(bool shown) {
    view.loadingShown = shown;
    changed.Fire();
}

void SignIn::ShowNamePrompt(bool shown) {
    view.namePromptShown = shown;
    changed.Fire();
}

void SignIn::UpdateLoginButtons() {
    // The settings may not exist yet, or no longer; their Start brings the buttons up to date by
    // itself.
    if (SettingsManager::instance) SettingsManager::instance->UpdateLoginButtons();
}
