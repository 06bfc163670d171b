#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/SettingsManager.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/RectTransform.h"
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
    engine::Preferences again(dir.path());
    SettingsManager settings(&again, nullptr);
    EXPECT_EQ(again.GetInt("MusicOn", -1), 0);
    EXPECT_EQ(again.GetInt("AudioOn", -1), 1);
}

namespace {

// A device that records the addresses it was asked to open and opens only http(s) ones.
class RecordingDevice final : public platform::Device {
public:
    std::string SystemLanguage() const override { return "English"; }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    }
    std::vector<std::string> opened;
};

}  // namespace

TEST(SettingsManagerTest, HiddenCommandsRunInAnyCase) {
    struct Case {
        const char* entry;
        std::optional<int> storedOneLife;  // "OneLifeMode" before; none: absent
        bool signedIn;
        std::optional<int> oneLifeAfter;  // none: absent
        bool prefsKept;
        bool stillSignedIn;
        const char* popUp;  // "" for none, "id" for the user id
    } cases[] = {
        {"PADRUNE", std::nullopt, true, 1, true, true, ""},
        {"padrune", 1, true, 0, true, true, ""},
        {"PadRune", 0, true, 1, true, true, ""},
        {"PADRUNE", 2, true, 1, true, true, ""},
        {"QUILBY", std::nullopt, true, std::nullopt, true, true, "id"},
        {"quilby", std::nullopt, true, std::nullopt, true, true, "id"},
        {"TOBREMINAX", 1, true, 1, false, true, ""},
        {"vantor", 1, true, 1, true, false, ""},
        {"MIRKOSTEL", 1, true, std::nullopt, false, true, ""},
        {"MIRKOSTEL", std::nullopt, false, std::nullopt, false, false, ""},
        {"NOTACODE", 1, true, 1, true, true, ""},
        {"", 1, true, 1, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        accounttest::TempDir dir;
        accounttest::Game game(dir.path());
        game.StartUp();
        ASSERT_TRUE(game.cloud->IsAuthenticated());
        if (c.storedOneLife) game.cloud->Write("OneLifeMode", Value(*c.storedOneLife));
        if (!c.signedIn) {
            game.cloud->SignOut();
            game.Frames(3);
        }
        game.preferences->SetInt("RatedGame", 1);
        const std::string id = game.cloud->GetUserId();
        const size_t popUpsBefore = game.popUps->messages.size();

        game.settingsManager->RedeemCode(c.entry);
        game.Frames(3);

        const Value after = game.cloud->Read("OneLifeMode");
        if (c.oneLifeAfter)
            EXPECT_EQ(ValueToInt32(after), *c.oneLifeAfter);
        else
            EXPECT_TRUE(after.is_null()) << after.dump();
        EXPECT_EQ(game.preferences->HasKey("RatedGame"), c.prefsKept);
        EXPECT_EQ(game.cloud->IsAuthenticated(), c.stillSignedIn);
        if (std::string(c.popUp) == "id") {
            ASSERT_EQ(game.popUps->messages.size(), popUpsBefore + 1);
            EXPECT_EQ(game.popUps->lastMessage(), id);
        } else {
            EXPECT_EQ(game.popUps->messages.size(), popUpsBefore);
        }
    }
}

TEST(SettingsManagerTest, PadruneIsStoredForTheSignedInPlayer) {
    accounttest::TempDir dir;
    accounttest::Game game(dir.path());
    game.StartUp();
    game.settingsManager->RedeemCode("padrune");
    // The save goes out after the frame's writes are coalesced.
    std::optional<platform::Document> stored;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            stored = game.Stored("users", game.cloud->GetUserId());
            return stored && stored->contains("OneLifeMode");
        },
        0.1f, 200));
    EXPECT_EQ(ValueToInt32((*stored)["OneLifeMode"]), 1);
}

