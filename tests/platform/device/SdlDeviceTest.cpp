/*
 * Checks how SdlDevice names the system language, opens web addresses and passes window focus on
 * to listeners. Instead of a browser, the address test gives the device a lambda that records what
 * it was asked to open, so an empty record proves that refused addresses went nowhere. The
 * language test edits the real process variables and restores them when it ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/SdlDevice.h"

using platform::SdlDevice;

namespace {

// Sets the locale variables for one test and puts the old ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            // An unset variable is kept apart from one set to an empty string, because the
            // destructor must remove the first and write the second back.
            saved_[v] = old ? std::optional<std::string>(old) : std::nullopt;
        }
    }
    ~LocaleEnvironment() {
        for (auto& [v, old] : saved_) old ? setenv(v.c_str(), old->c_str(), 1) : unsetenv(v.c_str());
    }
    void Set(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        // The arguments follow the order of kVariables, so index 0 is LC_ALL. Null removes the
        // variable while "" sets it to an empty value, and the case table needs both.
        for (int i = 0; i < 3; ++i) values[i] ? setenv(kVariables[i], values[i], 1) : unsetenv(kVariables[i]);
    }

private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(DeviceSdlDevice, SystemLanguageFollowsTheLocaleEnvironment) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* language;
    };
    const Case cases[] = {
        {nullptr, nullptr, "fi_FI.UTF-8", "Finnish"},
        {nullptr, nullptr, "en_GB.UTF-8", "English"},
        {nullptr, nullptr, "sv_FI@euro", "Swedish"},
        {nullptr, nullptr, "de", "German"},
        {nullptr, nullptr, "FI_fi", "Finnish"},
        {"fi_FI.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "Finnish"},  // LC_ALL wins
        {nullptr, "fi_FI.UTF-8", "en_US.UTF-8", "Finnish"},        // then LC_MESSAGES
        {"", "", "fi_FI", "Finnish"},                              // empty counts as unset
        {"C", nullptr, "fi_FI", "English"},
        {nullptr, nullptr, "POSIX", "English"},
        {nullptr, nullptr, nullptr, "English"},
        {nullptr, nullptr, "xx_YY.UTF-8", "Unknown"},
    };
    LocaleEnvironment environment;
    // One device serves every row, so the expectations hold only if SystemLanguage reads the
    // variables again at each call.
    SdlDevice device;
    for (const auto& c : cases) {
        environment.Set(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(device.SystemLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(DeviceSdlDevice, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    SdlDevice device([&](const char* url) {
        opened.push_back(url);
        return 0;
    });
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "http://", "ftp://example.com",
                                "https://example.com/a b", "https://example.com/\n; rm -rf", "mailto:a@b.c"})
        EXPECT_FALSE(device.OpenUrl(refused)) << refused;
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(device.OpenUrl("https://example.com/store?id=1&x=2"));
    EXPECT_TRUE(device.OpenUrl("HTTP://example.com"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/store?id=1&x=2", "HTTP://example.com"}));

    // The opener's result decides the answer: 0 gave true above, and -1 gives false for an address
    // that would otherwise pass.
    SdlDevice failing([](const char*) { return -1; });
    EXPECT_FALSE(failing.OpenUrl("https://example.com"));
}

TEST(DeviceSdlDevice, WindowFocusEventsReachListenersOnce) {
    SdlDevice device;
    std::vector<bool> heard;
    const int first = device.AddFocusListener([&](bool focused) { heard.push_back(focused); });
    std::vector<bool> second;
    device.AddFocusListener([&](bool focused) { second.push_back(focused); });

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESIZED,
                      SDL_WINDOWEVENT_FOCUS_GAINED}) {
        event.window.event = Uint8(kind);
        // A repeated focus loss still counts as handled although no listener hears it; only the
        // resize returns false.
        EXPECT_EQ(device.HandleEvent(event), kind != SDL_WINDOWEVENT_RESIZED);
    }
    EXPECT_EQ(heard, (std::vector<bool>{false, true})) << "a repeated focus loss is told once";
    EXPECT_TRUE(device.focused());

    device.RemoveFocusListener(first);
    device.NotifyFocus(false);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(second, (std::vector<bool>{false, true, false}));
}
