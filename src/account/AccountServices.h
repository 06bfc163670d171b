#pragma once
// The services every part of the account works through, and who is signed in. The services may
// be set after construction, before the first frame; the parts read them at each use.
#include <string>

namespace engine {
class Preferences;
}  // namespace engine
namespace platform {
class AuthService;
class DocumentDatabase;
}  // namespace platform

class AccountServices {
public:
    platform::DocumentDatabase* db = nullptr;
    platform::AuthService* mAuth = nullptr;
    engine::Preferences* preferences = nullptr;

    bool IsAuthenticated() const;
    // "PlayGames" or "GameCenter"; false without a user or for any other name.
    bool IsAuthenticatedWithProvider(const std::string& provider) const;
    // "None" without a user, else "--" and the lowercased provider ids joined.
    std::string GetProviderId() const;
    // "None" while nobody is signed in.
    std::string GetUserId() const;
    // GetUserId into `out`, reusing its room (asked at every save).
    void GetUserId(std::string& out) const;
    bool IsYourId(const std::string& id) const { return id == GetUserId(); }
    // Five random decimal digits (bots carry these).
    static std::string GetFakeUserId();

private:
    std::string JoinedProviders() const;
};

// Diagnostics of the account on stderr, and the banner players see (logged when there is none).
void AccountLog(const std::string& line);
void AccountPopUp(const std::string& text);
