/*
 * Keeps the language, music and sound choices in the preferences and copies them into `view`,
 * which the settings screen reads when `changed` fires. The constructor fills in missing
 * preferences, so the reads that follow find a settled value; a switch or language change then
 * writes the preference first and tells listeners afterwards. Links come from the game settings
 * through CloudManager and open on the device, with a pop-up when that fails. Preferences, device
 * and CloudManager may each be absent, and the methods here test for that.
 */
#include "account/SettingsManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "account/CloudManager.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "platform/device/Device.h"

SettingsManager* SettingsManager::instance = nullptr;

namespace {
using List = std::vector<std::string>;
constexpr const char* kUnableToLoad = "Unable to load page";
const std::vector<std::string> kRateText{"Rating the game on Google Play would help us a lot!",
                                         "Arvostelu Google Play:ssä auttaisi meitä paljon!"};
const std::vector<std::string> kSyncedText{"Synced with Google", "Pilvitallennus päällä"};

void Pop(const std::string& text) { AccountPopUp(text); }
}  // namespace

SettingsManager::SettingsManager(engine::Preferences* preferences_, platform::Device* device_,
                                 std::string privacyDefault_)
    : preferences(preferences_), device(device_), privacyDefault(std::move(privacyDefault_)) {
    instance = this;
    if (!preferences) {
        selectedLanguage = 0;
        return;
    }
    // A new install's language, sound and music (on; the audio reads them on its first frame), kept
    // in one write.
    std::vector<std::pair<std::string, int>> settled;
    if (!preferences->HasKey("Language")) {
        // With no device to ask, a new install starts in English.
        const bool finnish = device && device->SystemLanguage() == "Finnish";
        settled.emplace_back("Language", finnish ? 1 : 0);
    } else if (preferences->GetInt("Language") > 1) {
        // A stored number above 1 has no text in a two-language list, so a 3, say, is rewritten as
        // 1, Finnish.
        settled.emplace_back("Language", 1);
    }
    for (const char* key : {"MusicOn", "AudioOn"})
        if (!preferences->HasKey(key)) settled.emplace_back(key, 1);
    if (!settled.empty()) preferences->SetInts(settled);
    // Read after the write above, so a value settled just now counts. Whatever is not 1, a
    // negative number included, selects English.
    const int stored = preferences->GetInt("Language");
    selectedLanguage = stored == 1 ? 1 : 0;
}

SettingsManager::~SettingsManager() {
    // A newer manager may have taken the pointer since; it must stay in place then.
    if (instance == this) instance = nullptr;
}

std::string SettingsManager::Translate(const std::vector<std::string>& texts) { return TranslateRef(texts); }

// The reference points into the caller's list, so the list must outlive it. For a list built in
// the call itself use Translate, which copies the text.
const std::string& SettingsManager::TranslateRef(const std::vector<std::string>& texts) {
    // Static, because the returned reference has to stay valid after the call.
    static const std::string none;
    if (texts.empty()) return none;
    // A negative language becomes a huge index and fails the range test like any other missing
    // one. Language 1 with a one-text list: 1 < 1 is false, so the first text is used.
    const size_t i = static_cast<size_t>(selectedLanguage);
    return i < texts.size() ? texts[i] : texts.front();
}

void SettingsManager::Start() {
    TranslateStaticTexts();
    UpdateSettingsVisuals();
    UpdateLoginButtons();
}

void SettingsManager::OpenSettingsScreen() {
    view.screenShown = true;
    UpdateSettingsVisuals();
}

void SettingsManager::CloseSettingsScreen() {
    view.screenShown = false;
    changed.Fire();
}

void SettingsManager::UpdateSettingsVisuals() {
    // A missing key or missing preferences reads as off here, whatever the view's initial value.
    view.musicOn = preferences && preferences->GetInt("MusicOn", 0) == 1;
    view.audioOn = preferences && preferences->GetInt("AudioOn", 0) == 1;
    view.musicText = Translate(view.musicOn ? List{"Music On", "Musiikki päällä"} : List{"Music Off", "Musiikki pois"});
    view.audioText = Translate(view.audioOn ? List{"Audio On", "Äänet päällä"} : List{"Audio Off", "Äänet pois"});
    view.rateText = Translate(kRateText);
    // UpdateLoginButtons owns this flag; the text is only translated again while it shows, and
    // stays empty otherwise.
    if (view.loggedInShown) view.loggedInText = Translate(kSyncedText);
    changed.Fire();
}

// Stores 0 when the value is 1, and 1 for any other value.
bool SettingsManager::Toggle(const char* key) {
    if (!preferences) return false;
    return preferences->SetInt(key, preferences->GetInt(key, 0) == 1 ? 0 : 1);
}

