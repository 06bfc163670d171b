#pragma once
// Sign-in and the start-up order: sign in (a remembered user, a guest or Game Center, linking an
// anonymous account), read the player document (retrying while the server is unreachable), ask
// for a name when there is none, read the game settings, then close the login screen. The login
// screen draws `view` and redraws whenever `changed` fires.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Sequence.h"

namespace engine {
class Behaviour;
}  // namespace engine
class AccountServices;
class PlayerDocument;
class ServerClock;

// What the login screen shows.
struct LoginView {
    bool loginScreenShown = false;
    bool loadingShown = false;  // busy indicator
    bool namePromptShown = false;
    std::string loadingStage;
    float loadingFraction = 0;  // the loading bar's horizontal scale
    std::string loadingPercentageTextValue;
    std::string welcomeScreenTitleTextValue;
    std::string loginStatusMessage;  // "" unless something keeps the start-up waiting
    int nameSelectionState = 0;      // what HandleNameInputEnd last set: 1 shows the confirm button
    int fadeOuts = 0;                // times the screen was told to fade out ("State" 1)
};

class SignIn {
public:
    SignIn(AccountServices& services, PlayerDocument& document, ServerClock& clock, engine::Behaviour& host);
    ~SignIn();
    SignIn(const SignIn&) = delete;
    SignIn& operator=(const SignIn&) = delete;

    // The first frame: the login screen, the auth-state listener and the automatic sign-in.
    void Start();

    void AutoLogin();
    // "Guest", "GameCenter"; "Platform" and "PlayGames" sign nobody in.
    void LoginWithMethod(const std::string& method);
    void GuestLogin();
    // source "WelcomeScreen", or "Settings" (only while not signed in with Game Center).
    void GameCenterLogin(const std::string& source);
    void GameCenterProcessAuth(bool success);
    void SignOut();
    void HandleAuthStateChanged();
    void OnLoggedIn();
    void OnLoginFailed(const std::string& method);

    void LoadYourUser();
    // The document has arrived: the merge rule and the load hooks, then the name or the settings.
    void Loaded();
    void LoadGameSettings();
    void EnterFromLoginScreen();

    // Stores the non-empty name input and continues to the settings.
    void ConfirmName();
    // Name prompt animation "State": 1 when the input is not empty, else 0.
    void HandleNameInputEnd();
    // "Start", "LoggedIn", "Loaded", "Settings", "Finish"; any other text means 0.
    void UpdateLoadingBar(const std::string& stage);

    LoginView view;
    engine::Event<> changed;
    // The screen writes the name input's text here.
    std::string playerNameInputText;
    // Seconds between two attempts at signing in as a guest or reading the player document when the
    // server is unreachable.
    float loadRetrySeconds = 3.0f;

private:
    std::string WelcomeTitle() const;  // the title Start chose, in the selected language
    engine::Sequence EnterFromLoginScreenOrder();
    engine::Sequence RetryLoadYourUser();
    engine::Sequence RetryGuestLogin();
    void ShowRetrying();
    void ContinueAfterLoad();
    void ShowLoginScreen(bool shown);
    void ShowLoading(bool shown);
    void ShowNamePrompt(bool shown);
    void UpdateLoginButtons();

    AccountServices& services_;
    PlayerDocument& document_;
    ServerClock& clock_;
    engine::Behaviour& host_;
    engine::SequenceHandle enterHandle_;
    engine::SequenceHandle retryHandle_;
    engine::SequenceHandle guestRetryHandle_;
    int authListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool welcomeBack_ = false;
    engine::Subscription languageSub_;
};
