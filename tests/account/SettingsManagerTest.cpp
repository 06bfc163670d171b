/*
 * Checks what SettingsManager decides when it is built over a preference store: the language, and
 * whether sound and music are on. The tests put into a temporary directory what an earlier launch
 * would have left, then build the manager or a whole game over it. The selected language is static
 * and outlives each manager, so the tests that change it set it back to 0 at the end.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/SettingsManager.h"
#include "engine/prefs/Preferences.h"
#include "platform/device/Device.h"

namespace {

class LanguageDevice final : public platform::Device {
public:
    explicit LanguageDevice(std::string language) : language_(std::move(language)) {}
    std::string SystemLanguage() const override { return language_; }
    bool OpenUrl(const std::string&) override { return false; }

private:
    std::string language_;
};

}  // namespace

TEST(SettingsManagerTest, FirstLaunchTakesTheLanguageFromTheDevice) {
    struct Case {
        const char* system;
        std::optional<int> stored;  // none: first launch
        int expected;
    } cases[] = {
        {"Finnish", std::nullopt, 1},
        {"English", std::nullopt, 0},
        {"Swedish", std::nullopt, 0},
        {"Unknown", std::nullopt, 0},
        {"Finnish", 0, 0},
        {"English", 1, 1},
        {"English", 5, 1},
        {"Finnish", -2, 0},
    };
    for (const auto& c : cases) {
        accounttest::TempDir dir;
        engine::Preferences prefs(dir.path());
        if (c.stored) prefs.SetInt("Language", *c.stored);
        LanguageDevice device(c.system);
        SettingsManager settings(&prefs, &device);
        EXPECT_EQ(SettingsManager::selectedLanguage, c.expected) << c.system;
        // The fallback -9 would reveal a key that was not written. A stored 5 is written back as
        // 1, but -2 stays in the store although language 0 is selected.
        EXPECT_EQ(prefs.GetInt("Language", -9), c.stored && *c.stored > 1 ? 1 : c.stored.value_or(c.expected))
            << c.system;
        EXPECT_EQ(SettingsManager::Translate({"Welcome!", "Tervetuloa!"}), c.expected ? "Tervetuloa!" : "Welcome!");
    }
    SettingsManager::selectedLanguage = 0;
}

TEST(SettingsManagerTest, LoginScreenTitleWelcomesBackWithHasUsername) {
    for (bool hasUsername : {false, true}) {
        accounttest::TempDir dir;
        {
            // The inner scope destroys these preferences before the game opens the same directory.
            engine::Preferences prefs(dir.path());
            prefs.SetInt("Language", 1);
            if (hasUsername) prefs.SetInt("HasUsername", 1);
        }
        accounttest::Game game(dir.path());
        game.Frame();
        EXPECT_EQ(game.cloud->signIn.view.welcomeScreenTitleTextValue,
                  hasUsername ? "Tervetuloa takaisin!" : "Tervetuloa!");
        SettingsManager::selectedLanguage = 0;
    }
}

TEST(SettingsManagerTest, SoundAndMusicStartOnForANewInstallAndKeepTheStoredChoice) {
    accounttest::TempDir dir;
    {
        engine::Preferences prefs(dir.path());
        SettingsManager settings(&prefs, nullptr);
        EXPECT_EQ(prefs.GetInt("MusicOn", -1), 1);
        EXPECT_EQ(prefs.GetInt("AudioOn", -1), 1);
        prefs.SetInt("MusicOn", 0);
    }
    // A second store on the same directory plays the next launch: the defaults may fill missing
    // keys only, so the stored 0 must survive.
    engine::Preferences again(dir.path());
    SettingsManager settings(&again, nullptr);
    EXPECT_EQ(again.GetInt("MusicOn", -1), 0);
    EXPECT_EQ(again.GetInt("AudioOn", -1), 1);
}