void SettingsManager::MusicOnOff() {
    Toggle("MusicOn");
    // Fired after the store, because the listener applies the stored value.
    musicSwitched.Fire();
    UpdateSettingsVisuals();
}

void SettingsManager::AudioOnOff() {
    Toggle("AudioOn");
    audioSwitched.Fire();
    UpdateSettingsVisuals();
}

void SettingsManager::SelectLanguage(int language) {
    // Set before the two calls below, since both lead to texts being translated by it.
    selectedLanguage = language;
    if (preferences) preferences->SetInt("Language", language);
    UpdateSettingsVisuals();
    TranslateStaticTexts();
}

void SettingsManager::OpenRateGameScreen() {
    if (!preferences || preferences->GetInt("RatedGame", 0) != 0) return;
    // Marked when the pop-up opens, not when the player rates, so choosing to do it later also
    // uses up the one showing.
    preferences->SetInt("RatedGame", 1);
    view.rateScreenShown = true;
    view.rateText = Translate(kRateText);
    changed.Fire();
}

void SettingsManager::CloseRateGameScreen() {
    view.rateScreenShown = false;
    changed.Fire();
}

void SettingsManager::RateGame() {
    OpenStorePage();
    CloseRateGameScreen();
}

std::optional<std::string> SettingsManager::GetLink(const std::string& linkKey) const {
    if (!CloudManager::instance) return std::nullopt;
    // Kept in a local because `v` points into it.
    const Value links = CloudManager::instance->ReadSettings("Links");
    const Value* v = FindField(links, linkKey);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

bool SettingsManager::Open(const std::string& url) {
    // The device opens only http(s) addresses, so a link from the game settings cannot start a program.
    return device && device->OpenUrl(url);
}

void SettingsManager::OpenStorePage() {
    const auto link = GetLink("AndroidStore");
    // A missing link, an empty one and a refused one all end in the same pop-up.
    if (!link || link->empty() || !Open(*link)) Pop(kUnableToLoad);
}

void SettingsManager::OpenTermsOfUse() {
    const auto link = GetLink("AndroidTos");
    if (!link || !Open(*link)) Pop(kUnableToLoad);
}

void SettingsManager::OpenPrivacy() {
    const auto link = GetLink("Privacy");
    // The build's page stands in only when the setting has no text for this key; a stored address
    // that the device refuses gives the pop-up.
    if (!Open(link ? *link : privacyDefault)) Pop(kUnableToLoad);
}

void SettingsManager::UpdateLoginButtons() {
    ++loginButtonsUpdates;
    const bool playGames = CloudManager::instance && CloudManager::instance->IsAuthenticatedWithProvider("PlayGames");
    // The sign-in button and the signed-in line exclude each other.
    view.playGamesHolderShown = !playGames;
    view.gameCenterHolderShown = false;
    view.loggedInShown = playGames;
    view.loggedInText = playGames ? Translate(kSyncedText) : "";
    changed.Fire();
}

float SettingsManager::NotchOffset(float screenHeight, float safeAreaTop) {
    // With a height of 2400, a safe top of 2340 gives 60, and 2250 gives 150, cut to 70. A safe
    // top above the screen height gives 0.
    return std::clamp(screenHeight - safeAreaTop, 0.0f, static_cast<float>(kNotchMaxOffset));
}

void SettingsManager::FixEntryForNotch(engine::SceneObject& entry, float screenHeight, float safeAreaTop) const {
    auto* rect = entry.GetBehaviour<engine::ui::RectTransform>();
    const float offset = NotchOffset(screenHeight, safeAreaTop);
    // The offset is taken from the current position, so a second call on the same entry moves it
    // down again.
    if (rect)
        rect->anchoredPosition.y -= offset;
    else
        entry.SetLocalPosition(entry.localPosition() - engine::Vec3{0, offset, 0});
}

void SettingsManager::RedeemCode(const std::string& entry) {
    if (entry.empty()) return;
    std::string code = entry;
    // The unsigned parameter matters: toupper is undefined for negative char values, which bytes
    // of non-ASCII letters can be.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    CloudManager* cloud = CloudManager::instance;
    if (code == "VANTOR") {
        if (cloud) cloud->SignOut();
    } else if (code == "MIRKOSTEL") {
        if (preferences) preferences->DeleteAll();
        if (cloud) cloud->EraseYourData();
    } else if (code == "PADRUNE") {
        if (!cloud) return;
        const Value current = cloud->Read("OneLifeMode");
        // A value not yet written counts as off, so the first use writes 1 and the next one 0.
        const bool on = !current.is_null() && ValueToInt32(current) == 1;
        cloud->Write("OneLifeMode", Value(on ? 0 : 1));
    } else if (code == "QUILBY") {
        Pop(cloud ? cloud->GetUserId() : "None");
    } else if (code == "TOBREMINAX") {
        if (preferences) preferences->DeleteAll();
    }
}
