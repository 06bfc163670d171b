/*
 * Answers who is signed in by asking the auth service afresh on each call, with nothing cached
 * here. A missing service or user gives false or "None" rather than an error. The provider queries
 * check for a user first, then search or return one joined string of provider ids.
 */
#include "account/AccountServices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Random.h"
#include "platform/auth/AuthService.h"
#include "ui/PopUpManager.h"

namespace {

std::string Lowercase(std::string text) {
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void AccountLog(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void AccountPopUp(const std::string& text) {
    if (PopUpManager::instance)
        PopUpManager::instance->ShowPopUpMessage(text);
    else
        AccountLog("Pop-up (no banner): " + text);
}

bool AccountServices::IsAuthenticated() const { return mAuth && mAuth->SignedIn(); }

// The ids run together without a separator, so a single provider is found by substring search.
std::string AccountServices::JoinedProviders() const {
    std::string joined;
    if (mAuth)
        if (auto user = mAuth->CurrentUser())
            for (const auto& p : user->providers) joined += Lowercase(p);
    return joined;
}

bool AccountServices::IsAuthenticatedWithProvider(const std::string& provider) const {
    if (!IsAuthenticated()) return false;
    const std::string joined = JoinedProviders();
    // The joined ids are lowercase, so the constant matches only if it is lowercase too.
    if (provider == "PlayGames") return joined.find(platform::PlayGamesProviderId) != std::string::npos;
    if (provider == "GameCenter") return joined.find(platform::GameCenterProviderId) != std::string::npos;
    return false;
}

std::string AccountServices::GetProviderId() const {
    if (!IsAuthenticated()) return "None";
    return "--" + JoinedProviders();
}

std::string AccountServices::GetUserId() const {
    std::string id;
    GetUserId(id);
    return id;
}

void AccountServices::GetUserId(std::string& out) const {
    if (!mAuth || !mAuth->CurrentUserId(out)) out = "None";
}

std::string AccountServices::GetFakeUserId() {
    std::string id;
    for (int i = 0; i < 5; ++i) id += static_cast<char>('0' + engine::Random::Range(0, 10));
    return id;
}
