#pragma once
// The selected language and the translation convention every screen uses: a text that exists in
// both languages is a list of two texts, English first, Finnish second. Also the music and sound
// switches, the settings screen's view (switches, sign-in controls, the one-time rating screen),
// the outside links from the game settings, the notch offset and the code box's hidden commands.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class Preferences;
class SceneObject;
}  // namespace engine
namespace platform {
class Device;
}
class CloudManager;

// What the settings screen shows; the screen redraws from it when `changed` fires.
struct SettingsView {
    bool screenShown = false;
    bool musicOn = true;
    bool audioOn = true;
    std::string musicText = "Music On";
    std::string audioText = "Audio On";
    bool rateScreenShown = false;
    std::string rateText;
    bool playGamesHolderShown = false;
    bool gameCenterHolderShown = false;  // never shown on this platform
    bool loggedInShown = false;
    std::string loggedInText;
};

class SettingsManager : public engine::Behaviour {
public:
    static SettingsManager* instance;
    // 0 English, 1 Finnish; shared by the whole program.
    static inline int selectedLanguage = 0;
    // Fired after every change of language: every open screen sets its texts again.
    static inline engine::Event<> languageChanged;

    static constexpr const char* tutorialPrefTalentUpgrade = "guidTalUp";
    static constexpr const char* tutorialPrefTalentTap = "guidTalTap";
    static constexpr int kNotchMaxOffset = 70;

    // Fixes the language: the "Language" preference, first set from the device's language.
    // `device` may be null (no links open then); `privacyDefault` is the build's privacy page.
    SettingsManager(engine::Preferences* preferences, platform::Device* device, std::string privacyDefault = "");
    ~SettingsManager() override;

    // The text of the selected language from a translation list; the first text when the list is
    // shorter, "" for an empty list.
    static std::string Translate(const std::vector<std::string>& texts);
    // The same text, not copied (an empty list gives an empty text).
    static const std::string& TranslateRef(const std::vector<std::string>& texts);

    void Start() override;

    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void UpdateSettingsVisuals();
    void MusicOnOff();
    void AudioOnOff();
    void SelectEnglish() { SelectLanguage(0); }
    void SelectFinnish() { SelectLanguage(1); }
    void SelectNextLanguage() { SelectLanguage(selectedLanguage == 0 ? 1 : 0); }

    void OpenRateGameScreen();
    void CloseRateGameScreen();
    void RateGame();

    // The text under `linkKey` in the game setting "Links" when that is a map holding it.
    std::optional<std::string> GetLink(const std::string& linkKey) const;
    void OpenStorePage();
    void OpenTermsOfUse();
    void OpenPrivacy();

    // Refreshes the settings screen's sign-in controls.
    void UpdateLoginButtons();

    // How far an entry goes down below a notch: the top inset, at most kNotchMaxOffset.
    static float NotchOffset(float screenHeight, float safeAreaTop);
    void FixEntryForNotch(engine::SceneObject& entry, float screenHeight, float safeAreaTop) const;

    // Runs the hidden command typed (any case) and empties the box; `entry` is the box's text.
    void RedeemCode(const std::string& entry);

    void HandleNotch() {}
    void ShareGame() {}
    void TranslateStaticTexts() { languageChanged.Fire(); }

    engine::Preferences* preferences = nullptr;
    platform::Device* device = nullptr;
    std::string privacyDefault;
    SettingsView view;
    engine::Event<> changed;
    // The sound manager listens to these and applies the stored switch.
    engine::Event<> musicSwitched;
    engine::Event<> audioSwitched;
    int loginButtonsUpdates = 0;

private:
    void SelectLanguage(int language);
    bool Toggle(const char* key);
    // Opens `url` through the device; false when there is no device or it refused.
    bool Open(const std::string& url);
};
