#pragma once
// The desktop device: language from the locale environment, addresses opened with SDL_OpenURL
// (never through a shell).
#include <functional>
#include <string>
#include <string_view>

#include "platform/device/Device.h"

union SDL_Event;

namespace platform {

class SdlDevice : public Device {
public:
    // Opens an address, returning 0 on success (SDL_OpenURL's contract); replaceable for tests.
    using UrlOpener = std::function<int(const char* url)>;

    SdlDevice();
    explicit SdlDevice(UrlOpener opener);

    // From the first set of LC_ALL, LC_MESSAGES, LANG (as POSIX orders them).
    std::string SystemLanguage() const override;
    bool OpenUrl(const std::string& url) override;

    // Forwards window focus events to NotifyFocus; true when the event was one of them.
    bool HandleEvent(const SDL_Event& event);

    // "fi_FI.UTF-8" → "Finnish", "en_US" → "English", "C"/"POSIX"/empty → "English",
    // a language code we have no name for → "Unknown".
    static std::string LanguageFromLocale(std::string_view locale);
    // Only http:// and https:// addresses without spaces or control characters.
    static bool IsOpenableUrl(std::string_view url);

private:
    UrlOpener opener_;
};

}  // namespace platform