TEST(SettingsManagerTest, LinksOpenThroughTheDeviceOrSayTheyCannot) {
    constexpr const char* kDefaultPrivacy = "https://privacy.example/default";
    struct Case {
        const char* what;
        Value links;  // the game setting "Links"
        void (SettingsManager::*open)();
        const char* opened;  // nullptr: nothing asked of the device
        bool unableToLoad;
    } cases[] = {
        {"store", Value{{"AndroidStore", "https://store.example/app"}}, &SettingsManager::OpenStorePage,
         "https://store.example/app", false},
        {"store missing", Value::object(), &SettingsManager::OpenStorePage, nullptr, true},
        {"store empty", Value{{"AndroidStore", ""}}, &SettingsManager::OpenStorePage, nullptr, true},
        {"links not a map", Value("x"), &SettingsManager::OpenStorePage, nullptr, true},
        {"terms", Value{{"AndroidTos", "https://tos.example"}}, &SettingsManager::OpenTermsOfUse, "https://tos.example",
         false},
        {"terms missing", Value::object(), &SettingsManager::OpenTermsOfUse, nullptr, true},
        {"terms empty", Value{{"AndroidTos", ""}}, &SettingsManager::OpenTermsOfUse, "", true},
        {"terms not web", Value{{"AndroidTos", "file:///etc/passwd"}}, &SettingsManager::OpenTermsOfUse,
         "file:///etc/passwd", true},
        {"privacy", Value{{"Privacy", "https://p.example"}}, &SettingsManager::OpenPrivacy, "https://p.example", false},
        {"privacy missing", Value::object(), &SettingsManager::OpenPrivacy, kDefaultPrivacy, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        accounttest::TempDir dir;
        accounttest::Game game(dir.path());
        RecordingDevice device;
        game.settingsManager->device = &device;
        game.settingsManager->privacyDefault = kDefaultPrivacy;
        game.cloud->document.settings = Value{{"Links", c.links}};
        (game.settingsManager->*c.open)();
        if (c.opened)
            EXPECT_EQ(device.opened, std::vector<std::string>{c.opened});
        else
            EXPECT_TRUE(device.opened.empty());
        EXPECT_EQ(game.popUps->lastMessage() == "Unable to load page", c.unableToLoad);
    }
}

TEST(SettingsManagerTest, SwitchesLanguageAndRatingScreen) {
    accounttest::TempDir dir;
    engine::Preferences prefs(dir.path());
    SettingsManager settings(&prefs, nullptr);
    int redraws = 0;
    auto sub = SettingsManager::languageChanged.Subscribe([&] { ++redraws; });

    settings.MusicOnOff();
    EXPECT_EQ(prefs.GetInt("MusicOn", -1), 0);
    EXPECT_EQ(settings.view.musicText, "Music Off");
    EXPECT_FALSE(settings.view.musicOn);
    settings.AudioOnOff();
    settings.AudioOnOff();
    EXPECT_EQ(prefs.GetInt("AudioOn", -1), 1);
    EXPECT_EQ(settings.view.audioText, "Audio On");

    settings.SelectNextLanguage();
    EXPECT_EQ(SettingsManager::selectedLanguage, 1);
    EXPECT_EQ(prefs.GetInt("Language", -1), 1);
    settings.SelectNextLanguage();
    EXPECT_EQ(SettingsManager::selectedLanguage, 0);
    settings.SelectFinnish();
    EXPECT_EQ(redraws, 3);

    settings.OpenRateGameScreen();
    EXPECT_TRUE(settings.view.rateScreenShown);
    EXPECT_EQ(settings.view.rateText, "Arvostelu Google Play:ssä auttaisi meitä paljon!");
    settings.CloseRateGameScreen();
    settings.OpenRateGameScreen();
    EXPECT_FALSE(settings.view.rateScreenShown);
    SettingsManager::selectedLanguage = 0;
}

TEST(SettingsManagerTest, NotchMovesAnEntryDownByTheInsetUpToSeventy) {
    struct Case {
        float height, safeTop, moved;
    } cases[] = {{1080, 1080, 0}, {1080, 1040, 40}, {1080, 960, 70}, {2340, 2220, 70}};
    for (const auto& c : cases) {
        engine::Scene scene;
        auto& entry = scene.root().CreateChild("Entry");
        auto& rect = entry.AddBehaviour<engine::ui::RectTransform>();
        rect.anchoredPosition = {12, -30};
        SettingsManager settings(nullptr, nullptr);
        settings.FixEntryForNotch(entry, c.height, c.safeTop);
        EXPECT_EQ(rect.anchoredPosition.x, 12);
        EXPECT_EQ(rect.anchoredPosition.y, -30 - c.moved) << c.height << " " << c.safeTop;
    }
}
