#pragma once
// The selected language and the translation convention every screen uses: a text that exists in
// both languages is a list of two texts, English first, Finnish second. The settings screen, the
// sound switches, the links and the code box come with the settings feature.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Preferences;
}
namespace platform {
class Device;
}

class SettingsManager : public engine::Behaviour {
public:
    static SettingsManager* instance;
    // 0 English, 1 Finnish; shared by the whole program.
    static inline int selectedLanguage = 0;

    // Fixes the language: the "Language" preference, first set from the device's language.
    SettingsManager(engine::Preferences* preferences, const platform::Device* device);
    ~SettingsManager() override;

    // The text of the selected language from a translation list; the first text when the list is
    // shorter, "" for an empty list.
    static std::string Translate(const std::vector<std::string>& texts);

    // Refreshes the settings screen's sign-in controls (the screen comes with the settings feature).
    void UpdateLoginButtons();

    engine::Preferences* preferences = nullptr;
    int loginButtonsUpdates = 0;
};
