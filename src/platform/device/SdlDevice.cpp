/*
 * Answers the game's questions about the desktop through the environment and SDL. A language is
 * found by cutting the leading code out of a locale value and looking it up in a fixed table. An
 * address is screened first, and only one that passes reaches the stored opener. Window events are
 * reduced to focus gained or lost and passed on.
 */
#include "platform/device/SdlDevice.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

struct LanguageName {
    const char* code;  // ISO 639-1
    const char* name;
};

// Codes must be lowercase, because the lookup lowers its input and then compares exactly. Codes
// may share a name: nb, nn and no all give Norwegian.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"},    {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"zh", "Chinese"},   {"cs", "Czech"},      {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},    {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},       {"fr", "French"},
    {"de", "German"},     {"el", "Greek"},     {"he", "Hebrew"},     {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},        {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},    {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

}  // namespace

SdlDevice::SdlDevice() : SdlDevice(UrlOpener([](const char* url) { return SDL_OpenURL(url); })) {}

SdlDevice::SdlDevice(UrlOpener opener) : opener_(std::move(opener)) {}

std::string SdlDevice::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string code;
    // Stops at the first character that is not a letter, so "C.UTF-8" yields "c", which counts as
    // English below. The casts matter because isalpha and tolower are undefined for negative
    // values.
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") return "English";
    for (const auto& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

std::string SdlDevice::SystemLanguage() const {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, but the first one with text decides alone: an
        // unlisted code in LC_ALL gives "Unknown" even when LANG holds a listed one.
        if (value && *value) return LanguageFromLocale(value);
    }
    return LanguageFromLocale("");
}

bool SdlDevice::IsOpenableUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        // Only the address is lowered, so prefixes must be passed in lowercase.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Without the cast, bytes of UTF-8 text would be negative where char is signed and would be
    // refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool SdlDevice::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        std::fprintf(stderr, "device: refusing to open \"%s\": only http and https addresses are opened\n",
                     url.c_str());
        return false;
    }
    // An empty opener is tested first, since calling an empty std::function throws.
    if (!opener_ || opener_(url.c_str()) != 0) {
        std::fprintf(stderr, "device: could not open \"%s\": %s\n", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool SdlDevice::HandleEvent(const SDL_Event& event) {
    // SDL_Event is a union, so its window member has meaning only once the type has been checked.
    if (event.type != SDL_WINDOWEVENT) return false;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        NotifyFocus(false);
        return true;
    }
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        NotifyFocus(true);
        return true;
    }
    return false;
}

}  // namespace platform
