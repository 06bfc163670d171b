#include "account/SettingsManager.h"

#include "engine/prefs/Preferences.h"
#include "platform/device/Device.h"

SettingsManager* SettingsManager::instance = nullptr;

SettingsManager::SettingsManager(engine::Preferences* preferences_, const platform::Device* device)
    : preferences(preferences_) {
    instance = this;
    if (!preferences) {
        selectedLanguage = 0;
        return;
    }
    if (!preferences->HasKey("Language")) {
        const bool finnish = device && device->SystemLanguage() == "Finnish";
        preferences->SetInt("Language", finnish ? 1 : 0);
    }
    if (preferences->GetInt("Language") > 1) preferences->SetInt("Language", 1);
    const int stored = preferences->GetInt("Language");
    selectedLanguage = stored == 1 ? 1 : 0;
    // Sound and music start on for a new install; the audio reads these on its first frame.
    for (const char* key : {"MusicOn", "AudioOn"})
        if (!preferences->HasKey(key)) preferences->SetInt(key, 1);
}

SettingsManager::~SettingsManager() {
    if (instance == this) instance = nullptr;
}

std::string SettingsManager::Translate(const std::vector<std::string>& texts) {
    if (texts.empty()) return "";
    const size_t i = static_cast<size_t>(selectedLanguage);
    return i < texts.size() ? texts[i] : texts.front();
}

void SettingsManager::UpdateLoginButtons() {
    // The Play Games and signed-in holders are shown here once the settings screen exists.
    ++loginButtonsUpdates;
}
